/*
 * Draws into one row-major pixel array with y down. The shape methods all end in set, which clips
 * and blends, so shapes may run off the canvas and later calls paint over earlier ones. When
 * drawing is done, png hands the array to the encoder as it lies in memory.
 */
#pragma once
// A small RGBA canvas for the generators' textures and icons (faces, signs, shop icons), with
// PNG encoding through stb_image_write. Drawing is plain and deterministic.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace gen {

// Must stay four bytes in r, g, b, a order, since png passes an array of these as raw 4-channel
// data.
struct RGBA {
    uint8_t r = 0, g = 0, b = 0, a = 255;
};

// Takes "#rrggbb" or "#rrggbbaa", skipping the first character: "#ff9f1c" gives 255, 159, 28,
// opaque. Too short a string or a non-hex pair throws.
inline RGBA hexColor(const std::string& hex) {
    auto byte = [&](size_t i) { return uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)); };
    RGBA c{byte(1), byte(3), byte(5), 255};
    if (hex.size() >= 9) c.a = byte(7);
    return c;
}

class Image {
public:
    Image(int w, int h, RGBA fill = {0, 0, 0, 0}) : w_(w), h_(h), px_(size_t(w * h), fill) {}
    int width() const { return w_; }
    int height() const { return h_; }

    void set(int x, int y, RGBA c) {
        if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
        RGBA& d = px_[size_t(y * w_ + x)];
        // An empty pixel is replaced, not blended, or its unseen colour would tint soft edges.
        if (c.a == 255 || d.a == 0) {
            d = c;
            return;
        }
        // Results truncate: red 100 at alpha 128 over red 0 gives 50.
        float a = c.a / 255.f;
        d.r = uint8_t(c.r * a + d.r * (1 - a));
        d.g = uint8_t(c.g * a + d.g * (1 - a));
        d.b = uint8_t(c.b * a + d.b * (1 - a));
        d.a = uint8_t(std::min(255.f, c.a + d.a * (1 - a)));
    }
    // No range check here, unlike set: x and y must lie inside the canvas.
    RGBA get(int x, int y) const { return px_[size_t(y * w_ + x)]; }
    // Both corners are included, so 0, 0 to 3, 3 fills 16 pixels; reversed corners draw nothing.
    void rect(int x0, int y0, int x1, int y1, RGBA c) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) set(x, y, c);
    }
    void ellipse(int cx, int cy, int rx, int ry, RGBA c) {
        for (int y = cy - ry; y <= cy + ry; ++y)
            for (int x = cx - rx; x <= cx + rx; ++x) {
                double dx = double(x - cx) / std::max(rx, 1), dy = double(y - cy) / std::max(ry, 1);
                if (dx * dx + dy * dy <= 1.0) set(x, y, c);
            }
    }
    void line(int x0, int y0, int x1, int y1, int thick, RGBA c) {
        // The extra step keeps the divisor above zero when both ends are the same point.
        int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0)) + 1;
        for (int i = 0; i <= steps; ++i) {
            int x = x0 + (x1 - x0) * i / steps, y = y0 + (y1 - y0) * i / steps;
            // Thickness 3 covers x - 1 to x + 1; thickness 4 covers x - 2 to x + 1.
            rect(x - thick / 2, y - thick / 2, x + (thick - 1) / 2, y + (thick - 1) / 2, c);
        }
    }
    // An arc of a circle, angles in degrees, 0 to the right, counter-clockwise with y down.
    void arc(int cx, int cy, int r, double from, double to, int thick, RGBA c) {
        // Stamps sit two degrees apart, about 3.5 pixels at radius 100, so a large arc needs a
        // thick stroke to look unbroken.
        for (double a = from; a <= to; a += 2) {
            double rad = a * 3.14159265358979 / 180.0;
            int x = cx + int(std::lround(std::cos(rad) * r)), y = cy - int(std::lround(std::sin(rad) * r));
            rect(x - thick / 2, y - thick / 2, x + (thick - 1) / 2, y + (thick - 1) / 2, c);
        }
    }
    // Convex polygon fill by scanlines (points in pixels).
    void polygon(const std::vector<std::pair<double, double>>& pts, RGBA c) {
        if (pts.size() < 3) return;
        double ymin = 1e9, ymax = -1e9;
        for (auto& p : pts) {
            ymin = std::min(ymin, p.second);
            ymax = std::max(ymax, p.second);
        }
        for (int y = int(std::floor(ymin)); y <= int(std::ceil(ymax)); ++y) {
            // The bounds start crossed, so a row that meets no edge fills nothing.
            double yc = y + 0.5, xl = 1e9, xr = -1e9;
            for (size_t i = 0; i < pts.size(); ++i) {
                auto a = pts[i], b = pts[(i + 1) % pts.size()];
                // The half-open test counts a shared vertex once and skips level edges, which
                // would divide by zero below.
                if ((a.second <= yc && b.second > yc) || (b.second <= yc && a.second > yc)) {
                    double x = a.first + (yc - a.second) / (b.second - a.second) * (b.first - a.first);
                    xl = std::min(xl, x);
                    xr = std::max(xr, x);
                }
            }
            // Fills pixels whose centres lie within the span: 2.2 to 5.7 gives x = 2 to 5.
            for (int x = int(std::ceil(xl - 0.5)); x <= int(std::floor(xr - 0.5)); ++x) set(x, y, c);
        }
    }

    std::vector<unsigned char> png() const {
        std::vector<unsigned char> out;
        stbi_write_png_to_func(
            [](void* ctx, void* data, int size) {
                auto* v = static_cast<std::vector<unsigned char>*>(ctx);
                auto* d = static_cast<unsigned char*>(data);
                v->insert(v->end(), d, d + size);
            },
            &out, w_, h_, 4, px_.data(), w_ * 4);
        return out;
    }

private:
    int w_, h_;
    std::vector<RGBA> px_;
};

}  // namespace gen

// Writes the application icon: dist/icons/throwline.svg and throwline-<N>.png at 64, 128 and
// 256 pixels. One list of shapes feeds both, so the vector and the bitmaps never drift apart;
// the bitmaps are rendered with 4 x 4 samples a pixel so the edges are smooth at 64 px too.
//
//   tool_gen_app_icon dist/icons content/Textures/AppIcon.png
// The second path (optional) gets the 256 px picture again: the window's icon, read at run time.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "tools/Png.h"

namespace {

constexpr double kSize = 256;  // the shapes' own units; the SVG's viewBox

struct Shape {
    enum Kind { RoundRect, Circle, Polygon } kind;
    std::string color;                           // #rrggbb
    double x = 0, y = 0, w = 0, h = 0, r = 0;    // round rect: x, y, w, h, r; circle: x, y, r
    std::vector<std::pair<double, double>> pts;  // polygon, clockwise or not

    bool contains(double px, double py) const {
        switch (kind) {
            case RoundRect: {
                const double cx = std::clamp(px, x + r, x + w - r), cy = std::clamp(py, y + r, y + h - r);
                return px >= x && px <= x + w && py >= y && py <= y + h &&
                       (px - cx) * (px - cx) + (py - cy) * (py - cy) <= r * r;
            }
            case Circle:
                return (px - x) * (px - x) + (py - y) * (py - y) <= r * r;
            case Polygon: {
                bool in = false;
                for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
                    const auto [xi, yi] = pts[i];
                    const auto [xj, yj] = pts[j];
                    if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi) in = !in;
                }
                return in;
            }
        }
        return false;
    }

    std::string svg() const {
        char buf[160];
        switch (kind) {
            case RoundRect:
                std::snprintf(buf, sizeof buf, R"(  <rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="%s"/>)", x,
                              y, w, h, r, color.c_str());
                return buf;
            case Circle:
                std::snprintf(buf, sizeof buf, R"(  <circle cx="%g" cy="%g" r="%g" fill="%s"/>)", x, y, r,
                              color.c_str());
                return buf;
            case Polygon: {
                std::string s = R"(  <polygon points=")";
                for (size_t i = 0; i < pts.size(); ++i) {
                    std::snprintf(buf, sizeof buf, "%s%g,%g", i ? " " : "", pts[i].first, pts[i].second);
                    s += buf;
                }
                return s + R"(" fill=")" + color + R"("/>)";
            }
        }
        return {};
    }
};

// A target struck by a thrown knife, on the game's blue.
std::vector<Shape> shapes() {
    std::vector<Shape> s;
    s.push_back({Shape::RoundRect, "#2b3a67", 8, 8, 240, 240, 52, {}});
    const double cx = 112, cy = 144;
    const char* rings[] = {"#e63946", "#ffffff", "#e63946", "#ffffff", "#e63946"};
    for (int i = 0; i < 5; ++i) s.push_back({Shape::Circle, rings[i], cx, cy, 0, 0, 84.0 - 17 * i, {}});
    // The knife comes in from the top right; its tip is buried at the bull's eye.
    auto along = [&](double t, double side) {
        const double dx = 0.7071, dy = -0.7071;  // from the tip toward the handle
        return std::pair<double, double>{cx + dx * t - dy * side, cy + dy * t + dx * side};
    };
    s.push_back({Shape::Polygon,
                 "#dfe6ee",
                 0,
                 0,
                 0,
                 0,
                 0,
                 {along(6, 0), along(30, 12), along(96, 12), along(96, -10), along(30, -10)}});
    s.push_back({Shape::Polygon,
                 "#9aa7b8",
                 0,
                 0,
                 0,
                 0,
                 0,
                 {along(6, 0), along(30, -10), along(96, -10), along(96, -2), along(30, -2)}});
    s.push_back(
        {Shape::Polygon, "#1d2440", 0, 0, 0, 0, 0, {along(94, 22), along(104, 22), along(104, -20), along(94, -20)}});
    s.push_back({Shape::Polygon,
                 "#ff9f1c",
                 0,
                 0,
                 0,
                 0,
                 0,
                 {along(104, 11), along(150, 11), along(154, 0), along(150, -11), along(104, -11)}});
    return s;
}

gen::RGBA parse(const std::string& hex) { return gen::hexColor(hex); }

gen::Image render(const std::vector<Shape>& list, int px) {
    gen::Image img(px, px);
    constexpr int kSamples = 4;
    const double unit = kSize / px;
    for (int y = 0; y < px; ++y)
        for (int x = 0; x < px; ++x) {
            double r = 0, g = 0, b = 0, a = 0;  // premultiplied sum over the samples
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    const double ux = (x + (sx + 0.5) / kSamples) * unit, uy = (y + (sy + 0.5) / kSamples) * unit;
                    // The topmost shape under the sample wins: every shape is opaque.
                    for (auto it = list.rbegin(); it != list.rend(); ++it)
                        if (it->contains(ux, uy)) {
                            const gen::RGBA c = parse(it->color);
                            r += c.r, g += c.g, b += c.b, a += 1;
                            break;
                        }
                }
            if (a == 0) continue;
            const double n = kSamples * kSamples;
            img.set(x, y,
                    {uint8_t(std::lround(r / a)), uint8_t(std::lround(g / a)), uint8_t(std::lround(b / a)),
                     uint8_t(std::lround(255 * a / n))});
        }
    return img;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s <output folder, e.g. dist/icons> [window icon .png]\n", argv[0]);
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    const auto list = shapes();

    std::ofstream svg(dir / "throwline.svg");
    svg << R"(<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">)"
        << "\n";
    for (const Shape& s : list) svg << s.svg() << "\n";
    svg << "</svg>\n";
    if (!svg) {
        std::fprintf(stderr, "cannot write %s\n", (dir / "throwline.svg").c_str());
        return 1;
    }
    auto write = [](const std::filesystem::path& path, const std::vector<unsigned char>& png) {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        if (!out) std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return bool(out);
    };
    for (int px : {64, 128, 256}) {
        const auto png = render(list, px).png();
        if (!write(dir / ("throwline-" + std::to_string(px) + ".png"), png)) return 1;
        if (px == 256 && argc == 3 && !write(argv[2], png)) return 1;
    }
    std::printf("icon written to %s\n", dir.c_str());
    return 0;
}

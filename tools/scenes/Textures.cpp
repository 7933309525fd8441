// The UI sprites.
#include "tools/scenes/Panels.h"

namespace gen::scenes {

// ---- UI sprites ------------------------------------------------------------------------------

// Icons are drawn four times larger and averaged down, which gives them soft edges.
class Icon {
public:
    // The drawing canvas is ss times larger each way, and holes_ keeps one flag for each of its
    // pixels, row by row. With size 64 and ss 4 that is a 256 x 256 canvas and 65536 flags.
    explicit Icon(int size, int ss = 4)
        : size_(size), ss_(ss), big_(size * ss, size * ss), holes_(size_t(size * ss * size * ss), false) {}
    // Coordinates in the final icon's pixels (y down).
    void circle(double cx, double cy, double r, const std::string& c) {
        big_.ellipse(s(cx), s(cy), s(r), s(r), hexColor(c));
    }
    void ellipse(double cx, double cy, double rx, double ry, const std::string& c) {
        big_.ellipse(s(cx), s(cy), s(rx), s(ry), hexColor(c));
    }
    // The far edges stop one big pixel short, so boxes that share an edge do not claim the same
    // pixels: x from 20 to 44 becomes 80 to 175 at four times the size.
    void box(double x0, double y0, double x1, double y1, const std::string& c) {
        big_.rect(s(x0), s(y0), s(x1) - 1, s(y1) - 1, hexColor(c));
    }
    // The band is centred on r, half its thickness on each side. Radius 58 with thickness 9 covers
    // 53.5 to 62.5, which still fits the 64 pixels from the centre to the edge of a 128 icon.
    void ring(double cx, double cy, double r, double thick, const std::string& c) {
        RGBA col = hexColor(c);
        for (int y = 0; y < big_.height(); ++y)
            for (int x = 0; x < big_.width(); ++x) {
                // Measured from the pixel's centre, hence the 0.5, then divided back into final
                // pixels so that it compares directly with r and thick.
                double d = std::hypot(x + 0.5 - cx * ss_, y + 0.5 - cy * ss_) / ss_;
                if (std::abs(d - r) <= thick / 2) big_.set(x, y, col);
            }
    }
    // The points are taken by value because they are scaled in place. Unlike the shapes that go
    // through s(), they are not rounded to whole big pixels.
    void poly(std::vector<std::pair<double, double>> pts, const std::string& c) {
        for (auto& p : pts) p = {p.first * ss_, p.second * ss_};
        big_.polygon(pts, hexColor(c));
    }
    void line(double x0, double y0, double x1, double y1, double thick, const std::string& c) {
        big_.line(s(x0), s(y0), s(x1), s(y1), s(thick), hexColor(c));
    }
    // Only marks the pixels; the canvas keeps its colour and png() leaves them out. A hole
    // therefore also cuts through shapes drawn after it, whatever the order of the calls.
    void clear(double cx, double cy, double r) {  // punch a transparent hole
        for (int y = 0; y < big_.height(); ++y)
            for (int x = 0; x < big_.width(); ++x)
                if (std::hypot(x + 0.5 - cx * ss_, y + 0.5 - cy * ss_) <= r * ss_)
                    holes_[size_t(y * big_.width() + x)] = true;
    }
    // Each final pixel is the average of its ss x ss block. Colours are weighted by alpha, so
    // empty samples thin the edge without darkening it: 4 opaque white samples of 16 give 1020 / 4
    // = 255 for the colour and 4 / 16 * 255, rounded to 64, for alpha.
    std::vector<unsigned char> png() const {
        Image out(size_, size_);
        for (int y = 0; y < size_; ++y)
            for (int x = 0; x < size_; ++x) {
                double r = 0, g = 0, b = 0, a = 0;
                for (int j = 0; j < ss_; ++j)
                    for (int i = 0; i < ss_; ++i) {
                        const int bx = x * ss_ + i, by = y * ss_ + j;
                        // A skipped sample still counts in the ss * ss divisor below, which gives
                        // holes the same soft edges as shapes.
                        if (holes_[size_t(by * big_.width() + bx)]) continue;
                        RGBA p = big_.get(bx, by);
                        double pa = p.a / 255.0;
                        r += p.r * pa;
                        g += p.g * pa;
                        b += p.b * pa;
                        a += pa;
                    }
                // Nothing visible in the block: the pixel stays as the new image has it, and the
                // divisions by a below never see zero.
                if (a <= 0) continue;
                out.set(x, y,
                        RGBA{uint8_t(std::lround(r / a)), uint8_t(std::lround(g / a)), uint8_t(std::lround(b / a)),
                             uint8_t(std::lround(a / (ss_ * ss_) * 255))});
            }
        return out.png();
    }

private:
    int s(double v) const { return int(std::lround(v * ss_)); }
    int size_, ss_;
    Image big_;
    std::vector<bool> holes_;
};

// Shapes are painted in call order, later ones over earlier ones, so reordering lines within a
// block changes the picture. The names passed to put become paths that the scene builders repeat
// as plain strings, such as "Textures/UI/Lock" in the shop; rename both together.
void writeUiTextures(Output& out) {
    // Encodes the icon as it stands at the call, so it has to come after the last shape.
    auto put = [&](const std::string& name, const Icon& icon) {
        out.bytes("Textures/UI/" + name + ".png", icon.png());
    };
    {
        Icon i(64);
        i.circle(32, 32, 31, "#ffffff");
        put("Circle", i);
    }
    {
        Icon i(128);
        i.ring(64, 64, 58, 9, "#ffffff");
        put("Ring", i);
    }
    {
        Icon i(64);
        i.circle(32, 32, 30, "#ffffff");
        i.line(17, 33, 28, 44, 7, "#34c759");
        i.line(28, 44, 47, 22, 7, "#34c759");
        put("Check", i);
    }
    {
        Icon i(64);
        i.circle(32, 28, 22, "#ffffff");
        i.box(20, 40, 44, 54, "#ffffff");
        i.circle(24, 28, 6, "#1d2748");
        i.circle(40, 28, 6, "#1d2748");
        i.poly({{32, 35}, {28, 42}, {36, 42}}, "#1d2748");
        i.box(26, 48, 29, 54, "#1d2748");
        i.box(35, 48, 38, 54, "#1d2748");
        put("Skull", i);
    }
    {
        Icon i(64);
        i.box(10, 28, 54, 58, "#ff4d5a");
        i.box(6, 20, 58, 30, "#ff6b75");
        i.box(28, 20, 36, 58, "#ffd23c");
        i.circle(24, 15, 8, "#ffd23c");
        i.circle(40, 15, 8, "#ffd23c");
        put("Gift", i);
    }
    {
        Icon i(64);
        i.circle(32, 32, 30, "#c98a00");
        // The lighter discs sit one pixel higher than the dark one, which leaves a rim of 6 pixels
        // at the bottom and 4 at the top, like a coin with some thickness.
        i.circle(32, 31, 25, "#ffd23c");
        i.circle(32, 31, 19, "#ffe27a");
        i.box(29, 19, 35, 43, "#d9a400");
        put("Coin", i);
    }
    {
        Icon i(128);
        // Built from the bottom up, with y going 100, 86, 72, 58, 44, so each coin covers the back
        // of the one below. The dark ellipse 6 pixels lower shows as the coin's side.
        for (int k = 0; k < 5; ++k) {
            double y = 100 - k * 14;
            i.ellipse(64, y + 6, 44, 14, "#c98a00");
            i.ellipse(64, y, 44, 14, "#ffd23c");
        }
        i.circle(64, 34, 28, "#c98a00");
        i.circle(64, 33, 24, "#ffd23c");
        i.box(61, 20, 67, 46, "#d9a400");
        put("CoinStack", i);
    }
    // One outline for both keys, so they stay the same shape. The hole ends at x = 26 and the
    // shaft starts at 32, so the hole does not cut into the shaft.
    auto key = [&](const std::string& name, const std::string& color) {
        Icon i(64);
        i.circle(20, 32, 15, color);
        i.clear(20, 32, 6);
        i.box(32, 29, 60, 36, color);
        i.box(48, 36, 53, 46, color);
        i.box(56, 36, 60, 43, color);
        put(name, i);
    };
    key("Key", "#ffd23c");
    key("KeyEmpty", "#ffffff40");
    {
        Icon i(64);
        // A whole ring, reaching down to y = 40; the body drawn next starts at y = 26 and hides
        // the lower part, leaving the shackle.
        i.ring(32, 24, 13, 6, "#e0e0e0");
        i.box(13, 26, 51, 57, "#e0e0e0");
        i.circle(32, 38, 5, "#404858");
        i.box(30, 40, 34, 50, "#404858");
        put("Lock", i);
    }
    {
        Icon i(64);
        i.ellipse(32, 46, 17, 15, "#f2c9a0");
        i.box(25, 8, 37, 44, "#f2c9a0");
        i.circle(31, 9, 6, "#f2c9a0");
        i.box(27, 10, 35, 14, "#ffe6d0");
        put("Finger", i);
    }
    {
        // The same finger pointing down: the hints point at things in the level from above.
        Icon i(64);
        // Each y of the finger above is mirrored as 64 - y. For boxes the two y values also swap
        // places, to keep the smaller one first: 8 to 44 becomes 20 to 56. A change to one finger
        // has to be repeated in the other, as the tutorial hints use both.
        i.ellipse(32, 64 - 46, 17, 15, "#f2c9a0");
        i.box(25, 64 - 44, 37, 64 - 8, "#f2c9a0");
        i.circle(31, 64 - 9, 6, "#f2c9a0");
        i.box(27, 64 - 14, 35, 64 - 10, "#ffe6d0");
        put("FingerDown", i);
    }
    {
        Icon i(64);
        i.box(6, 16, 44, 48, "#ffffff");
        i.poly({{44, 26}, {60, 16}, {60, 48}, {44, 38}}, "#ffffff");
        i.poly({{20, 23}, {20, 41}, {33, 32}}, "#ff9f1c");
        put("Video", i);
    }
    {
        Icon i(64);
        // Eight spokes 45 degrees apart make the teeth; the disc of radius 20 covers their inner
        // part, so only the ends show.
        for (int k = 0; k < 8; ++k) {
            double a = k * 3.14159265 / 4;
            i.line(32, 32, 32 + std::cos(a) * 27, 32 + std::sin(a) * 27, 10, "#ffffff");
        }
        i.circle(32, 32, 20, "#ffffff");
        i.clear(32, 32, 8);
        put("Gear", i);
    }
    {
        Icon i(64);
        i.box(8, 24, 22, 40, "#ffffff");
        i.poly({{20, 24}, {36, 10}, {36, 54}, {20, 40}}, "#ffffff");
        i.ring(36, 32, 14, 4, "#ffffff");
        i.ring(36, 32, 24, 4, "#ffffff");
        put("Speaker", i);
    }
    {
        Icon i(64);
        i.ellipse(20, 48, 10, 8, "#ffffff");
        i.ellipse(46, 42, 10, 8, "#ffffff");
        i.box(27, 10, 31, 48, "#ffffff");
        i.box(53, 6, 57, 42, "#ffffff");
        i.poly({{27, 10}, {57, 4}, {57, 14}, {27, 20}}, "#ffffff");
        put("Note", i);
    }
    {
        Icon i(64);
        i.box(20, 6, 44, 58, "#ffffff");
        i.box(24, 12, 40, 48, "#3a86ff");
        i.line(10, 20, 6, 32, 3, "#ffffff");
        i.line(6, 32, 10, 44, 3, "#ffffff");
        i.line(54, 20, 58, 32, 3, "#ffffff");
        i.line(58, 32, 54, 44, 3, "#ffffff");
        put("Phone", i);
    }
    {
        Icon i(64);  // play statistics: three bars on a base line
        i.box(8, 54, 56, 58, "#ffffff");
        i.box(12, 34, 22, 50, "#ffffff");
        i.box(27, 14, 37, 50, "#ffffff");
        i.box(42, 24, 52, 50, "#ffffff");
        put("Chart", i);
    }
    {
        Icon i(64);
        std::vector<std::pair<double, double>> pts;
        // Ten points 36 degrees apart, alternating between radius 30 and 12.5. The angle starts at
        // minus a quarter turn, which is up since y grows downwards, so the first tip is at (32,
        // 4). They must stay in angle order, as the fan joins each point to the next and the last
        // to the first.
        for (int k = 0; k < 10; ++k) {
            double a = -3.14159265 / 2 + k * 3.14159265 / 5, r = k % 2 ? 12.5 : 30;
            pts.push_back({32 + std::cos(a) * r, 34 + std::sin(a) * r});
        }
        // the star is not convex: fill it as a centre fan of triangles
        for (size_t k = 0; k < pts.size(); ++k) i.poly({{32, 34}, pts[k], pts[(k + 1) % pts.size()]}, "#ffffff");
        put("Star", i);
    }
    {
        // Sampled at 2 x 2 instead of 4 x 4, so the canvas is 256 pixels wide rather than 512.
        Icon i(128, 2);
        for (int k = 0; k < 12; ++k) {
            // Rays start every 30 degrees and are about 13 degrees wide, leaving gaps of about 17.
            double a0 = k * 3.14159265 / 6, a1 = a0 + 3.14159265 / 14;
            i.poly({{64, 64},
                    {64 + std::cos(a0) * 64, 64 + std::sin(a0) * 64},
                    {64 + std::cos(a1) * 64, 64 + std::sin(a1) * 64}},
                   "#ffffff90");
        }
        i.circle(64, 64, 30, "#ffffff60");
        put("Shine", i);
    }
    {
        Icon i(64);
        i.poly({{8, 14}, {56, 14}, {32, 56}}, "#ffffff");
        put("ArrowDown", i);
    }
    {
        Icon i(64);
        i.poly({{10, 54}, {40, 12}, {52, 8}, {48, 20}, {16, 58}}, "#dfe6f0");
        i.line(20, 40, 30, 50, 4, "#9aa6b8");
        i.line(12, 50, 20, 58, 9, "#8b5a2b");
        i.line(6, 56, 12, 62, 9, "#8b5a2b");
        put("KnifeIcon", i);
    }
    {
        Icon i(64);
        i.ellipse(32, 34, 22, 20, "#ff4d5a");
        i.circle(14, 30, 9, "#ff4d5a");
        i.box(16, 48, 48, 60, "#ffffff");
        i.line(22, 24, 40, 24, 3, "#c0303c");
        put("GloveIcon", i);
    }
    {
        Icon i(64);
        // Sticks 13 wide at a step of 15, so 2 transparent pixels separate them: 10 to 23, 25 to
        // 38, 40 to 53. The band drawn next ties them together.
        for (int k = 0; k < 3; ++k) i.box(10 + k * 15, 20, 23 + k * 15, 58, k == 1 ? "#e03040" : "#c02030");
        i.box(8, 34, 56, 42, "#1d2748");
        i.line(32, 20, 40, 8, 3, "#8a6a40");
        i.circle(41, 7, 5, "#ffd23c");
        put("TNTIcon", i);
    }
    {
        Icon i(64);
        i.ring(32, 32, 22, 5, "#ff4d5a");
        i.ring(32, 32, 10, 4, "#ff4d5a");
        // The four ticks cross the outer ring and stop 14 pixels from the centre, 2 short of the
        // inner ring's outer edge at 12.
        i.box(30, 2, 34, 18, "#ff4d5a");
        i.box(30, 46, 34, 62, "#ff4d5a");
        i.box(2, 30, 18, 34, "#ff4d5a");
        i.box(46, 30, 62, 34, "#ff4d5a");
        put("Crosshair", i);
    }
    {
        Icon i(64);
        i.poly({{12, 52}, {40, 16}, {56, 8}, {48, 24}, {20, 60}}, "#ffffff");
        i.poly({{16, 40}, {6, 44}, {12, 52}}, "#ff9f1c");
        i.poly({{24, 48}, {20, 58}, {12, 52}}, "#ff9f1c");
        i.circle(42, 22, 4, "#3a86ff");
        put("Rocket", i);
    }
    {
        Icon i(64);
        i.ellipse(32, 36, 24, 19, "#ff8fb1");
        i.circle(50, 34, 8, "#ff8fb1");
        i.ellipse(52, 34, 4, 3, "#d0607f");
        i.poly({{18, 22}, {22, 10}, {28, 20}}, "#ff8fb1");
        i.box(18, 50, 24, 60, "#ff8fb1");
        i.box(38, 50, 44, 60, "#ff8fb1");
        i.circle(40, 30, 3, "#1d2748");
        i.box(24, 18, 36, 22, "#c98a00");
        put("Piggy", i);
    }
    {
        Icon i(64);
        i.box(6, 24, 58, 58, "#a0622d");
        i.box(6, 14, 58, 28, "#c07a3a");
        i.box(6, 30, 58, 34, "#ffd23c");
        i.box(27, 26, 37, 40, "#ffd23c");
        put("ChestClosed", i);
    }
    {
        Icon i(64);
        i.box(6, 32, 58, 60, "#a0622d");
        i.poly({{6, 32}, {14, 8}, {50, 8}, {58, 32}}, "#7a4a20");
        i.circle(22, 32, 8, "#ffd23c");
        i.circle(36, 30, 9, "#ffe27a");
        i.circle(46, 33, 7, "#ffd23c");
        // Drawn after the coins, whose lower edges end at y = 39 or 40, so the band hides them and
        // the coins seem to lie inside the chest.
        i.box(6, 38, 58, 42, "#ffd23c");
        put("ChestOpen", i);
    }
    {
        // a tall gradient for the loading screen, stretched over it
        Image bg(54, 96);
        for (int y = 0; y < 96; ++y)
            for (int x = 0; x < 54; ++x) {
                // Divided by the last row's index, not the height, so t reaches exactly 1 at the
                // bottom: the colour runs from (20, 40, 110) to (60, 70, 80). If the height
                // changes, this 95 has to change with it.
                double t = y / 95.0;
                bg.set(x, y, RGBA{uint8_t(20 + 40 * t), uint8_t(40 + 30 * t), uint8_t(110 - 30 * t), 255});
            }
        // Written directly because put takes an Icon, and this is a plain Image drawn at its final
        // size.
        out.bytes("Textures/UI/LoadingBackground.png", bg.png());
    }
}

}  // namespace gen::scenes

#pragma once
// UI building blocks for tools/gen_scenes.cpp: rect nodes, images, texts, buttons with bound
// calls, and rounded sprites drawn on demand (collected while the panels are built, written
// once at the end).
//
// Units are canvas units of the 1080 x 1920 portrait reference screen; positions are the
// pivot's offset from the anchor point, y up.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tools/ContentNames.h"
#include "tools/GenCommon.h"
#include "tools/Png.h"

namespace gen::ui {

using V2 = std::pair<double, double>;

inline Json v2(V2 v) { return Json::array({r3(v.first), r3(v.second)}); }

// Rounded-rectangle sprites, white (the Image colour tints them), one per size so the corners
// stay round: there is no nine-slice, so a sprite is drawn at a quarter of its on-screen size.
struct RoundSpec {
    int w = 0, h = 0, r = 0;
    bool rim = false;  // a darker lower band: the raised look of buttons
};

class Sprites {
public:
    std::string rounded(V2 size, double radius, bool rim) {
        RoundSpec s{std::max(4, int(std::lround(size.first / 4))), std::max(4, int(std::lround(size.second / 4))),
                    std::max(1, int(std::lround(radius / 4))), rim};
        s.r = std::min(s.r, std::min(s.w, s.h) / 2);
        std::string name = std::string(rim ? "Textures/UI/Button_" : "Textures/UI/Round_") + std::to_string(s.w) + "x" +
                           std::to_string(s.h) + "_r" + std::to_string(s.r);
        specs_[name] = s;
        return name;
    }
    void write(Output& out) const {
        for (auto& [name, s] : specs_) out.bytes(name + ".png", draw(s).png());
    }

private:
    static Image draw(const RoundSpec& s) {
        Image img(s.w, s.h);
        const double rimHeight = s.rim ? std::max(2.0, s.h * 0.12) : 0.0;
        for (int y = 0; y < s.h; ++y)
            for (int x = 0; x < s.w; ++x) {
                // signed distance to the rounded rectangle (pixel centres), for a soft edge
                double px = x + 0.5, py = y + 0.5;
                double qx = std::max(std::abs(px - s.w / 2.0) - (s.w / 2.0 - s.r), 0.0);
                double qy = std::max(std::abs(py - s.h / 2.0) - (s.h / 2.0 - s.r), 0.0);
                double d = std::sqrt(qx * qx + qy * qy) - s.r;
                double a = std::clamp(0.5 - d, 0.0, 1.0);
                if (a <= 0) continue;
                // rows run top-down in the PNG
                uint8_t shade = (s.rim && py > s.h - rimHeight) ? 178 : 255;
                if (!s.rim && py < 2.5) shade = 255;
                img.set(x, y, RGBA{shade, shade, shade, uint8_t(std::lround(a * 255))});
            }
        return img;
    }
    std::map<std::string, RoundSpec> specs_;
};

inline Sprites& sprites() {
    static Sprites s;
    return s;
}

// A UI node: anchors (min, max), anchored position and size.
inline Node rect(const std::string& name, V2 anchorMin, V2 anchorMax, V2 position, V2 size, V2 pivot = {0.5, 0.5}) {
    Node n(name);
    n.layer(kLayerUi);
    n.comp("RectTransform", {{"anchorMin", v2(anchorMin)},
                             {"anchorMax", v2(anchorMax)},
                             {"pivot", v2(pivot)},
                             {"sizeDelta", v2(size)},
                             {"anchoredPosition", v2(position)}});
    return n;
}
// Pinned to a point of its parent (the centre by default).
inline Node at(const std::string& name, V2 position, V2 size, V2 anchor = {0.5, 0.5}) {
    return rect(name, anchor, anchor, position, size);
}
// Stretched over its parent, `inset` canvas units in from each side.
inline Node full(const std::string& name, double inset = 0) {
    return rect(name, {0, 0}, {1, 1}, {0, 0}, {-2 * inset, -2 * inset});
}

inline Node& image(Node& n, const std::string& color, bool raycast = false) {
    n.comp("Image", {{"color", color}, {"raycastTarget", raycast}});
    return n;
}
inline Node& sprite(Node& n, const std::string& texture, const std::string& color = "#ffffff", bool raycast = false) {
    n.comp("Image", {{"sprite", texture}, {"color", color}, {"raycastTarget", raycast}});
    return n;
}
inline Node& rounded(Node& n, V2 size, const std::string& color, double radius = 36, bool raycast = false,
                     bool rim = false) {
    return sprite(n, sprites().rounded(size, radius, rim), color, raycast);
}
// A filled image (a bar) drawn from the left.
inline Node& filled(Node& n, const std::string& color, double amount = 0, const std::string& texture = "") {
    Json f = {{"color", color},        {"type", 1}, {"fillMethod", 0}, {"fillOrigin", 0}, {"fillAmount", amount},
              {"raycastTarget", false}};
    if (!texture.empty()) f["sprite"] = texture;
    n.comp("Image", f);
    return n;
}

inline Node text(const std::string& name, const std::string& s, V2 position, V2 size, int fontSize,
                 const std::string& color = "#ffffff", bool bold = true, int alignment = 4) {
    Node n = at(name, position, size);
    n.comp("Text", {{"text", s},
                    {"fontSize", fontSize},
                    {"alignment", alignment},
                    {"bold", bold},
                    {"wrap", true},
                    {"color", color},
                    {"raycastTarget", false}});
    return n;
}

// One bound call: `method` of the first component on the node at `target` that bound it.
inline Json call(const std::string& target, const std::string& method) {
    return {{"target", target}, {"method", method}};
}

// A raised, rounded button. `calls` run in order on a click.
inline Node button(const std::string& name, V2 position, V2 size, const std::string& color, const std::string& label,
                   Json calls = Json::array(), int fontSize = 56) {
    Node b = at(name, position, size);
    rounded(b, size, color, std::min(size.second / 2, 44.0), true, true);
    b.comp("Button", {{"onClick", std::move(calls)}, {"transition", 2}, {"pressedScale", 0.94}});
    if (!label.empty()) b.add(text("Label", label, {0, 6}, {size.first - 30, size.second - 20}, fontSize));
    return b;
}
// A button without a look of its own (a text link, a whole card).
inline Node plainButton(const std::string& name, V2 position, V2 size, Json calls) {
    Node b = at(name, position, size);
    image(b, "#00000000", true);
    b.comp("Button", {{"onClick", std::move(calls)}, {"transition", 2}, {"pressedScale", 0.94}});
    return b;
}

// A screen: stretched over the canvas; hidden unless `active`.
inline Node screen(const std::string& name, bool active = false) {
    Node p = full(name);
    p.active(active);
    return p;
}
// A modal screen: a dimmed backdrop that swallows touches.
inline Node modal(const std::string& name, const std::string& dim = "#0a0f24b0") {
    Node p = screen(name);
    image(p, dim, true);
    return p;
}
// A popup body that pops in whenever it is shown.
inline Node popup(const std::string& name, V2 size, const std::string& color = "#2b3a67") {
    Node n = at(name, {0, 0}, size);
    rounded(n, size, color, 56, true);
    n.comp("TweenScaleToNoneReset",
           {{"valueFrom", arr(0.6, 0.6, 1)}, {"valueTo", arr(1, 1, 1)}, {"tweenTime", 0.25}, {"easeType", "OutBack"}});
    return n;
}
// A header ribbon with a title, at the top edge of a popup of height `h`.
inline Node ribbon(const std::string& title, double width, double h, const std::string& color = "#ff9f1c") {
    Node r = at("Header", {0, h / 2 - 20}, {width, 150});
    rounded(r, {width, 150}, color, 48, false, true);
    Node t = text("Title", title, {0, 8}, {width - 40, 130}, 76);
    t.json()["components"][1]["fields"]["wrap"] = false;  // one line, whatever the glyph rounding
    r.add(t);
    return r;
}

}  // namespace gen::ui

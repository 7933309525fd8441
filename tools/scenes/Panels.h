#pragma once
// The pieces every panel of tools/gen_scenes is built from, and the panels by file: one file
// per group of panels under tools/scenes/, each panel built to the child positions the game
// reads (game/contracts names them).
#include <optional>
#include "game/contracts/LevelEndPanels.h"

#include "tools/SceneWriter.h"

namespace gen::scenes {

using namespace gen::ui;

inline const std::string GC = "/GameplayController";
inline const std::string UIC = "/UIController";
inline const std::string SHOP = "/ShopController";
inline const std::string FACES = "/FaceCustomController";

// Palette: bright and saturated over a deep blue, as mobile games are.
inline constexpr const char* kPanel = "#2b3a67";
inline constexpr const char* kPanelDark = "#1d2748";
inline constexpr const char* kTrack = "#0f1630c0";
inline constexpr const char* kGreen = "#34c759";
inline constexpr const char* kOrange = "#ff9f1c";
inline constexpr const char* kBlue = "#3a86ff";
inline constexpr const char* kRed = "#ff4d5a";
inline constexpr const char* kPurple = "#9b5de5";
inline constexpr const char* kGold = "#ffd23c";
inline constexpr const char* kGrey = "#8a93a8";

inline Json calls(std::initializer_list<Json> c) {
    Json a = Json::array();
    for (auto& e : c) a.push_back(e);
    return a;
}

// Shooting is off while a popup covers the level and back on when the last one closes,
// however it closes; the level controller reads taps only while `isCanShoot` is set.
inline void blocksShooting(Node& panel) { panel.comp("ShootingBlocker", Json::object()); }
inline void allowsShooting(Node& panel) {
    panel.comp("EnabledObjectEvents", {{"onStart", calls({call(GC, "IsCanShoot")})}});
}
// The button that backs out of its popup: Esc (or a pad's back button) presses it.
inline Node back(Node b) {
    b.comp("BackButton", Json::object());
    return b;
}
inline Json closeCalls(const std::string& method) {
    return calls({call(UIC, "buttonMusic"), call(GC, method), call(GC, "IsCanShoot")});
}
// A button press: the hub's feedback, then the operation.
inline Json press(const std::string& target, const std::string& method) {
    return calls({call(UIC, "buttonMusic"), call(target, method)});
}

inline Node pulse(Node n, double to = 1.08, double time = 0.6) {
    n.comp("TweenScaleToNoneReset", {{"valueFrom", arr(1, 1, 1)},
                                     {"valueTo", arr(to, to, 1)},
                                     {"tweenTime", time},
                                     {"loopType", "PingPong"},
                                     {"easeType", "InOutSine"}});
    return n;
}

inline Node icon(const std::string& name, const std::string& texture, V2 pos, V2 size,
                 const std::string& color = "#ffffff") {
    Node n = at(name, pos, size);
    sprite(n, texture, color);
    return n;
}

// A bar: the track on the node, child 0 the fill.
inline Node bar(const std::string& name, V2 pos, V2 size, const std::string& color) {
    Node b = at(name, pos, size);
    rounded(b, size, kTrack, size.second / 2);
    Node fill = full("Fill", 6);
    filled(fill, color, 0, sprites().rounded({size.first - 12, size.second - 12}, (size.second - 12) / 2, false));
    b.add(fill);
    return b;
}

// ---- landscape
// On a wide screen the canvas is at least 1920 x 1080 units (the landscape reference) instead of
// 1080 x 1920, so the places of the portrait design are given again for that shape: `wide`
// says where the node goes there (engine LandscapeLayout); what it leaves out stays as authored.
struct Wide {
    std::optional<V2> anchor{}, size{}, pivot{};
    double scale = 1;
};
inline Node& wide(Node& n, V2 pos, Wide w = {}) {
    Json f = {{"anchoredPosition", v2(pos)}};
    if (w.anchor) f["anchorMin"] = f["anchorMax"] = v2(*w.anchor);
    if (w.size) f["sizeDelta"] = v2(*w.size);
    if (w.pivot) f["pivot"] = v2(*w.pivot);
    if (w.scale != 1) f["scale"] = w.scale;
    n.comp("LandscapeLayout", f);
    return n;
}
inline Node wide(Node&& n, V2 pos, Wide w = {}) { return std::move(wide(n, pos, w)); }

// ---- the popup builder
// A popup: a modal screen (dimmed, swallowing touches) whose child 0 is the body that pops in.
// The game reads everything under the body (contracts::popup::body), so the body goes in last,
// with done().
struct Popup {
    Node panel;
    Node body;
    V2 size;
    std::optional<V2> wideSize;  // the body's own landscape shape, when it has one
    Popup(const std::string& name, V2 bodySize, const std::string& dim = "#0a0f24b0",
          const std::string& bodyName = "Body")
        : panel(modal(name, dim)), body(popup(bodyName, bodySize)), size(bodySize) {}
    // A landscape body of its own (its children then need their `wide` places); without one the
    // portrait body is shrunk in landscape until it fits the screen's height.
    void landscape(V2 bodySize, V2 pos = {0, 0}) { wideSize = bodySize, widePos = pos; }
    V2 widePos{0, 0};
    // The header ribbon across the body's top edge (in landscape `wideX` from the middle).
    Node ribbon(const std::string& title, double width, const std::string& color, double wideX = 0) const {
        Node r = gen::ui::ribbon(title, width, size.second, color);
        if (wideSize) wide(r, {wideX, wideSize->second / 2 - 20});
        return r;
    }
    Node done() {
        // A little low, as the ribbon stands 55 units out of the body's top edge.
        Json f = {{"fit", true}, {"anchoredPosition", v2({0, -15})}};
        if (wideSize) {
            f["sizeDelta"] = v2(*wideSize), f["sprite"] = sprites().rounded(*wideSize, 56, true);
            f["anchoredPosition"] = v2(widePos);
        }
        body.comp("LandscapeLayout", f);
        panel.addAt(contracts::popup::kBody, std::move(body));
        return std::move(panel);
    }
};

// Landscape bodies of 860 units stand 40 low, their close button at (790, 380): clear of the
// coin counter in the top corner, which draws over the popups.
inline constexpr double kWideBodyY = -40;
inline const V2 kWideClose{790, 380};

// The corner close button: a red X that Esc presses too.
inline Node closeButton(V2 pos, Json calls) {
    return back(button("Close", pos, {110, 110}, kRed, "X", std::move(calls), 60));
}

// Where the video mark and the label go in a button `width` wide: the mark at the left edge,
// the label over the rest, so a long label never runs under the mark.
struct AdLayout {
    double iconX, labelX, labelWidth;
};
inline AdLayout adLayout(double width) {
    constexpr double pad = 18, mark = 80, gap = 10;
    const double left = -width / 2 + pad + mark + gap, right = width / 2 - pad;
    return {-width / 2 + pad + mark / 2, (left + right) / 2, right - left};
}

// The button an advertisement pays for: green, with the video mark and its label.
inline Node adButton(const std::string& name, V2 pos, V2 size, Json calls, const std::string& label,
                     int fontSize = 64) {
    const AdLayout l = adLayout(size.first);
    Node b = button(name, pos, size, kGreen, "", std::move(calls));
    b.add(icon("Video", "Textures/UI/Video", {l.iconX, 6}, {80, 80}));
    b.add(text("Label", label, {l.labelX, 6}, {l.labelWidth, size.second - 20}, fontSize));
    return b;
}

// "No, thanks" under a popup's main button: a plain text link.
inline Node noThanks(const std::string& name, V2 pos, V2 size, Json calls, int fontSize = 46) {
    Node n = plainButton(name, pos, size, std::move(calls));
    n.add(text("Label", "No, thanks", {0, 0}, {size.first - 20, size.second - 10}, fontSize, "#c8d2f0"));
    return n;
}

// Menu.cpp
Node menuPanel();

// InGame.cpp
Node inGamePanel();
Node shootBossPanel();

// LevelEnd.cpp
Node winPanel();
Node losePanel();
Node continuePanel();
Node newWeaponPanel();

// Offers.cpp
Node superWeaponPanel();
Node bankEarnPanel();
Node oneTimePanel();
Node specialChessPanel();
Node popupEarn(const std::string& name, const std::string& title, const std::string& iconTexture);

// Shop.cpp
Node skinPanel();

// Faces.cpp
Node faceCustomPanel();
Node choosePhotoPanel();
Node previewPhotoPanel();
Node cropPanel();

// Settings.cpp
Node settingPanel();
Node ratePanel();
Node pausePanel();

// Overlays.cpp
Node crossPromotion();
Node notice();
Node adsBreak();
Node blocker(const std::string& name);
Node blackCover(const std::string& name, bool active, const std::string& hideMethod);
Node loadingPanel(bool active);
Node coinCounter(const std::string& name);
Node keyCounter(const std::string& name);
Node fpsText();
Node consentPrompt();

// Prank.cpp
Node optionPanel(const std::string& name, const std::string& controller, int scene);
Node rpsPanels(const std::string& controller);

// Tutorial.cpp
Node tutorialNode();
Node yearElement();
Node birthYearPanel();

// Effects.cpp
Node pool(const std::string& name, const std::vector<std::pair<std::string, int>>& groups);
Node uiEffectPool();
Node popPool(const std::string& name, const std::string& prefab, int count);

// Scenes.cpp
Json gameplayScene(Output& out);
Json loadingScene();

// Textures.cpp
void writeUiTextures(Output& out);

}  // namespace gen::scenes

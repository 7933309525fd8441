// Views over every screen: cross-promotion, notices, ad breaks, blockers, covers, loading, counters.
#include "tools/scenes/Panels.h"

namespace gen::scenes {

// Cross-promotion views, over the panels they go with; hidden until the loader allows them.
// The videos and the icon open the promoted game when tapped.
Node crossPromotion() {
    Node p = full("CrossPromotion");
    auto view = [](const std::string& name, V2 anchor, V2 pos, V2 size) {
        Node v = rect(name, anchor, anchor, pos, size);
        v.active(false);
        v.comp("RawImage", {{"color", "#ffffff"}, {"raycastTarget", true}});
        v.comp("VideoPlayer", {{"loop", true}});
        v.comp("Button", {{"onClick", calls({call("/CrossPromotionControllerScene", "onclickCrossPromotion")})},
                          {"transition", 2},
                          {"pressedScale", 0.96}});
        Node tag = at("Tag", {0, size.second / 2 + 22}, {size.first, 44});
        rounded(tag, {size.first, 44}, "#0a0f24d0", 16);
        tag.add(text("Text", "MORE GAMES", {0, 2}, {size.first, 40}, 28));
        v.add(tag);
        return v;
    };
    p.add(view("VideoStart", {0, 0.5}, {210, 260}, {360, 203}));  // the menu's left, across from the shop
    p.add(view("VideoEnd", {0.5, 0}, {0, 110}, {340, 191}));      // under the win and lose panels
    Node icon = rect("Icon", {0.5, 0}, {0.5, 0}, {-330, 110}, {170, 170});
    icon.active(false);
    icon.comp("Image", {{"color", "#ffffff"}, {"raycastTarget", true}});
    icon.comp("Button", {{"onClick", calls({call("/CrossPromotionControllerScene", "onclickCrossPromotion")})},
                         {"transition", 2},
                         {"pressedScale", 0.94}});
    p.add(icon);
    Node banner = rect("Banner", {0.5, 0.5}, {0.5, 0.5}, {0, 620}, {640, 100});  // over the settings panel
    banner.active(false);
    banner.comp("Image", {{"color", "#ffffff"}, {"raycastTarget", true}});
    banner.comp("Button", {{"onClick", calls({call("/CrossPromotionControllerScene", "onclickCrossPromotion")})},
                           {"transition", 2},
                           {"pressedScale", 0.97}});
    p.add(banner);
    return p;
}

Node notice() {
    Node p = at("NoticationTextPanel", {0, 320}, {920, 170});
    p.active(false);
    rounded(p, {920, 170}, "#0a0f24e0", 50);
    p.add(text("Text", "", {0, 0}, {860, 150}, 46));  // child 0: the notice text
    return p;
}

Node adsBreak() {
    Node p = screen("AdsBreak");
    image(p, "#0a0f24d0", true);
    Node box = at("Box", {0, 0}, {760, 300});
    rounded(box, {760, 300}, kPanel, 50);
    box.add(icon("Video", "Textures/UI/Video", {0, 60}, {110, 110}));
    box.add(text("Text", "Ad break...", {0, -70}, {700, 100}, 64));
    p.add(box);
    return p;
}

Node blocker(const std::string& name) {
    Node b = full(name);
    b.active(false);
    image(b, "#00000000", true);  // invisible, but it swallows every touch
    return b;
}

Node blackCover(const std::string& name, bool active, const std::string& hideMethod) {
    Node b = full(name);
    b.active(active);
    // No raycast target: while faded out but not yet hidden it must not swallow touches.
    image(b, "#000000", false);
    // fades out whenever it is shown, then hides itself
    b.comp("TweenAlphaTo", {{"valueFrom", 1},
                            {"valueTo", 0},
                            {"tweenTime", 0.6},
                            {"waitTime", 0.1},
                            {"onComplete", calls({call(UIC, hideMethod)})}});
    return b;
}

// The loading screen: child 1 holds the bar image (its child 0) and the percentage text
// (its child 1).
Node loadingPanel(bool active) {
    Node p = screen("LoadingScenePanel", active);
    sprite(p, "Textures/UI/LoadingBackground", "#ffffff", true);
    Node title = rect("Title", {0.5, 0.62}, {0.5, 0.62}, {0, 0}, {1000, 400});  // 0
    title.add(icon("Knife", "Textures/UI/KnifeIcon", {0, 120}, {240, 240}));
    title.add(text("Shadow", "THROWLINE", {0, -112}, {1000, 170}, 130, "#0f1630"));
    title.add(text("Name", "THROWLINE", {0, -100}, {1000, 170}, 130, "#ffffff"));
    p.add(title);
    Node progress = rect("Progress", {0.5, 0.25}, {0.5, 0.25}, {0, 0}, {820, 84});  // 1, the bar's track
    rounded(progress, {820, 84}, kTrack, 42);
    Node fill = at("Bar", {0, 0}, {800, 64});  // 1 -> 0 the bar
    filled(fill, kGreen, 0, sprites().rounded({800, 64}, 32, false));
    progress.add(fill);
    progress.add(text("Percent", "0%", {0, -100}, {400, 80}, 56));  // 1 -> 1 the percentage
    p.add(progress);
    return p;
}

// Counters over every screen. Coins: child 0 -> child 1 the balance; keys: one slot per key,
// each slot's child 0 the filled key.
Node coinCounter(const std::string& name) {
    Node c = rect(name, {1, 1}, {1, 1}, {-200, -80}, {330, 96});
    Node body = full("Body");  // 0
    rounded(body, {330, 96}, "#0a0f24a0", 48);
    body.add(icon("Icon", "Textures/UI/Coin", {-120, 0}, {80, 80}));           // 0 -> 0
    body.add(text("Value", "0", {40, 0}, {230, 86}, 52, "#ffffff", true, 3));  // 0 -> 1 the balance
    c.add(body);
    return c;
}

Node keyCounter(const std::string& name) {
    Node k = rect(name, {0, 1}, {0, 1}, {320, -80}, {280, 96});  // beside the pause button in the corner
    rounded(k, {280, 96}, "#0a0f24a0", 48);
    for (int i = 0; i < 3; ++i) {
        Node slot = at("Slot_" + std::to_string(i), {-84.0 + 84 * i, 0}, {74, 74});
        sprite(slot, "Textures/UI/KeyEmpty");
        Node filledKey = full("Key");  // child 0 the filled key
        filledKey.active(false);
        sprite(filledKey, "Textures/UI/Key");
        slot.add(filledKey);
        k.add(slot);
    }
    return k;
}

Node fpsText() {
    Node t = text("FPSText", "", {0, 40}, {300, 60}, 30, "#ffffffa0", false, 3);
    t.json()["components"][0]["fields"]["anchorMin"] = v2({0, 0});
    t.json()["components"][0]["fields"]["anchorMax"] = v2({0, 0});
    t.json()["components"][0]["fields"]["anchoredPosition"] = v2({170, 40});
    t.active(false);
    return t;
}

// The play-statistics question at the first start, in the look of the game's popups. The
// services show it on a canvas of their own (AppTrackingTransparencyController) and bind its
// buttons there: the prefab's root is "Blocker", its body "Panel".
Node consentPrompt() {
    // Its canvas keeps halfway between width and height: 1080 units tall in landscape, so the
    // whole popup, ribbon included, stays under that.
    const V2 size{900, 840};
    Popup p("Blocker", size, "#0a0f24c8", "Panel");
    p.panel.active(true);
    p.body.json()["components"][2]["fields"]["ignoreTimescale"] = true;
    Node title = at("Title", {0, size.second / 2 - 20}, {700, 150});
    rounded(title, {700, 150}, kBlue, 48, false, true);
    Node titleText = text("Text", "Play statistics", {0, 8}, {660, 130}, 72);
    titleText.json()["components"][1]["fields"]["wrap"] = false;
    title.add(titleText);
    p.body.add(title);
    p.body.add(icon("Icon", "Textures/UI/Chart", {0, 235}, {110, 110}, kGold));
    Node body = at("Body", {0, 45}, {800, 250});
    body.add(text("Text",
                  "May Throwline keep anonymous play statistics (levels played, ads seen) in a file on this device? "
                  "They help us balance the game. You can change this in Settings.",
                  {0, 0}, {800, 250}, 38, "#e6ecff", false));
    p.body.add(body);
    p.body.add(pulse(button("Allow", {0, -165}, {540, 140}, kGreen, "ALLOW", Json::array(), 62), 1.04, 0.6));
    Node deny = back(plainButton("Deny", {0, -290}, {460, 90}, Json::array()));
    deny.add(text("Label", "DON'T ALLOW", {0, 0}, {440, 80}, 44, "#c8d2f0"));
    p.body.add(deny);
    Node policy = plainButton("Policy", {0, -375}, {380, 64}, Json::array());
    policy.add(text("Label", "Privacy policy", {0, 0}, {360, 60}, 32, "#8fb8ff", false));
    p.body.add(policy);
    return p.done();
}

}  // namespace gen::scenes

// Writes the two scenes (content/Scenes/LoadingScene.json, Gameplay.json, BuildOrder.json) and
// the UI panels they nest (content/Prefabs/UI), each built to the child layout the game code
// addresses, plus the effect pools and the camera rig with the hand.
//
//   tool_gen_scenes [content-dir]
//
// UI units are canvas units of a 1080 x 1920 portrait reference screen.
#include "tools/ContentNames.h"
#include "tools/GenCommon.h"

using namespace gen;

namespace {

// ---- UI builders -----------------------------------------------------------------------------

using V2 = std::pair<double, double>;

Json v2(V2 v) { return Json::array({r3(v.first), r3(v.second)}); }

// A UI node: anchors (min, max), anchored position and size.
Node ui(const std::string& name, V2 anchorMin, V2 anchorMax, V2 position, V2 size, V2 pivot = {0.5, 0.5}) {
    Node n(name);
    n.layer(kLayerUi);
    n.comp("RectTransform", {{"anchorMin", v2(anchorMin)},
                             {"anchorMax", v2(anchorMax)},
                             {"pivot", v2(pivot)},
                             {"sizeDelta", v2(size)},
                             {"anchoredPosition", v2(position)}});
    return n;
}
// Centred on its parent's centre.
Node at(const std::string& name, V2 position, V2 size) { return ui(name, {0.5, 0.5}, {0.5, 0.5}, position, size); }
// Stretched over its parent.
Node full(const std::string& name) { return ui(name, {0, 0}, {1, 1}, {0, 0}, {0, 0}); }

Node& image(Node& n, const std::string& color, bool raycast = false) {
    n.comp("Image", {{"color", color}, {"raycastTarget", raycast}});
    return n;
}
Node sprite(Node n, const std::string& texture, const std::string& color = "#ffffff") {
    n.comp("Image", {{"sprite", texture}, {"color", color}, {"raycastTarget", false}});
    return n;
}
Node& filled(Node& n, const std::string& color, double amount = 0) {
    n.comp("Image", {{"color", color}, {"type", 1}, {"fillMethod", 0}, {"fillOrigin", 0}, {"fillAmount", amount}, {"raycastTarget", false}});
    return n;
}
Node text(const std::string& name, const std::string& s, V2 position, V2 size, int fontSize, const std::string& color = "#ffffff",
          bool bold = true) {
    Node n = at(name, position, size);
    n.comp("Text", {{"text", s}, {"fontSize", fontSize}, {"alignment", 4}, {"bold", bold}, {"color", color}, {"raycastTarget", false}});
    return n;
}
// A button with a label; `target` is a scene path, `method` a bound operation of the first
// component of that node that knows it.
Node button(const std::string& name, V2 position, V2 size, const std::string& color, const std::string& label,
            const std::string& target, const std::string& method) {
    Node b = at(name, position, size);
    image(b, color, true);
    Json calls = Json::array();
    if (!method.empty()) calls.push_back({{"target", target}, {"method", method}});
    b.comp("Button", {{"onClick", calls}, {"pressedScale", 0.94}});
    if (!label.empty()) b.add(text("Label", label, {0, 0}, {size.first - 20, size.second - 10}, 56));
    return b;
}
Node panelRoot(const std::string& name, bool active = false) {
    Node p = full(name);
    p.active(active);
    return p;
}
// A popping panel body: scale pop when shown.
Node popup(const std::string& name, V2 size, const std::string& color) {
    Node n = at(name, {0, 0}, size);
    image(n, color, true);
    n.comp("TweenScaleToNoneReset", {{"valueFrom", arr(0.6, 0.6, 1)}, {"valueTo", arr(1, 1, 1)}, {"tweenTime", 0.25}, {"easeType", "OutBack"}});
    return n;
}

const std::string GC = "/GameplayController";
const std::string UIC = "/UIController";
const std::string SHOP = "/ShopController";

// ---- panels ----------------------------------------------------------------------------------

// The campaign row: nodes at even indexes, connectors between. Each node has three faces
// (ordinary, gift, boss), each with child 1 the current-level mark and child 2 the
// completed mark; the ordinary face's child 0 and child 1 -> child 0 are its number texts.
Node campaignRow() {
    Node row = at("Row", {0, 0}, {1000, 150});
    row.comp("HorizontalLayoutGroup", {{"spacing", 8}, {"childAlignment", 4}});
    for (int j = 0; j < 7; ++j) {
        if (j > 0) {
            Node c = at("Connector_" + std::to_string(j), {0, 0}, {40, 12});
            image(c, "#ffffffa0");
            row.add(c);
        }
        Node node = at("Level_" + std::to_string(j), {0, 0}, {100, 100});
        const char* faces[3] = {"Normal", "Gift", "Boss"};
        const char* colors[3] = {"#4a90e2", "#f5a623", "#d0021b"};
        for (int f = 0; f < 3; ++f) {
            Node face = full(faces[f]);
            image(face, colors[f]);
            face.active(f == 0);
            if (f == 0) face.add(text("Number", std::to_string(j + 1), {0, 0}, {100, 100}, 48));
            else face.add(at(f == 1 ? "Gift" : "Skull", {0, 0}, {70, 70}));
            Node current = full("Current");
            current.active(false);
            image(current, "#ffffff");
            if (f == 0) current.add(text("Number", std::to_string(j + 1), {0, 0}, {100, 100}, 52, "#1a3a6a"));
            face.add(current);
            Node done = at("Done", {30, -30}, {44, 44});
            done.active(false);
            image(done, "#3cc864");
            face.add(done);
            node.add(face);
        }
        row.add(node);
    }
    return row;
}

// An upgrade card group: child 0 the card (children as the upgrade code reads them), child 1
// the spot where the upgrade effect shows, child 2 the pooled effects named "EffectUpgrade".
Node upgradeCard(const std::string& name, V2 pos, const std::string& title, const std::string& method) {
    Node group = at(name, pos, {440, 420});
    Node card = at("Card", {0, 0}, {440, 420});
    image(card, "#1f2a44e0");
    card.add(text("Title", title, {0, 160}, {400, 70}, 44));
    card.add(at("Icon", {0, 60}, {140, 140}));
    Node lvl = at("Level", {0, -50}, {400, 80});
    lvl.add(text("Text", "1", {-150, 0}, {90, 70}, 44));
    Node bar = at("Bar", {40, 0}, {280, 36});
    image(bar, "#00000080");
    Node fill = full("Fill");
    filled(fill, "#3cc864");
    bar.add(fill);
    lvl.add(bar);
    card.add(lvl);
    Node coin = button("CoinButton", {-100, -150}, {190, 90}, "#3cc864", "", GC, method);
    coin.add(text("Text", "250", {0, 0}, {170, 80}, 44));
    card.add(coin);
    card.add(button("NoCoinButton", {-100, -150}, {190, 90}, "#777777", "250", "", "").active(false));
    card.add(button("AdButton", {100, -150}, {190, 90}, "#f5a623", "FREE", GC, method + "Free"));
    card.add(text("Max", "MAX", {0, -150}, {380, 90}, 52, "#ffd23c").active(false));
    group.add(card);
    group.add(at("EffectPoint", {0, 60}, {10, 10}));
    Node pool = at("EffectUpgrade", {0, 0}, {10, 10});
    for (int i = 0; i < 3; ++i) pool.add(Node::nest("Prefabs/Effects/EffectUpgrade", "Effect_" + std::to_string(i)).active(false));
    // setEffect looks up the group by name among the pool's children
    group.add(pool);
    return group;
}

Node coinCounter(const std::string& name, V2 anchor, V2 pos) {
    Node c = ui(name, anchor, anchor, pos, {320, 90});
    Node body = full("Body");
    image(body, "#00000080");
    body.add(sprite(at("Icon", {-120, 0}, {70, 70}), "Textures/UI/Coin"));
    body.add(text("Value", "0", {30, 0}, {220, 80}, 48));
    c.add(body);  // child 0 -> child 1 is the balance text
    return c;
}

Node keyCounter(const std::string& name, V2 anchor, V2 pos) {
    Node k = ui(name, anchor, anchor, pos, {260, 90});
    for (int i = 0; i < 3; ++i) {
        Node slot = at("Slot_" + std::to_string(i), {-80.0 + 80 * i, 0}, {70, 70});
        slot = sprite(slot, "Textures/UI/KeyEmpty");
        Node filledKey = full("Key");
        filledKey.active(false);
        filledKey = sprite(filledKey, "Textures/UI/Key");
        slot.add(filledKey);
        k.add(slot);
    }
    return k;
}

Node menuPanel() {
    Node p = panelRoot("MenuPanel", true);
    Node top = ui("Top", {0.5, 1}, {0.5, 1}, {0, -260}, {1000, 200});
    top.add(text("Title", "THROWLINE", {0, 0}, {1000, 160}, 110, "#ffffff"));
    p.add(top);
    Node campaign = ui("Campaign", {0.5, 1}, {0.5, 1}, {0, -470}, {1040, 180});
    campaign.add(campaignRow());  // child 1 -> child 0 is the row
    p.add(campaign);
    Node upgrades = ui("Upgrades", {0.5, 0}, {0.5, 0}, {0, 560}, {1000, 440});
    upgrades.add(upgradeCard("KnifeUpgrade", {-250, 0}, "DAMAGE", "upgradeLevelKnifeDamage"));
    upgrades.add(upgradeCard("CoinUpgrade", {250, 0}, "COIN BONUS", "upgradeLevelCoinBonus"));
    p.add(upgrades);
    Node bank = ui("Bank", {0, 1}, {0, 1}, {190, -640}, {300, 200});
    Node widget = full("Widget");
    widget.comp("TweenScaleToNoneReset", {{"valueFrom", arr(1, 1, 1)}, {"valueTo", arr(1.08, 1.08, 1)}, {"tweenTime", 0.6}, {"loopType", "PingPong"}}, false);
    image(widget, "#1f2a44e0", true);
    widget.comp("Button", {{"onClick", Json::array({{{"target", GC}, {"method", "openEarnBank"}}})}});
    widget.add(text("Title", "BANK", {0, 60}, {260, 60}, 40));
    widget.add(sprite(at("Icon", {-100, -10}, {60, 60}), "Textures/UI/Coin"));
    Node progress = at("Progress", {20, -40}, {240, 50});
    Node bar = full("Fill");
    filled(bar, "#f5a623");
    progress.add(bar);
    progress.add(text("Text", "0/5000", {0, 0}, {240, 50}, 32));
    widget.add(progress);
    bank.add(widget);
    p.add(bank);
    p.add(button("PlayHint", {0, 0}, {800, 160}, "#00000000", "TAP TO PLAY", "", ""));
    p.add(button("ShopButton", {-380, -760}, {220, 120}, "#4a90e2", "SHOP", UIC, "openShop"));
    return p;
}

Node inGamePanel() {
    Node p = panelRoot("InGamePanel");
    Node top = ui("Top", {0.5, 1}, {0.5, 1}, {0, -150}, {900, 120});
    Node progress = at("Progress", {0, 0}, {700, 60});
    Node fill = full("Fill");
    filled(fill, "#3cc864");
    progress.add(fill);  // child 0 -> child 0 -> child 0: the level progress image
    Node label = at("Level", {-420, 0}, {130, 110});
    image(label, "#1f2a44");
    label.add(text("Text", "1", {0, 0}, {120, 100}, 56));  // child 0 -> child 0 -> child 1 -> child 0
    progress.add(label);
    top.add(progress);
    p.add(top);
    Node hint = full("HowToPlay");
    hint.active(false);
    hint.add(text("Text", "TAP TO THROW", {0, -300}, {900, 120}, 72));
    hint.add(sprite(at("Finger", {0, -480}, {160, 160}), "Textures/UI/Finger"));
    p.add(hint);
    return p;
}

Node winPanel() {
    Node p = panelRoot("WinPanel");
    Node body = popup("Body", {980, 1500}, "#1f2a44f0");
    body.add(text("Title", "LEVEL COMPLETE", {0, 640}, {900, 140}, 84, "#ffd23c"));
    Node gift = at("GiftBar", {0, 460}, {800, 120});
    Node bar = at("Bar", {0, 0}, {700, 60});
    Node fill = full("Fill");
    filled(fill, "#f5a623");
    bar.add(fill);
    bar.add(text("Percent", "0%", {0, 0}, {300, 56}, 40));
    gift.add(bar);
    body.add(gift);
    Node result = at("Result", {0, 60}, {900, 600});
    Node kills = at("Kills", {0, 220}, {800, 100});
    kills.add(text("Value", "0", {0, 0}, {800, 100}, 64));
    result.add(kills);
    Node coins = at("Coins", {0, 100}, {800, 100});
    coins.add(text("Value", "0", {0, 0}, {800, 100}, 64, "#ffd23c"));
    result.add(coins);
    Node strip = at("Multiplier", {0, -120}, {840, 140});
    Node zones = at("Zones", {0, 0}, {840, 100});
    const int mult[7] = {2, 3, 4, 5, 4, 3, 2};
    for (int z = 0; z < 7; ++z) {
        Node zone = at("Zone_" + std::to_string(z), {-360.0 + 120 * z, 0}, {116, 100});
        image(zone, z == 3 ? "#d0021b" : (z % 2 ? "#f5a623" : "#4a90e2"));
        zone.add(text("Text", "x" + std::to_string(mult[z]), {0, 0}, {110, 90}, 44));
        zones.add(zone);
    }
    strip.add(zones);
    Node arrow = at("Arrow", {0, -80}, {60, 80});
    image(arrow, "#ffffff");
    strip.add(arrow);
    Node ends = at("Ends", {0, -80}, {840, 10});
    ends.add(at("Left", {-400, 0}, {10, 10}));
    ends.add(at("Right", {400, 0}, {10, 10}));
    strip.add(ends);
    result.add(strip);
    body.add(result);
    Node buttons = at("Buttons", {0, -520}, {900, 300});
    Node claim = button("Claim", {0, 60}, {620, 150}, "#3cc864", "", GC, "earnPlusCoinEnd");
    Node claimLabel = at("Label", {0, 0}, {600, 140});
    claimLabel.add(text("Text", "+0", {0, 0}, {600, 140}, 64));
    claim.add(claimLabel);
    buttons.add(claim);
    buttons.add(button("NoThanks", {0, -90}, {420, 90}, "#00000000", "No, thanks", GC, "nextLevel").active(false));
    body.add(buttons);
    p.add(body);
    return p;
}

Node losePanel() {
    Node p = panelRoot("LosePanel");
    Node body = popup("Body", {960, 1000}, "#2a1a1af0");
    Node level = at("Level", {0, 360}, {900, 120});
    level.add(text("Text", "1", {0, 0}, {900, 120}, 72));  // child 0 -> child 0 -> child 0
    body.add(level);
    body.add(text("Title", "LEVEL FAILED", {0, 200}, {900, 140}, 90, "#ff5050"));
    body.add(button("Replay", {0, -200}, {560, 150}, "#4a90e2", "TRY AGAIN", GC, "replay"));
    p.add(body);
    return p;
}

Node continuePanel() {
    Node p = panelRoot("ContinuePanel");
    Node body = popup("Body", {960, 1000}, "#1f2a44f0");
    body.add(text("Title", "CONTINUE?", {0, 340}, {900, 140}, 90));
    body.add(text("Countdown", "6", {0, 100}, {400, 260}, 200, "#ffd23c"));  // child 0 -> child 1
    Node buttons = at("Buttons", {0, -260}, {900, 360});
    buttons.add(button("Continue", {0, 80}, {600, 160}, "#3cc864", "CONTINUE", GC, "clickContinue"));
    buttons.add(button("Skip", {0, -100}, {400, 90}, "#00000000", "No, thanks", GC, "lose").active(false));  // child 0 -> child 2 -> child 1
    body.add(buttons);
    p.add(body);
    return p;
}

Node newWeaponPanel() {
    Node p = panelRoot("NewWeaponPanel");
    Node body = popup("Body", {960, 1100}, "#1f2a44f0");
    body.add(text("Title", "NEW KNIFE!", {0, 420}, {900, 140}, 90, "#ffd23c"));
    Node pics = at("Picture", {0, 100}, {500, 500});
    Node holder = full("Knives");  // child 0 -> child 1 -> child 0: one picture per knife key
    for (auto& key : allKnifeKeys()) holder.add(sprite(full(key), "Textures/Icons/" + key).active(key == "Knife_Rare1_0"));
    pics.add(holder);
    body.add(pics);
    Node buttons = at("Buttons", {0, -360}, {900, 300});
    buttons.add(button("Get", {0, 60}, {560, 150}, "#3cc864", "GET IT", GC, "earnProcessGift"));
    buttons.add(button("Skip", {0, -90}, {400, 90}, "#00000000", "No, thanks", GC, "skipNewWeapon").active(false));
    body.add(buttons);
    p.add(body);
    return p;
}

// The shop: child 0 -> child 0 -> child 0 holds the four pages; child 0 -> child 3 the four
// button groups (watch, roll).
Node skinPanel() {
    Node p = panelRoot("SkinPanel");
    Node body = popup("Body", {1040, 1700}, "#1f2a44f8");
    Node scroll = at("Pages", {0, 120}, {1000, 1100});
    Node viewport = full("Viewport");
    const int cells[4] = {9, 9, 8, 7};
    const char* iconPrefix[4] = {"Textures/Icons/", "Textures/Icons/", "Textures/Icons/", "Textures/Icons/Glove_"};
    for (int page = 0; page < 4; ++page) {
        Node pc = full("Page_" + std::to_string(page));
        pc.active(page == 0);
        std::vector<std::string> keys = page < 3 ? knifeKeys(page + 1) : gloveKeys();
        for (int i = 0; i < cells[page]; ++i) {
            Node cell = at(keys[size_t(i)], {-320.0 + 320 * (i % 3), 380.0 - 300 * (i / 3)}, {280, 280});
            image(cell, "#2f3d5c", true);
            cell.comp("Button", {{"onClick", Json::array({{{"target", SHOP}, {"method", page < 3 ? "changeKnife" : "changeGloves"}}})}});
            cell.add(sprite(at("Icon", {0, 0}, {200, 200}), iconPrefix[page] + keys[size_t(i)]));
            Node lock = full("Lock");
            image(lock, "#000000b0");
            lock.add(sprite(at("Padlock", {0, 0}, {100, 100}), "Textures/UI/Lock"));
            cell.add(lock);
            Node used = full("InUse");
            used.active(false);
            used.add(at("Frame", {0, 0}, {280, 280}));
            used.add(sprite(at("Icon", {0, 0}, {200, 200}), iconPrefix[page] + keys[size_t(i)]));
            cell.add(used);
            Node highlight = full("Highlight");
            highlight.active(false);
            image(highlight, "#ffd23c80");
            cell.add(highlight);
            pc.add(cell);
        }
        viewport.add(pc);
    }
    scroll.add(viewport);
    body.add(scroll);
    Node tabs = at("Tabs", {0, 720}, {1000, 120});
    const char* tabNames[4] = {"COMMON", "RARE", "EPIC", "GLOVES"};
    for (int t = 0; t < 4; ++t) tabs.add(button("Tab_" + std::to_string(t), {-375.0 + 250 * t, 0}, {240, 110}, "#4a90e2", tabNames[t], "", ""));
    body.add(tabs);
    body.add(button("Close", {440, 800}, {110, 110}, "#d0021b", "X", UIC, "closeShop"));
    Node groups = at("Buttons", {0, -640}, {1000, 260});
    const char* watch[4] = {"watchCoinRare1", "watchCoinRare2", "", "watchCoinGloves_1"};
    const char* roll[4] = {"rollWeaponNormalByCoin", "rollWeaponRare2ByCoin", "rollWeaponRare3ByCoin", "rollGloves_1_ByCoin"};
    for (int g = 0; g < 4; ++g) {
        Node group = full("Group_" + std::to_string(g));
        group.active(g == 0);
        Node w = button("Watch", {-250, 0}, {420, 160}, "#f5a623", "", SHOP, watch[g]);
        Node wl = at("Label", {0, 0}, {400, 150});
        wl.add(text("Text", "+250", {0, 0}, {400, 150}, 56));  // child 0 -> child 0
        w.add(wl);
        group.add(w);
        Node r = button("Roll", {250, 0}, {420, 160}, "#3cc864", "", SHOP, roll[g]);
        Node rl = at("Label", {0, 0}, {400, 150});
        rl.add(sprite(at("Icon", {-120, 0}, {70, 70}), "Textures/UI/Coin"));
        rl.add(text("Text", "900", {40, 0}, {300, 150}, 56));  // child 0 -> child 1
        r.add(rl);
        group.add(r);
        groups.add(group);
    }
    body.add(groups);
    p.add(body);
    return p;
}

// Settings: child 0's children 2, 3 and 4 are the sound, music and vibration rows; in each
// row child 1 shows when the setting is off and child 2 when it is on.
Node settingPanel() {
    Node p = panelRoot("SettingPanel");
    Node body = popup("Body", {900, 1000}, "#1f2a44f8");
    body.add(text("Title", "SETTINGS", {0, 380}, {800, 140}, 84));
    body.add(button("Close", {390, 440}, {100, 100}, "#d0021b", "X", "", ""));
    const char* rows[3] = {"Sound", "Music", "Vibration"};
    const char* methods[3] = {"setSound", "setMusic", "setVibration"};
    for (int r = 0; r < 3; ++r) {
        Node row = button(rows[r], {0, 160.0 - 200 * r}, {760, 160}, "#2f3d5c", "", UIC, methods[r]);
        row.add(text("Name", rows[r], {-180, 0}, {400, 120}, 56));
        Node off = at("Off", {240, 0}, {200, 100});
        image(off, "#777777");
        off.add(text("Text", "OFF", {0, 0}, {200, 100}, 48));
        row.add(off);
        Node on = at("On", {240, 0}, {200, 100});
        image(on, "#3cc864");
        on.add(text("Text", "ON", {0, 0}, {200, 100}, 48));
        row.add(on);
        body.add(row);
    }
    p.add(body);
    return p;
}

Node notice() {
    Node p = at("NoticationTextPanel", {0, 300}, {900, 160});
    p.active(false);
    image(p, "#000000c0");
    p.add(text("Text", "", {0, 0}, {860, 140}, 48));
    return p;
}

Node blocker(const std::string& name) {
    Node b = full(name);
    b.active(false);
    image(b, "#00000000", true);  // invisible, but it swallows every touch
    return b;
}

Node blackCover(const std::string& name, bool active) {
    Node b = full(name);
    b.active(active);
    image(b, "#000000", true);
    // fades out whenever it is shown; the hub and the prank scenes expect it to clear itself
    b.comp("TweenAlphaTo", {{"valueFrom", 1}, {"valueTo", 0}, {"tweenTime", 0.6}, {"waitTime", 0.1}});
    return b;
}

Node loadingPanel(bool active) {
    Node p = panelRoot("LoadingScenePanel", active);
    image(p, "#14182a", true);
    Node bar = ui("Progress", {0.5, 0.3}, {0.5, 0.3}, {0, 0}, {800, 70});
    Node back = full("Back");
    image(back, "#00000080");
    Node fill = full("Fill");
    filled(fill, "#3cc864");
    bar.add(fill);  // child 1 -> child 0: the bar
    bar.add(text("Percent", "0%", {0, -90}, {400, 80}, 52));  // child 1 -> child 1
    p.add(back);
    p.add(bar);
    p.add(text("Title", "THROWLINE", {0, 300}, {1000, 200}, 120));
    return p;
}

Node shootBossPanel() {
    Node p = panelRoot("ShootBossPanel");
    Node hint = text("Hint", "TAP TO FIRE!", {0, -200}, {900, 140}, 80, "#ffd23c");
    hint.active(false);
    p.add(hint);  // child 0: shown on the first boss level only
    p.add(button("Fire", {0, -520}, {420, 180}, "#d0021b", "FIRE", GC, "shootToBoss"));
    return p;
}

// Prank-scene panels: child 0 holds one button per option.
Node optionPanel(const std::string& name, const std::string& controller, int options) {
    Node p = ui(name, {0.5, 0}, {0.5, 0}, {0, 360}, {1000, 400});
    p.active(false);
    Node buttons = full("Options");
    static const char* labels[] = {"POKE", "SLAP", "DANCE", "SHIRT", "SKIRT", "SPANK"};
    for (int i = 0; i < options; ++i) {
        Node b = button("Option_" + std::to_string(i), {i % 2 ? 240 : -240, 0}, {440, 180}, "#f5a623", labels[i % 6], "/" + controller,
                        "chooseOption_" + std::to_string(i));
        b.active(false);
        b.comp("Animator", {{"controller", "Animations/UI/Button.controller"}});
        buttons.add(b);
    }
    p.add(buttons);
    return p;
}

Node rpsPanels(const std::string& controller) {
    Node root = full("RPS");
    Node rps = ui("RPS_Panel", {0.5, 0}, {0.5, 0}, {0, 360}, {1000, 400});
    rps.active(false);
    rps.add(text("Title", "ROCK PAPER SCISSORS", {0, 150}, {900, 100}, 56));
    const char* signs[3] = {"ROCK", "PAPER", "SCISSORS"};
    Node row1 = at("Signs", {0, -30}, {1000, 200});
    for (int i = 0; i < 3; ++i)
        row1.add(button(signs[i], {-320.0 + 320 * i, 0}, {280, 180}, "#4a90e2", signs[i], "/" + controller, "chooseRPS_" + std::to_string(i)));
    rps.add(row1);  // children 1 and 2 show once the choice can be made
    rps.add(text("Prompt", "CHOOSE!", {0, -170}, {600, 80}, 48));
    root.add(rps);
    Node result = full("winloseRPS_Panel");
    for (int side = 0; side < 2; ++side) {
        Node hand = at(side == 0 ? "Player" : "Woman", {side == 0 ? -250 : 250, 200}, {300, 300});
        for (int i = 0; i < 3; ++i) hand.add(text(signs[i], signs[i], {0, 0}, {300, 140}, 56).active(false));
        result.add(hand);
    }
    result.add(text("Win", "YOU WIN!", {0, 500}, {900, 160}, 100, "#3cc864").active(false));
    result.add(text("Lose", "YOU LOSE!", {0, 500}, {900, 160}, 100, "#ff5050").active(false));
    root.add(result);
    return root;
}

// ---- effect pools ----------------------------------------------------------------------------

Node pool(const std::string& name, const std::vector<std::pair<std::string, int>>& groups) {
    Node p(name);
    for (auto& [effect, count] : groups) {
        Node g(effect);
        for (int i = 0; i < count; ++i) g.add(Node::nest("Prefabs/Effects/" + effect, effect + "_" + std::to_string(i)).active(false));
        p.add(g);
    }
    return p;
}

// ---- scenes ----------------------------------------------------------------------------------

Json templateList() {
    Json maps = Json::array(), knifes = Json::array(), small = Json::array(), big = Json::array();
    for (int i = 0; i < kMapCount; ++i) maps.push_back(mapPath(i));
    for (auto& k : allKnifeKeys()) knifes.push_back(knifePath(k));
    for (int p = 0; p < kEnemyPhases; ++p) {
        small.push_back(smallEnemyPath(p));
        big.push_back(bigEnemyPath(p));
    }
    auto icons = [](const std::vector<std::string>& keys, const std::string& prefix) {
        Json a = Json::array();
        for (auto& k : keys) a.push_back("Textures/Icons/" + prefix + k);
        return a;
    };
    return {{"maps", maps},
            {"knifes", knifes},
            {"deadMaterial", "Materials/Dead"},
            {"rocket", "Prefabs/Weapons/Rocket"},
            {"explosionMiniBoss", "Prefabs/Effects/ExplosionMiniBoss"},
            {"knifeRare1Icon", icons(knifeKeys(1), "")},
            {"knifeRare2Icon", icons(knifeKeys(2), "")},
            {"knifeRare3Icon", icons(knifeKeys(3), "")},
            {"gloveIcon", icons(gloveKeys(), "Glove_")},
            {"hitEffect", "Prefabs/Effects/HitEffect"},
            {"hitKeyEffect", "Prefabs/Effects/HitKeyEffect"},
            {"gasBoxExplosion", "Prefabs/Effects/GasBoxExplosion"},
            {"explosionTNT", "Prefabs/Effects/ExplosionTNT"},
            {"explosionBoss", "Prefabs/Effects/ExplosionBoss"},
            {"gloveBullet", "Prefabs/Weapons/GloveBullet"},
            {"gloveHitEffect", "Prefabs/Effects/GloveHitEffect"},
            {"gloveEnemyEffect", "Prefabs/Effects/GloveEnemyEffect"},
            {"TNTBullet", "Prefabs/Weapons/TNTBullet"},
            {"soulObject", "Prefabs/Effects/Soul"},
            {"faceDefaultMaterial", {"Materials/Face_0", "Materials/Face_1", "Materials/Face_2"}},
            {"small_Enemy", small},
            {"big_Enemy", big},
            {"skyBoxTheme", {"Materials/Sky_0", "Materials/Sky_1", "Materials/Sky_2", "Materials/Sky_3"}}};
}

Node persistentState() {
    Node n("PersistentState");
    n.comp("PersistentState");
    return n;
}

Node services() {
    Node n("ServiceController");
    n.comp("ServiceController");
    return n;
}
Node bridge() {
    Node n("BridgeController");
    n.comp("BridgeController");
    return n;
}

Node soundController() {
    Node s("SoundController");
    s.comp("SoundController");
    Node groups("Sources");  // first child: one group per sound, named like its key
    const char* effects[] = {"Button", "Coin", "CoinFly", "Collect", "ConfettiExplosion", "MoveBoneDone", "Receive", "UnlockCity",
                             "UpgradeHouse", "Win", "RollingDot", "RollingClaim", "Lose", "Shoot", "EnemyDead", "Hit", "Bomb",
                             "HeadShot", "GloveHit", "Slap", "GhostSmile", "WomenShriek", "WomenShriekLong", "Smoke"};
    for (const char* e : effects) {
        Node g(e);
        g.comp("AudioSource", {{"clip", std::string("Sounds/") + e}, {"playOnAwake", false}});
        groups.add(g);
    }
    for (const char* m : {"BGCity", "InGame"}) {
        Node g(m);
        g.comp("AudioSource", {{"clip", std::string("Sounds/") + m}, {"loop", true}, {"playOnAwake", false}});
        groups.add(g);
    }
    s.add(groups);
    return s;
}

// The camera rig: the follow node the level code moves, the gameplay camera with the hand,
// and the prank scenes' camera beside it.
Node cameraRig() {
    Node rig("CamFollowPos");
    rig.pos(0, 9, 0);
    Node cam("CameraInGame");
    cam.tag("MainCamera");
    cam.comp("Camera", {{"fieldOfView", 75}, {"nearClip", 0.3}, {"farClip", 1200}, {"cullingMask", 0xFFFFFFFF & ~(1u << kLayerUi)}});
    cam.comp("Skybox", {{"topColor", "#2f6fb0"}, {"horizonColor", "#8fc8f0"}, {"bottomColor", "#6a7a5a"}});
    cam.add(Node::nest("Prefabs/Player/Hand", "Hand"));
    rig.add(cam);
    Node ads("CameraAds");
    ads.active(false).pos(-14, -1, 8).rot(5, 35, 0);
    ads.comp("Camera", {{"fieldOfView", 65}, {"nearClip", 0.3}, {"farClip", 600}, {"cullingMask", 0xFFFFFFFF & ~(1u << kLayerUi)}});
    rig.add(ads);
    return rig;
}

Json gameplayScene(Output& out) {
    const std::string hand = "/CamFollowPos/CameraInGame/Hand/Arm/Forearm/Palm";
    // panels as prefabs, one per panel
    auto put = [&](const Node& n) {
        out.json("Prefabs/UI/" + n.json()["name"].get<std::string>() + ".json", n.json());
        return Node::nest("Prefabs/UI/" + n.json()["name"].get<std::string>());
    };
    Node canvas("Canvas");
    canvas.layer(kLayerUi);
    canvas.comp("Canvas", {{"sortingOrder", 0}});
    canvas.comp("CanvasScaler", {{"uiScaleMode", 1}, {"referenceResolution", Json::array({1080, 1920})}, {"matchWidthOrHeight", 0}});
    canvas.comp("RectTransform");
    canvas.add(put(blackCover("BlackBG", true)));
    canvas.add(put(menuPanel()));
    canvas.add(put(inGamePanel()));
    canvas.add(put(winPanel()));
    canvas.add(put(losePanel()));
    canvas.add(put(continuePanel()));
    canvas.add(put(newWeaponPanel()));
    canvas.add(put(shootBossPanel()));
    canvas.add(put(skinPanel()));
    canvas.add(put(settingPanel()));
    Node troll = full("TrollPanels");
    for (int s = 1; s <= 3; ++s) {
        std::string c = "AnimAdsTroll_" + std::to_string(s) + "_Controller";
        int options = s == 2 ? 5 : 4;
        troll.add(optionPanel("Troll" + std::to_string(s) + "_Turn1", c, options));
        troll.add(optionPanel("Troll" + std::to_string(s) + "_Turn2", c, options));
    }
    troll.add(optionPanel("Troll4_Options", "AnimAdsTroll_4_Controller", 6));
    troll.add(rpsPanels("AnimAdsTroll_4_Controller"));
    canvas.add(troll);
    Node counters = full("Counters");
    counters.add(coinCounter("Coins", {1, 1}, {-200, -80}));
    counters.add(keyCounter("Keys", {0, 1}, {170, -80}));
    canvas.add(counters);
    canvas.add(put(notice()));
    canvas.add(put(blackCover("BlackBGFadeAds", false)));
    canvas.add(put(loadingPanel(false)));
    canvas.add(put(blocker("NotRaycast")));
    canvas.add(put(blocker("NotRaycastUnlockDino")));
    canvas.add(put(blocker("NotRaycastShop")));

    Json nodes = Json::array();
    nodes.push_back(persistentState().json());
    Node save("SaveGame");
    save.comp("SaveGame");
    nodes.push_back(save.json());
    Node numbers("NumberListController");
    numbers.comp("NumberListController");
    nodes.push_back(numbers.json());
    Node templates("TemplateList");
    templates.comp("TemplateList", templateList());
    nodes.push_back(templates.json());
    nodes.push_back(soundController().json());

    Node light("Sun");
    light.rot(50, -30, 0).comp("Light", {{"color", "#fff4e0"}, {"intensity", 1.0}, {"shadows", true}});
    nodes.push_back(light.json());
    nodes.push_back(cameraRig().json());
    nodes.push_back(Node("MapPos").json());
    nodes.push_back(pool("EffectPool", {{"BloodHitExplosion", 6}, {"HeadShotEffect", 6}}).json());
    nodes.push_back(pool("EffectGameplayPool", {{"EffectUpgrade", 3}, {"HitEffect", 4}}).json());
    nodes.push_back(canvas.json());

    Node ui("UIController");
    ui.comp("UIController", {{"menuPanel", "/Canvas/MenuPanel"},
                             {"inGamePanel", "/Canvas/InGamePanel"},
                             {"winPanel", "/Canvas/WinPanel"},
                             {"losePanel", "/Canvas/LosePanel"},
                             {"continuePanel", "/Canvas/ContinuePanel"},
                             {"blackBG", "/Canvas/BlackBG"},
                             {"noticationTextPanel", "/Canvas/NoticationTextPanel"},
                             {"noticationText", "/Canvas/NoticationTextPanel/Text"},
                             {"notRaycast", "/Canvas/NotRaycast"},
                             {"notRaycastUnlockDino", "/Canvas/NotRaycastUnlockDino"},
                             {"effectGameplayPool", "/EffectGameplayPool"},
                             {"settingPanel", "/Canvas/SettingPanel"},
                             {"loadingScenePanel", "/Canvas/LoadingScenePanel"},
                             {"canvas", {"/Canvas"}},
                             {"cameras", Json::array()},
                             {"rubyPos", {"/Canvas/Counters/Coins"}},
                             {"keyPos", {"/Canvas/Counters/Keys"}}});
    nodes.push_back(ui.json());

    Node shop("ShopController");
    shop.comp("ShopController", {{"skinPanel", "/Canvas/SkinPanel"}, {"notRaycastShop", "/Canvas/NotRaycastShop"}});
    nodes.push_back(shop.json());

    // Layers the aiming cast hits: everything solid, never the walking bodies or triggers.
    uint32_t mask = (1u << kLayerDefault) | (1u << kLayerGround) | (1u << kLayerCharacter) | (1u << kLayerHazard);
    Node gc("GameplayController");
    gc.comp("GameplayController", {{"mainCam", "/CamFollowPos/CameraInGame"},
                                   {"cameraInGame", "/CamFollowPos/CameraInGame"},
                                   {"cameraAds", {"/CamFollowPos/CameraAds"}},
                                   {"weaponsPoint", hand + "/WeaponsPoint"},
                                   {"mapPos", "/MapPos"},
                                   {"camFollowPos", "/CamFollowPos"},
                                   {"blackBGFadeAds", "/Canvas/BlackBGFadeAds"},
                                   {"pointCreateKnife", hand + "/PointCreateKnife"},
                                   {"pointCreatBulletSuperWeapon", hand + "/PointCreateKnife"},
                                   {"layerMaskKnife", int(mask)},
                                   {"effectPool", "/EffectPool"},
                                   {"posInstantiateRocket", hand + "/WeaponsPoint/RocketLauncher/RocketPoint"},
                                   {"shootBossPanel", "/Canvas/ShootBossPanel"},
                                   {"newWeaponPanel", "/Canvas/NewWeaponPanel"},
                                   {"upgradePos", "/Canvas/MenuPanel/Upgrades"},
                                   {"bankPos", "/Canvas/MenuPanel/Bank"}});
    nodes.push_back(gc.json());

    for (int s = 1; s <= 4; ++s) {
        std::string name = "AnimAdsTroll_" + std::to_string(s) + "_Controller";
        Json f = {{"mainCamPers", "/CamFollowPos/CameraInGame"},
                  {"camAdsPers", "/CamFollowPos/CameraAds"},
                  {"smokeEffect", "Prefabs/Effects/SmokeEffect"},
                  {"pokeEffect", "Prefabs/Effects/PokeEffect"},
                  {"slapEffect", "Prefabs/Effects/SlapEffect"}};
        if (s < 4) {
            f["adsChooseOptionPanelTurn1"] = "/Canvas/TrollPanels/Troll" + std::to_string(s) + "_Turn1";
            f["adsChooseOptionPanelTurn2"] = "/Canvas/TrollPanels/Troll" + std::to_string(s) + "_Turn2";
        } else {
            f["adsChooseOptionPanel"] = "/Canvas/TrollPanels/Troll4_Options";
            f["danceEffect"] = "Prefabs/Effects/DanceEffect";
            f["RPS_Panel"] = "/Canvas/TrollPanels/RPS/RPS_Panel";
            f["winloseRPS_Panel"] = "/Canvas/TrollPanels/RPS/winloseRPS_Panel";
        }
        Node c(name);
        c.comp(name, f);
        nodes.push_back(c.json());
    }
    return {{"nodes", nodes}};
}

Json loadingScene(Output& out) {
    Node canvas("Canvas");
    canvas.layer(kLayerUi);
    canvas.comp("Canvas", {{"sortingOrder", 0}});
    canvas.comp("CanvasScaler", {{"uiScaleMode", 1}, {"referenceResolution", Json::array({1080, 1920})}, {"matchWidthOrHeight", 0}});
    canvas.comp("RectTransform");
    canvas.add(Node::nest("Prefabs/UI/LoadingScenePanel", "LoadingPanel").active(true));
    (void)out;
    Node cam("Main Camera");
    cam.tag("MainCamera").comp("Camera", {{"clearFlags", 1}, {"backgroundColor", "#14182a"}, {"cullingMask", 0}});
    Node loading("LoadingScene");
    loading.comp("LoadingScene", {{"loadingPanel", "/Canvas/LoadingPanel"}});
    Json nodes = Json::array({persistentState().json(), services().json(), bridge().json(), cam.json(), canvas.json(), loading.json()});
    return {{"nodes", nodes}};
}

void writeUiTextures(Output& out);

}  // namespace

#include "tools/Png.h"

namespace {
void writeUiTextures(Output& out) {
    Image coin(64, 64);
    coin.ellipse(32, 32, 30, 30, hexColor("#b8860b"));
    coin.ellipse(32, 32, 25, 25, hexColor("#ffd23c"));
    coin.rect(28, 18, 36, 46, hexColor("#b8860b"));
    out.bytes("Textures/UI/Coin.png", coin.png());
    auto key = [](const std::string& color) {
        Image k(64, 64);
        k.ellipse(20, 32, 14, 14, hexColor(color));
        k.ellipse(20, 32, 6, 6, RGBA{0, 0, 0, 0});
        k.rect(30, 29, 58, 35, hexColor(color));
        k.rect(48, 35, 52, 44, hexColor(color));
        k.rect(56, 35, 58, 42, hexColor(color));
        return k.png();
    };
    out.bytes("Textures/UI/Key.png", key("#ffd23c"));
    out.bytes("Textures/UI/KeyEmpty.png", key("#ffffff50"));
    Image lock(64, 64);
    lock.arc(32, 26, 14, 0, 180, 5, hexColor("#d0d0d0"));
    lock.rect(14, 26, 50, 56, hexColor("#d0d0d0"));
    lock.rect(30, 34, 34, 48, hexColor("#404040"));
    out.bytes("Textures/UI/Lock.png", lock.png());
    Image finger(64, 64);
    finger.rect(26, 8, 38, 40, hexColor("#f0d0b0"));
    finger.ellipse(32, 46, 16, 14, hexColor("#f0d0b0"));
    out.bytes("Textures/UI/Finger.png", finger.png());
}
}  // namespace

int main(int argc, char** argv) {
    Output out(contentRoot(argc, argv));
    writeUiTextures(out);
    out.json("Scenes/Gameplay.json", gameplayScene(out));
    out.json("Scenes/LoadingScene.json", loadingScene(out));
    out.json("Scenes/BuildOrder.json", Json::array({"LoadingScene", "Gameplay"}));
    // Buttons of the prank scenes know the trigger "Disabled" (they fade out when pressed).
    out.json("Animations/UI/Button.controller.json",
             {{"defaultState", "Normal"},
              {"parameters", Json::array({{{"name", "Disabled"}, {"type", "Trigger"}}})},
              {"states", Json::array({{{"name", "Normal"}, {"clip", "Animations/UI/ButtonNormal"}},
                                      {{"name", "Disabled"}, {"clip", "Animations/UI/ButtonDisabled"}}})},
              {"transitions", Json::array({{{"from", "Any"}, {"to", "Disabled"},
                                            {"conditions", Json::array({{{"parameter", "Disabled"}, {"mode", "If"}}})},
                                            {"duration", 0}}})}});
    out.json("Animations/UI/ButtonNormal.json",
             {{"name", "ButtonNormal"}, {"wrapMode", "Loop"}, {"tracks", Json::array({{{"path", ""}, {"scale", {{0, 1, 1, 1}, {0.6, 1.05, 1.05, 1}, {1.2, 1, 1, 1}}}}})}});
    out.json("Animations/UI/ButtonDisabled.json",
             {{"name", "ButtonDisabled"}, {"tracks", Json::array({{{"path", ""}, {"scale", {{0, 1, 1, 1}, {0.3, 0, 0, 1}}}}})}});
    return out.finish("tool_gen_scenes");
}

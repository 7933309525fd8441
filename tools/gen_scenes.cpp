// Writes the two scenes (content/Scenes/LoadingScene.json, Gameplay.json, BuildOrder.json),
// the UI panels they nest (content/Prefabs/UI, one prefab per panel), the UI sprites
// (content/Textures/UI) and the UI button clips (content/Animations/UI).
//
//   tool_gen_scenes [content-dir]
//
// Every panel is built to the child positions the game code reads; the comments beside the
// `add` calls name them. Buttons call operations by name (Button "onClick"); an operation
// that takes an argument is bound once per value, under the names listed in
// content/Scenes/README.md.
#include "tools/SceneWriter.h"

using namespace gen;
using namespace gen::ui;

namespace {

const std::string GC = "/GameplayController";
const std::string UIC = "/UIController";
const std::string SHOP = "/ShopController";
const std::string FACES = "/FaceCustomController";

// Palette: bright and saturated over a deep blue, as mobile games are.
const char* kPanel = "#2b3a67";
const char* kPanelDark = "#1d2748";
const char* kTrack = "#0f1630c0";
const char* kGreen = "#34c759";
const char* kOrange = "#ff9f1c";
const char* kBlue = "#3a86ff";
const char* kRed = "#ff4d5a";
const char* kPurple = "#9b5de5";
const char* kGold = "#ffd23c";
const char* kGrey = "#8a93a8";

Json calls(std::initializer_list<Json> c) {
    Json a = Json::array();
    for (auto& e : c) a.push_back(e);
    return a;
}

// Shooting is off while a popup covers the level and back on when the last one closes,
// however it closes; the level controller reads taps only while `isCanShoot` is set.
void blocksShooting(Node& panel) { panel.comp("ShootingBlocker", Json::object()); }
void allowsShooting(Node& panel) { panel.comp("EnabledObjectEvents", {{"onStart", calls({call(GC, "IsCanShoot")})}}); }
// The button that backs out of its popup: Esc (or a pad's back button) presses it.
Node back(Node b) {
    b.comp("BackButton", Json::object());
    return b;
}
Json closeCalls(const std::string& method) {
    return calls({call(UIC, "buttonMusic"), call(GC, method), call(GC, "IsCanShoot")});
}
// A button press: the hub's feedback, then the operation.
Json press(const std::string& target, const std::string& method) {
    return calls({call(UIC, "buttonMusic"), call(target, method)});
}

Node pulse(Node n, double to = 1.08, double time = 0.6) {
    n.comp("TweenScaleToNoneReset", {{"valueFrom", arr(1, 1, 1)},
                                     {"valueTo", arr(to, to, 1)},
                                     {"tweenTime", time},
                                     {"loopType", "PingPong"},
                                     {"easeType", "InOutSine"}});
    return n;
}

Node icon(const std::string& name, const std::string& texture, V2 pos, V2 size, const std::string& color = "#ffffff") {
    Node n = at(name, pos, size);
    sprite(n, texture, color);
    return n;
}

// A bar: the track on the node, child 0 the fill.
Node bar(const std::string& name, V2 pos, V2 size, const std::string& color) {
    Node b = at(name, pos, size);
    rounded(b, size, kTrack, size.second / 2);
    Node fill = full("Fill", 6);
    filled(fill, color, 0, sprites().rounded({size.first - 12, size.second - 12}, (size.second - 12) / 2, false));
    b.add(fill);
    return b;
}

// ---- menu ------------------------------------------------------------------------------------

// The campaign row: nodes at even indexes, connectors between. Each node has three faces
// (ordinary, gift, boss), each with child 1 the current-level mark and child 2 the
// completed mark; the ordinary face's child 0 and child 1 -> child 0 are its number texts.
Node campaignRow() {
    Node row = at("Row", {0, 0}, {1000, 150});
    row.comp("HorizontalLayoutGroup", {{"spacing", 6}, {"childAlignment", 4}});
    const double node = 104;
    for (int j = 0; j < 7; ++j) {
        if (j > 0) {
            Node c = at("Connector_" + std::to_string(j), {0, 0}, {34, 14});
            rounded(c, {34, 14}, "#ffffffb0", 7);
            row.add(c);
        }
        Node n = at("Level_" + std::to_string(j), {0, 0}, {node, node});
        const char* faces[3] = {"Normal", "Gift", "Boss"};
        const char* colors[3] = {kBlue, kOrange, kRed};
        for (int f = 0; f < 3; ++f) {
            Node face = full(faces[f]);
            sprite(face, "Textures/UI/Circle", colors[f]);
            face.active(f == 0);
            if (f == 0)
                face.add(text("Number", std::to_string(j + 1), {0, 0}, {node, node}, 50));
            else
                face.add(icon(f == 1 ? "Gift" : "Skull", f == 1 ? "Textures/UI/Gift" : "Textures/UI/Skull", {0, 0},
                              {70, 70}));
            Node current = full("Current", -10);  // a ring around the node, with the number in gold
            current.active(false);
            sprite(current, "Textures/UI/Ring", kGold);
            if (f == 0) current.add(text("Number", std::to_string(j + 1), {0, 0}, {node, node}, 54, kGold));
            face.add(current);
            Node done = at("Done", {34, -34}, {50, 50});
            done.active(false);
            sprite(done, "Textures/UI/Check", kGreen);
            face.add(done);
            n.add(face);
        }
        row.add(n);
    }
    return row;
}

// An upgrade card group: child 0 the card (children as the upgrade code reads them), child 1
// the spot where the upgrade effect shows, child 2 the pooled effects named "EffectUpgrade".
Node upgradeCard(const std::string& name, V2 pos, const std::string& title, const std::string& iconTexture,
                 const std::string& method) {
    const V2 size{460, 430};
    Node group = at(name, pos, size);
    Node card = at("Card", {0, 0}, size);
    rounded(card, size, "#1d2748e8", 44, true);  // a press between its buttons is still the card's, not a throw
    card.add(text("Title", title, {0, 170}, {420, 70}, 44, kGold));  // 0
    card.add(icon("Icon", iconTexture, {0, 78}, {120, 120}));        // 1
    Node lvl = at("Level", {0, -30}, {420, 70});                     // 2
    Node badge = at("Text", {-165, 0}, {84, 84});                    // 2 -> 0 the level
    sprite(badge, "Textures/UI/Circle", kBlue);
    badge.comp("Text", {{"text", "1"},
                        {"fontSize", 44},
                        {"alignment", 4},
                        {"bold", true},
                        {"color", "#ffffff"},
                        {"raycastTarget", false}});
    lvl.add(badge);
    lvl.add(bar("Bar", {45, 0}, {300, 40}, kGreen));  // 2 -> 1 -> 0 the fill
    card.add(lvl);
    Node coin = button("CoinButton", {-105, -140}, {200, 100}, kGreen, "", press(GC, method));  // 3
    coin.add(text("Text", "250", {22, 6}, {130, 80}, 46));                                      // 3 -> 0 the price
    coin.add(icon("Coin", "Textures/UI/Coin", {-62, 6}, {52, 52}));
    card.add(coin);
    Node noCoin = button("NoCoinButton", {-105, -140}, {200, 100}, kGrey, "", calls({call(UIC, "buttonMusic")}));  // 4
    noCoin.add(text("Text", "250", {22, 6}, {130, 80}, 46, "#dde2ee"));
    noCoin.add(icon("Coin", "Textures/UI/Coin", {-62, 6}, {52, 52}, "#ffffffa0"));
    noCoin.active(false);
    card.add(noCoin);
    Node ad = button("AdButton", {105, -140}, {200, 100}, kOrange, "", press(GC, method + "Free"));  // 5
    ad.add(icon("Video", "Textures/UI/Video", {-62, 6}, {50, 50}));
    ad.add(text("Text", "FREE", {30, 6}, {130, 80}, 38));
    card.add(ad);
    Node max = text("Max", "MAX", {0, -140}, {400, 100}, 64, kGold);  // 6
    max.active(false);
    card.add(max);
    group.add(card);
    group.add(at("EffectPoint", {0, 78}, {10, 10}));
    Node pool = at("EffectUpgrade", {0, 0}, {10, 10});  // setEffect finds the group by name
    // UI effects: world particles do not show on a screen canvas. A golden ring swells and
    // fades over the card's icon, then hides itself and is free again.
    for (int i = 0; i < 3; ++i) {
        Node fx = at("Effect_" + std::to_string(i), {0, 0}, {260, 260});
        fx.active(false);
        sprite(fx, "Textures/UI/Circle", "#ffe040");
        fx.comp("TweenScaleTo", {{"valueFrom", arr(0.2, 0.2, 1)},
                                 {"valueTo", arr(1.8, 1.8, 1)},
                                 {"tweenTime", 0.5},
                                 {"easeType", "OutQuad"}});
        fx.comp("TweenAlphaTo", {{"valueFrom", 0.9}, {"valueTo", 0}, {"tweenTime", 0.5}, {"hideOnComplete", true}});
        pool.add(fx);
    }
    group.add(pool);
    return group;
}

// The bank widget: child 0 the pulsing button, its child 2 the progress (child 0 the fill,
// child 1 the text).
Node bankWidget() {
    Node bank = at("Bank", {170, 260}, {300, 230}, {0, 0.5});
    Node widget = at("Widget", {0, 0}, {300, 230});
    rounded(widget, {300, 230}, "#1d2748e8", 40, true);
    widget.comp("Button", {{"onClick", press(GC, "openEarnBank")}, {"transition", 2}, {"pressedScale", 0.94}});
    widget.comp("TweenScaleToNoneReset",
                {{"valueFrom", arr(1, 1, 1)},
                 {"valueTo", arr(1.08, 1.08, 1)},
                 {"tweenTime", 0.6},
                 {"loopType", "PingPong"},
                 {"easeType", "InOutSine"}},
                false);
    widget.add(text("Title", "BANK", {0, 78}, {260, 60}, 44, kGold));
    widget.add(icon("Icon", "Textures/UI/Piggy", {0, 8}, {96, 96}));
    Node progress = bar("Progress", {0, -70}, {260, 52}, kOrange);
    progress.add(text("Text", "0/5000", {0, 0}, {250, 50}, 30));
    widget.add(progress);
    bank.add(widget);
    return bank;
}

Node menuPanel() {
    // Hidden at first: the level build shows it, and showing it is what lets taps through.
    Node p = screen("MenuPanel");
    allowsShooting(p);
    Node top = rect("Top", {0.5, 1}, {0.5, 1}, {0, -300}, {1000, 200});  // 0
    top.add(text("Title", "THROWLINE", {0, 6}, {1000, 170}, 124, "#1d2748"));
    top.add(text("Title", "THROWLINE", {0, 14}, {1000, 170}, 124, "#ffffff"));
    p.add(top);
    Node campaign = rect("Campaign", {0.5, 1}, {0.5, 1}, {0, -480}, {1040, 170});  // 1
    rounded(campaign, {1040, 170}, "#1d274890", 60);
    campaign.add(campaignRow());  // 1 -> 0 the row
    p.add(campaign);
    Node upgrades = rect("Upgrades", {0.5, 0}, {0.5, 0}, {0, 330}, {1000, 440});  // 2 upgradePos
    upgrades.add(upgradeCard("KnifeUpgrade", {-250, 0}, "DAMAGE", "Textures/UI/KnifeIcon", "upgradeLevelKnifeDamage"));
    upgrades.add(upgradeCard("CoinUpgrade", {250, 0}, "COIN BONUS", "Textures/UI/Coin", "upgradeLevelCoinBonus"));
    p.add(upgrades);
    p.add(bankWidget());  // 3 bankPos
    // below the enemies of the first stand point, above the upgrade cards
    Node hint = pulse(text("TapToPlay", "TAP TO PLAY", {0, -290}, {900, 130}, 84, "#ffffff"), 1.1, 0.7);
    p.add(hint);
    Node shop = button("ShopButton", {-170, 260}, {240, 200}, kPurple, "", press(UIC, "openShop"));
    shop.json()["components"][0]["fields"]["anchorMin"] = v2({1, 0.5});
    shop.json()["components"][0]["fields"]["anchorMax"] = v2({1, 0.5});
    shop.add(icon("Icon", "Textures/UI/KnifeIcon", {0, 24}, {100, 100}));
    shop.add(text("Label", "SHOP", {0, -58}, {220, 60}, 44));
    p.add(shop);
    Node faces = button("FacesButton", {-170, 30}, {240, 200}, kOrange, "", press(UIC, "openFaceCustom"));
    faces.json()["components"][0]["fields"]["anchorMin"] = v2({1, 0.5});
    faces.json()["components"][0]["fields"]["anchorMax"] = v2({1, 0.5});
    faces.add(icon("Icon", "Textures/Faces/Face_0", {0, 24}, {110, 110}));
    faces.add(text("Label", "FACES", {0, -58}, {220, 60}, 44));
    p.add(faces);
    Node settings = button("SettingsButton", {90, -200}, {120, 120}, kBlue, "", press(UIC, "openSetting"));
    settings.json()["components"][0]["fields"]["anchorMin"] = v2({0, 1});
    settings.json()["components"][0]["fields"]["anchorMax"] = v2({0, 1});
    settings.add(icon("Icon", "Textures/UI/Gear", {0, 4}, {80, 80}));
    p.add(settings);
    return p;
}

// ---- in game ---------------------------------------------------------------------------------

Node inGamePanel() {
    Node p = screen("InGamePanel");
    allowsShooting(p);
    Node top = rect("Top", {0.5, 1}, {0.5, 1}, {0, -190}, {900, 120});  // 0
    Node progress = bar("Progress", {40, 0}, {700, 56}, kGreen);        // 0 -> 0, fill at child 0
    Node label = at("Level", {-390, 0}, {120, 120});                    // 0 -> 0 -> 1
    sprite(label, "Textures/UI/Circle", kBlue);
    label.add(text("Text", "1", {0, 0}, {110, 100}, 56));  // 0 -> 0 -> 1 -> 0
    progress.add(label);
    top.add(progress);
    p.add(top);
    Node hint = full("HowToPlay");  // 1 the how-to-play hint
    hint.active(false);
    hint.add(text("Text", "TAP TO THROW!", {0, -260}, {900, 130}, 84, kGold));
    Node finger = icon("Finger", "Textures/UI/Finger", {40, -470}, {200, 200});
    finger.comp(
        "TweenScaleToNoneReset",
        {{"valueFrom", arr(1, 1, 1)}, {"valueTo", arr(0.85, 0.85, 1)}, {"tweenTime", 0.45}, {"loopType", "PingPong"}});
    hint.add(finger);
    p.add(hint);
    // under the progress bar's level badge, clear of the key counter
    Node pause = button("PauseButton", {90, -330}, {110, 110}, kBlue, "II",
                        calls({call(UIC, "buttonMusic"), call(UIC, "openPause")}), 52);
    pause.json()["components"][0]["fields"]["anchorMin"] = v2({0, 1});
    pause.json()["components"][0]["fields"]["anchorMax"] = v2({0, 1});
    p.add(pause);
    return p;
}

// ---- level end ---------------------------------------------------------------------------------

Node winPanel() {
    Node p = modal("WinPanel", "#0a0f2470");
    const V2 size{980, 1340};
    Node body = popup("Body", size);                                // 0
    body.add(ribbon("LEVEL COMPLETE!", 860, size.second, kGreen));  // 0 -> 0
    Node gift = at("GiftBar", {0, 440}, {820, 130});                // 0 -> 1
    Node giftBar = bar("Bar", {40, -10}, {700, 64}, kOrange);       // 0 -> 1 -> 0: 0 fill, 1 text
    giftBar.add(text("Percent", "0%", {0, 0}, {300, 60}, 40));
    gift.add(giftBar);
    gift.add(icon("Gift", "Textures/UI/Gift", {-380, -10}, {110, 110}));
    gift.add(text("Caption", "NEW KNIFE", {40, 50}, {600, 50}, 34, "#c8d2f0"));
    body.add(gift);
    Node result = at("Result", {0, 20}, {900, 640});                               // 0 -> 2
    Node kills = at("Kills", {0, 230}, {800, 100});                                // 0 -> 2 -> 0
    kills.add(text("Value", "x0", {130, 0}, {300, 100}, 68, "#ffffff", true, 3));  // 0 -> 2 -> 0 -> 0
    kills.add(icon("Skull", "Textures/UI/Skull", {-70, 0}, {90, 90}));
    result.add(kills);
    Node coins = at("Coins", {0, 110}, {800, 110});                            // 0 -> 2 -> 1
    coins.add(text("Value", "+0", {150, 0}, {340, 110}, 76, kGold, true, 3));  // 0 -> 2 -> 1 -> 0
    coins.add(icon("Coin", "Textures/UI/Coin", {-70, 0}, {96, 96}));
    result.add(coins);
    // The multiplier strip. The arrow's signed distance from the strip's centre picks the
    // zone; zone edges lie at +-80, +-180, +-260 and +-350 canvas units (100 units to one
    // of the game's strip units).
    Node strip = at("Multiplier", {0, -110}, {760, 170});  // 0 -> 2 -> 2
    Node zones = at("Zones", {0, 20}, {700, 90});          // 0 -> 2 -> 2 -> 0, one child per zone
    const double edges[8] = {-350, -260, -180, -80, 80, 180, 260, 350};
    const int mult[7] = {2, 3, 4, 5, 4, 3, 2};
    const char* zoneColors[7] = {kBlue, kPurple, kOrange, kRed, kOrange, kPurple, kBlue};
    for (int z = 0; z < 7; ++z) {
        double w = edges[z + 1] - edges[z], cx = (edges[z] + edges[z + 1]) / 2;
        Node zone = at("Zone_" + std::to_string(z), {cx, 0}, {w - 4, 90});
        rounded(zone, {w - 4, 90}, zoneColors[z], 14);
        Node glow = full("Glow", -6);  // child 0: hidden as the arrow leaves the zone
        rounded(glow, {w + 8, 102}, "#ffffff50", 18);
        zone.add(glow);
        zone.add(text("Text", "x" + std::to_string(mult[z]), {0, 0}, {w, 80}, w < 95 ? 38 : 46));
        zones.add(zone);
    }
    strip.add(zones);
    strip.add(icon("Arrow", "Textures/UI/ArrowDown", {0, 95}, {64, 64}, "#ffffff"));  // 0 -> 2 -> 2 -> 1
    Node ends = at("Ends", {0, 95}, {700, 10});                                       // 0 -> 2 -> 2 -> 2
    ends.add(at("Left", {-340, 0}, {10, 10}));
    ends.add(at("Right", {340, 0}, {10, 10}));
    strip.add(ends);
    result.add(strip);
    body.add(result);
    Node buttons = at("Buttons", {0, -450}, {900, 330});                                          // 0 -> 3
    Node claim = button("Claim", {0, 70}, {640, 160}, kGreen, "", press(GC, "earnPlusCoinEnd"));  // 0 -> 3 -> 0
    Node claimLabel = at("Label", {30, 6}, {520, 140});
    claimLabel.add(text("Text", "+0", {0, 0}, {520, 140}, 70));  // 0 -> 3 -> 0 -> 0 -> 0
    claim.add(claimLabel);
    claim.add(icon("Video", "Textures/UI/Video", {-240, 6}, {80, 80}));
    buttons.add(pulse(claim, 1.05, 0.5));
    Node next = plainButton("NoThanks", {0, -90}, {460, 100}, press(GC, "nextLevel"));  // 0 -> 3 -> 1
    next.add(text("Label", "No, thanks", {0, 0}, {440, 90}, 46, "#c8d2f0"));
    next.active(false);
    buttons.add(next);
    body.add(buttons);
    // Saves the screen to the player's Pictures folder with a share text on the clipboard.
    Node shareWin = button("Share", {380, -610}, {180, 90}, kBlue, "SHARE", press(UIC, "shareGame"), 34);  // 0 -> 4
    body.add(shareWin);
    p.add(body);
    return p;
}

Node losePanel() {
    Node p = modal("LosePanel");
    const V2 size{940, 980};
    Node body = popup("Body", size);                                         // 0
    Node level = at("Level", {0, 250}, {900, 110});                          // 0 -> 0
    level.add(text("Text", "1", {165, 0}, {300, 110}, 76, kGold, true, 3));  // 0 -> 0 -> 0 the level
    level.add(text("Caption", "LEVEL", {-160, 0}, {300, 110}, 64, "#c8d2f0", true, 5));
    body.add(level);
    body.add(ribbon("LEVEL FAILED", 820, size.second, kRed));
    body.add(icon("Skull", "Textures/UI/Skull", {0, 60}, {220, 220}, "#ffffffd0"));
    body.add(pulse(button("Replay", {0, -250}, {580, 160}, kBlue, "TRY AGAIN", press(GC, "replay"), 64), 1.04, 0.6));
    p.add(body);
    return p;
}

Node continuePanel() {
    Node p = modal("ContinuePanel");
    const V2 size{940, 1040};
    Node body = popup("Body", size);                                        // 0
    body.add(ribbon("CONTINUE?", 760, size.second, kOrange));               // 0 -> 0
    Node count = text("Countdown", "6", {0, 140}, {420, 300}, 230, kGold);  // 0 -> 1 the countdown
    count.add(icon("Ring", "Textures/UI/Ring", {0, 0}, {300, 300}, "#ffffff40"));
    body.add(count);
    Node buttons = at("Buttons", {0, -270}, {900, 380});                                          // 0 -> 2
    Node cont = button("Continue", {0, 90}, {620, 160}, kGreen, "", press(GC, "clickContinue"));  // 0 -> 2 -> 0
    cont.add(icon("Video", "Textures/UI/Video", {-220, 6}, {80, 80}));
    cont.add(text("Label", "CONTINUE", {40, 6}, {440, 140}, 64));
    buttons.add(pulse(cont, 1.05, 0.5));
    Node skip = plainButton("Skip", {0, -90}, {460, 100}, press(GC, "lose"));  // 0 -> 2 -> 1 the skip control
    skip.add(text("Label", "No, thanks", {0, 0}, {440, 90}, 46, "#c8d2f0"));
    skip.active(false);
    buttons.add(skip);
    body.add(buttons);
    p.add(body);
    return p;
}

Node newWeaponPanel() {
    Node p = modal("NewWeaponPanel");
    const V2 size{940, 1140};
    Node body = popup("Body", size);                            // 0
    body.add(ribbon("NEW KNIFE!", 760, size.second, kPurple));  // 0 -> 0
    Node pics = at("Picture", {0, 110}, {520, 520});            // 0 -> 1
    sprite(pics, "Textures/UI/Shine", "#ffd23c50");
    Node holder = full("Knives");  // 0 -> 1 -> 0: one picture per knife key
    for (auto& key : allKnifeKeys()) {
        Node k = full(key, 60);
        sprite(k, "Textures/Icons/" + key);
        k.active(key == "Knife_Rare1_0");
        holder.add(k);
    }
    pics.add(holder);
    body.add(pics);
    Node buttons = at("Buttons", {0, -370}, {900, 330});                                      // 0 -> 2
    Node get = button("Get", {0, 70}, {600, 160}, kGreen, "", press(GC, "earnProcessGift"));  // 0 -> 2 -> 0
    get.add(icon("Video", "Textures/UI/Video", {-200, 6}, {80, 80}));
    get.add(text("Label", "GET IT", {40, 6}, {400, 140}, 64));
    buttons.add(pulse(get, 1.05, 0.5));
    Node skip =
        back(plainButton("Skip", {0, -90}, {460, 100}, press(GC, "skipNewWeapon")));  // 0 -> 2 -> 1 the second button
    skip.add(text("Label", "No, thanks", {0, 0}, {440, 90}, 46, "#c8d2f0"));
    skip.active(false);
    buttons.add(skip);
    body.add(buttons);
    p.add(body);
    return p;
}

// The super-weapon offer: child 0 -> child 1 the three items (glove, TNT, headshot), each
// with its highlight at child 3; child 0 -> child 2 the advertisement button.
Node superWeaponPanel() {
    Node p = modal("SuperWeaponPanel");
    blocksShooting(p);
    const V2 size{960, 1100};
    Node body = popup("Body", size);                           // 0
    body.add(ribbon("SUPER WEAPON", 800, size.second, kRed));  // 0 -> 0
    Node items = at("Items", {0, 120}, {900, 420});            // 0 -> 1
    const char* names[3] = {"Glove", "TNT", "HeadShot"};
    const char* labels[3] = {"GLOVE", "TNT", "HEADSHOT"};
    const char* icons[3] = {"Textures/UI/GloveIcon", "Textures/UI/TNTIcon", "Textures/UI/Crosshair"};
    for (int i = 0; i < 3; ++i) {
        Node item = at(names[i], {-290.0 + 290 * i, 0}, {270, 380});
        rounded(item, {270, 380}, kPanelDark, 36);  // the item's frame
        Node frame = full("Frame", 8);              // 0
        rounded(frame, {254, 364}, "#3a4a80", 30);
        item.add(frame);
        item.add(icon("Icon", icons[i], {0, 40}, {190, 190}));               // 1
        item.add(text("Name", labels[i], {0, -130}, {250, 70}, 40, kGold));  // 2
        Node highlight = full("Highlight", -10);                             // 3 the roulette's highlight
        rounded(highlight, {290, 400}, "#ffd23c70", 44);
        highlight.active(false);
        item.add(highlight);
        items.add(item);
    }
    body.add(items);
    Node ad = button("Watch", {0, -250}, {620, 160}, kGreen, "", press(GC, "watchGetSuperWeapon"));  // 0 -> 2
    ad.add(icon("Video", "Textures/UI/Video", {-220, 6}, {80, 80}));
    ad.add(text("Label", "TRY IT!", {40, 6}, {440, 140}, 64));
    body.add(pulse(ad, 1.05, 0.5));
    Node no = back(plainButton("NoThanks", {0, -420}, {460, 100}, closeCalls("noThanksGetSuperWeapon")));  // 0 -> 3
    no.add(text("Label", "No, thanks", {0, 0}, {440, 90}, 46, "#c8d2f0"));
    body.add(no);
    p.add(body);
    return p;
}

// The bank payout: child 0 -> child 1 -> child 2 the amount; child 0 -> child 2 the four
// payout groups (group 1: child 0 the second advertisement, child 1 the first one over it).
Node bankEarnPanel() {
    Node p = modal("BankEarnPanel");
    blocksShooting(p);
    const V2 size{940, 1000};
    Node body = popup("Body", size);                                                // 0
    body.add(ribbon("PIGGY BANK", 760, size.second, kOrange));                      // 0 -> 0
    Node info = at("Info", {0, 150}, {860, 360});                                   // 0 -> 1
    info.add(icon("Piggy", "Textures/UI/Piggy", {0, 60}, {220, 220}));              // 0 -> 1 -> 0
    info.add(text("Caption", "Your savings", {0, -90}, {800, 60}, 40, "#c8d2f0"));  // 0 -> 1 -> 1
    info.add(text("Amount", "+0", {0, -160}, {800, 100}, 84, kGold));               // 0 -> 1 -> 2
    body.add(info);
    Node groups = at("Groups", {0, -230}, {900, 200});  // 0 -> 2
    auto adButton = [&](const std::string& name, const std::string& label, const std::string& method) {
        Node b = button(name, {0, 0}, {620, 160}, kGreen, "", press(GC, method));
        b.add(icon("Video", "Textures/UI/Video", {-220, 6}, {80, 80}));
        b.add(text("Label", label, {40, 6}, {440, 140}, 60));
        return b;
    };
    Node g0 = full("Group_0");
    g0.add(adButton("Watch", "CLAIM", "earnBank10Percent"));
    groups.add(g0);
    Node g1 = full("Group_1");
    g1.add(adButton("Watch_2", "CLAIM 2/2", "earnBank30Percent_1"));  // child 0: the second advertisement
    g1.add(adButton("Watch_1", "CLAIM 1/2", "earnBank30Percent_0"));  // child 1: the first, hidden once it paid
    groups.add(g1);
    Node g2 = full("Group_2");
    g2.add(button("Claim", {0, 0}, {620, 160}, kGreen, "CLAIM", press(GC, "earnBank50Percent"), 64));
    groups.add(g2);
    Node g3 = full("Group_3");
    g3.add(button("Claim", {0, 0}, {620, 160}, kGreen, "CLAIM ALL", press(GC, "earnBank100Percent"), 64));
    groups.add(g3);
    for (int i = 0; i < 4; ++i) groups.json()["children"][size_t(i)]["active"] = i == 0;
    body.add(groups);
    body.add(back(button("Close", {400, 430}, {110, 110}, kRed, "X", closeCalls("closeEarnBank"), 60)));  // 0 -> 3
    p.add(body);
    return p;
}

Node oneTimePanel() {
    Node p = modal("OneTimePanel");
    blocksShooting(p);
    const V2 size{940, 1000};
    Node body = popup("Body", size);  // 0
    body.add(ribbon("SPECIAL OFFER", 800, size.second, kPurple));
    body.add(icon("Coins", "Textures/UI/CoinStack", {0, 140}, {280, 280}));
    body.add(text("Amount", "+400", {0, -60}, {800, 130}, 110, kGold));
    body.add(text("Caption", "Free coins, just for you!", {0, -150}, {800, 60}, 40, "#c8d2f0"));
    Node get = button("Get", {0, -280}, {620, 160}, kGreen, "", press(GC, "earnOneTimeOffer"));
    get.add(icon("Video", "Textures/UI/Video", {-220, 6}, {80, 80}));
    get.add(text("Label", "GET IT", {40, 6}, {440, 140}, 64));
    body.add(pulse(get, 1.05, 0.5));
    Node no = back(plainButton("NoThanks", {0, -430}, {460, 90}, closeCalls("noOneTimeOffer")));
    no.add(text("Label", "No, thanks", {0, 0}, {440, 80}, 44, "#c8d2f0"));
    body.add(no);
    p.add(body);
    return p;
}

// The special chest: child 0 -> child 0 -> child 1 -> child 0 the top prize's pictures (one
// per knife key); child 0 -> child 1 the chests (child 0 closed, child 1 open with child 0 ->
// child 0 the amount); child 0 -> child 2 the advertisement button, child 0 -> child 3 close.
Node specialChessPanel() {
    Node p = modal("SpecialChessPanel");
    blocksShooting(p);
    const V2 size{980, 1560};
    Node body = popup("Body", size);                      // 0
    Node top = at("Top", {0, 520}, {900, 460});           // 0 -> 0
    top.add(ribbon("SPECIAL CHEST", 800, 460, kOrange));  // 0 -> 0 -> 0
    Node prize = at("Prize", {0, -100}, {250, 250});      // 0 -> 0 -> 1
    rounded(prize, {260, 260}, kPanelDark, 36);
    Node knives = full("Knives", 24);  // 0 -> 0 -> 1 -> 0
    for (auto& key : allKnifeKeys()) {
        Node k = full(key);
        sprite(k, "Textures/Icons/" + key);
        k.active(false);
        knives.add(k);
    }
    prize.add(knives);
    top.add(prize);
    body.add(top);
    Node chests = at("Chests", {0, -120}, {900, 720});  // 0 -> 1
    for (int i = 0; i < 9; ++i) {
        V2 pos{-290.0 + 290 * (i % 3), 240.0 - 240 * (i / 3)};
        Node chest = plainButton("Chest_" + std::to_string(i), pos, {240, 230},
                                 press(GC, "earnSpecialChess_" + std::to_string(i)));
        chest.add(icon("Closed", "Textures/UI/ChestClosed", {0, 0}, {220, 200}));  // 0
        Node open = full("Open");                                                  // 1
        open.active(false);
        open.add(icon("ChestOpen", "Textures/UI/ChestOpen", {0, 10}, {220, 200}));
        Node label = at("Coin", {0, -70}, {220, 70});  // 1 -> 0 the coin label
        rounded(label, {220, 70}, "#0f1630d0", 35);
        label.add(text("Text", "0", {24, 0}, {150, 64}, 44, kGold));  // 1 -> 0 -> 0 the amount
        label.add(icon("Coin", "Textures/UI/Coin", {-70, 0}, {50, 50}));
        open.json()["children"].insert(open.json()["children"].begin(), label.json());
        chest.add(open);
        chests.add(chest);
    }
    body.add(chests);
    Node ad = button("Watch", {0, -565}, {620, 150}, kGreen, "", press(GC, "watchKeySpecialChess"));  // 0 -> 2
    ad.add(icon("Video", "Textures/UI/Video", {-220, 6}, {80, 80}));
    ad.add(text("Label", "+2 PICKS", {40, 6}, {440, 130}, 60));
    ad.active(false);
    body.add(ad);
    Node close = back(plainButton("Close", {0, -700}, {460, 90}, closeCalls("closeSpecialChess")));  // 0 -> 3
    close.add(text("Label", "No, thanks", {0, 0}, {440, 80}, 44, "#c8d2f0"));
    close.active(false);
    body.add(close);
    p.add(body);
    return p;
}

// The shop: child 0 -> child 0 -> child 0 holds the four pages; child 0 -> child 3 the four
// button groups (watch: child 0 -> child 0 its text; roll: child 0 -> child 1 its text).
Node skinPanel() {
    Node p = modal("SkinPanel");
    blocksShooting(p);
    const V2 size{1040, 1600};
    Node body = popup("Body", size);
    Node scroll = at("Pages", {0, 60}, {1000, 1060});  // 0
    Node viewport = full("Viewport");                  // 0 -> 0
    const int cells[4] = {9, 9, 8, 7};
    const char* iconPrefix[4] = {"Textures/Icons/", "Textures/Icons/", "Textures/Icons/", "Textures/Icons/Glove_"};
    for (int page = 0; page < 4; ++page) {
        Node pc = full("Page_" + std::to_string(page));  // 0 -> 0 -> 0 -> page
        pc.active(page == 0);
        std::vector<std::string> keys = page < 3 ? knifeKeys(page + 1) : gloveKeys();
        for (int i = 0; i < cells[page]; ++i) {
            Node cell = at(keys[size_t(i)], {-310.0 + 310 * (i % 3), 360.0 - 330 * (i / 3)}, {290, 300});
            rounded(cell, {290, 300}, "#3a4a80", 36, true);
            cell.comp("Button", {{"onClick", press(SHOP, page < 3 ? "changeKnife" : "changeGloves")},
                                 {"transition", 2},
                                 {"pressedScale", 0.95}});
            cell.add(icon("Icon", iconPrefix[page] + keys[size_t(i)], {0, 0}, {200, 200}));  // 0
            Node lock = full("Lock", 6);                                                     // 1
            rounded(lock, {278, 288}, "#0a0f24c0", 32);
            lock.add(icon("Padlock", "Textures/UI/Lock", {0, 0}, {110, 110}));
            cell.add(lock);
            Node used = full("InUse");  // 2
            used.active(false);
            Node frame = full("Frame", -6);
            rounded(frame, {302, 312}, kGreen, 40);
            used.add(frame);
            used.add(icon("Icon", iconPrefix[page] + keys[size_t(i)], {0, 0}, {200, 200}));  // 2 -> 1
            cell.add(used);
            Node highlight = full("Highlight", -8);  // 3
            highlight.active(false);
            rounded(highlight, {306, 316}, "#ffd23c90", 40);
            cell.add(highlight);
            pc.add(cell);
        }
        viewport.add(pc);
    }
    scroll.add(viewport);
    body.add(scroll);
    Node tabs = at("Tabs", {0, 640}, {1000, 120});  // 1
    const char* tabNames[4] = {"COMMON", "RARE", "EPIC", "GLOVES"};
    const char* tabColors[4] = {kBlue, kPurple, kOrange, kGreen};
    for (int t = 0; t < 4; ++t)
        tabs.add(button("Tab_" + std::to_string(t), {-366.0 + 244 * t, 0}, {232, 110}, tabColors[t], tabNames[t],
                        press(SHOP, "showPage_" + std::to_string(t)), 34));
    body.add(tabs);
    body.add(back(button("Close", {455, 765}, {110, 110}, kRed, "X",
                         calls({call(UIC, "buttonMusic"), call(UIC, "closeShop"), call(GC, "IsCanShoot")}), 60)));  // 2
    Node groups = at("Buttons", {0, -660}, {1000, 220});                                                            // 3
    const char* watch[4] = {"watchCoinRare1", "watchCoinRare2", "watchCoinInShop", "watchCoinGloves_1"};
    const char* roll[4] = {"rollWeaponNormalByCoin", "rollWeaponRare2ByCoin", "rollWeaponRare3ByCoin",
                           "rollGloves_1_ByCoin"};
    for (int g = 0; g < 4; ++g) {
        Node group = full("Group_" + std::to_string(g));
        group.active(g == 0);
        // The first page has a third control, the roll for a rewarded ad: three narrower buttons.
        const bool adRoll = g == 0;
        const double w3 = adRoll ? 310 : 440, x3 = adRoll ? 335 : 250, shift = adRoll ? -25 : 0;
        Node w = button("Watch", {-x3, 0}, {w3, 170}, kOrange, "", press(SHOP, watch[g]));  // 3 -> g -> 0
        Node wl = at("Label", {30 + shift, 6}, {w3 - 100, 150});
        wl.add(text("Text", "+250", {0, 0}, {w3 - 100, 150}, 60));  // 0 -> 0 the coins
        w.add(wl);
        w.add(icon("Video", "Textures/UI/Video", {-w3 / 2 + 60, 6}, {80, 80}));
        group.add(w);
        Node r = button("Roll", {adRoll ? 0 : 250, 0}, {w3, 170}, kGreen, "", press(SHOP, roll[g]));  // 3 -> g -> 1
        Node rl = at("Label", {0, 6}, {w3 - 20, 150});
        rl.add(icon("Icon", "Textures/UI/Coin", {-w3 / 2 + 90, 0}, {74, 74}));
        rl.add(text("Text", "900", {40, 0}, {w3 - 140, 150}, 60));  // 0 -> 1 the price
        r.add(rl);
        group.add(r);
        if (adRoll) {
            Node a = button("RollAd", {x3, 0}, {w3, 170}, kPurple, "",
                            press(SHOP, "rollWeaponNormalByReward"));  // 3 -> 0 -> 2
            Node al = at("Label", {30 + shift, 6}, {w3 - 100, 150});
            al.add(text("Text", "ROLL", {0, 0}, {w3 - 100, 150}, 60));
            a.add(al);
            a.add(icon("Video", "Textures/UI/Video", {-w3 / 2 + 60, 6}, {80, 80}));
            group.add(a);
        }
        groups.add(group);
    }
    body.add(groups);
    p.add(body);
    return p;
}

// ---- face photos -------------------------------------------------------------------------------

// The slot list: child 0 -> child 0 -> child 0 holds two cells per slot (2k the default face,
// 2k + 1 the photo), in the shapes the face controller reads (see its header).
Node faceCustomPanel() {
    Node p = modal("FaceCustomPanel");
    blocksShooting(p);
    const V2 size{1000, 1560};
    Node body = popup("Body", size);                  // 0
    Node slots = at("Slots", {0, -30}, {960, 1300});  // 0 -> 0
    Node grid = full("Grid");                         // 0 -> 0 -> 0
    const double cell = 360;
    for (int k = 0; k < 3; ++k) {
        const std::string n = std::to_string(k);
        const double y = 430.0 - 430 * k;
        // the default face
        Node d = at("Default_" + n, {-200, y}, {cell, cell});
        rounded(d, {cell, cell}, "#3a4a80", 40, true);
        d.comp("Button", {{"onClick", press(FACES, "chooseTexture_" + std::to_string(2 * k))},
                          {"transition", 2},
                          {"pressedScale", 0.95}});
        Node dUsed = full("InUse", -8);  // 0 the default is in use
        rounded(dUsed, {cell + 16, cell + 16}, kGreen, 46);
        d.add(dUsed);
        Node dOff = full("PhotoInUse");  // 1 the photo is in use
        dOff.active(false);
        d.add(dOff);
        d.add(icon("Face", "Textures/Faces/Face_" + n, {0, 20}, {250, 250}));
        Node dLabel = text("Label", "DEFAULT", {0, -146}, {cell, 56}, 36);
        d.add(dLabel);
        grid.add(d);
        // the photo
        Node ph = at("Photo_" + n, {200, y}, {cell, cell});
        rounded(ph, {cell, cell}, "#3a4a80", 40, true);
        ph.comp("Button", {{"onClick", press(FACES, "chooseTexture_" + std::to_string(2 * k + 1))},
                           {"transition", 2},
                           {"pressedScale", 0.95}});
        Node used = full("InUse");            // 0 the photo in use
        Node usedHolder = full("Frame", -8);  // 0 -> 0
        rounded(usedHolder, {cell + 16, cell + 16}, kGreen, 46);
        Node usedImage = at("Image", {0, 20}, {250, 250});  // 0 -> 0 -> 0 the photo
        image(usedImage, "#ffffff");
        usedHolder.add(usedImage);
        used.add(usedHolder);
        used.add(text("Label", "IN USE", {0, -146}, {cell, 56}, 36));
        ph.add(used);
        Node unused = full("NotInUse");                       // 1 the photo, not in use
        Node unusedHolder = full("Frame");                    // 1 -> 0
        Node unusedImage = at("Image", {0, 36}, {220, 220});  // 1 -> 0 -> 0 the photo
        image(unusedImage, "#ffffff");
        unusedHolder.add(unusedImage);
        unused.add(unusedHolder);
        Node change = button("Change", {0, -130}, {320, 84}, kOrange, "",
                             press(FACES, "changeTextureCustomSlot_" + n));  // 1 -> 1
        change.add(text("Label", "CHANGE", {-70, 4}, {160, 70}, 32));
        Node price = at("Price", {85, 4}, {150, 70});           // 1 -> 1 -> 1
        price.add(text("Text", "200", {30, 0}, {80, 70}, 32));  // 1 -> 1 -> 1 -> 0 the price
        price.add(icon("Coin", "Textures/UI/Coin", {-30, 0}, {38, 38}));
        change.add(price);
        unused.add(change);
        unused.active(false);
        ph.add(unused);
        Node add = button("AddPhoto", {0, 0}, {cell - 40, cell - 40}, kBlue, "",
                          press(FACES, "addNewTextureCustom_" + n));  // 2
        add.add(text("Plus", "+", {0, 40}, {200, 180}, 150));
        add.add(text("Label", "ADD PHOTO", {0, -100}, {300, 60}, 38));
        ph.add(add);
        Node lock = full("Lock");  // 3
        rounded(lock, {cell, cell}, "#0a0f24d0", 40, true);
        lock.add(icon("Padlock", "Textures/UI/Lock", {0, 50}, {130, 130}));
        Node unlock = button("Unlock", {0, -110}, {260, 96}, kGreen, "", press(FACES, "unlockSlot_" + n));  // 3 -> 1
        unlock.add(text("Text", "500", {24, 4}, {150, 80}, 44));  // 3 -> 1 -> 0 the price
        unlock.add(icon("Coin", "Textures/UI/Coin", {-70, 4}, {52, 52}));
        lock.add(unlock);
        lock.active(false);
        ph.add(lock);
        grid.add(ph);
    }
    slots.add(grid);
    for (int k = 0; k < 3; ++k)
        slots.add(text("SlotNumber_" + std::to_string(k), std::to_string(k + 1), {-445, 430.0 - 430 * k}, {70, 100}, 64,
                       kGold));
    body.add(slots);
    body.add(ribbon("FACES", 700, size.second, kOrange));  // 0 -> 1
    body.add(back(button("Close", {430, 720}, {110, 110}, kRed, "X",
                         calls({call(UIC, "buttonMusic"), call(FACES, "closeFaceCustom"), call(GC, "IsCanShoot")}),
                         60)));  // 0 -> 2
    p.add(body);
    return p;
}

// Camera or gallery for the slot being edited.
Node choosePhotoPanel() {
    Node p = modal("ChoosePhotoPanel");
    const V2 size{900, 900};
    Node body = popup("Body", size);
    body.add(ribbon("NEW PHOTO", 700, size.second, kBlue));
    body.add(button("Camera", {0, 150}, {620, 160}, kGreen, "CAMERA", press(FACES, "openSnapPreview"), 64));
    body.add(button("Gallery", {0, -60}, {620, 160}, kPurple, "GALLERY", press(FACES, "openLibraryPreview"), 64));
    body.add(text("Hint", "or drop an image on the window", {0, -250}, {800, 80}, 38, "#c8d2f0", false));
    body.add(back(button("Close", {380, 400}, {110, 110}, kRed, "X", press(FACES, "closeChoosePhoto"), 60)));
    p.add(body);
    return p;
}

// The preview: child 0 the body (1 the photo, 2 the slot markers, 3 the retake / pick-again
// controls, 4 the message line), child 1 the camera view (0 the live image, 3 and 4 the front
// and back marks), child 2 the overlay.
Node previewPhotoPanel() {
    Node p = modal("PreviewPhotoPanel");
    const V2 size{1000, 1560};
    const double photoY = 170, photo = 800;
    Node body = popup("Body", size);                                            // 0
    body.add(ribbon("PREVIEW", 700, size.second, kOrange));                     // 0 -> 0
    Node shown = at("Photo", {0, photoY}, {photo, photo});                      // 0 -> 1 the pending photo
    shown.comp("RawImage", {{"color", kPanelDark}, {"raycastTarget", false}});  // white once a photo shows
    body.add(shown);
    Node markers = at("Markers", {0, 620}, {600, 70});  // 0 -> 2
    for (int k = 0; k < 3; ++k) {
        Node m = at("Slot_" + std::to_string(k), {0, 0}, {300, 64});
        rounded(m, {300, 64}, kPurple, 32);
        m.add(text("Text", "SLOT " + std::to_string(k + 1), {0, 2}, {280, 60}, 38));
        m.active(k == 0);
        markers.add(m);
    }
    body.add(markers);
    Node controls = at("Controls", {0, -410}, {900, 120});                                               // 0 -> 3
    controls.add(button("Retake", {-220, 0}, {400, 110}, kBlue, "RETAKE", press(FACES, "reSnap"), 46));  // 0
    Node pickAgain =
        button("PickAgain", {-220, 0}, {400, 110}, kBlue, "CHOOSE AGAIN", press(FACES, "reSelectLibrary"), 40);  // 1
    pickAgain.active(false);  // in the retake's place: the preview shows one of the two
    controls.add(pickAgain);
    controls.add(button("Crop", {220, 0}, {400, 110}, kPurple, "CROP", press(FACES, "showCropUI"), 46));
    body.add(controls);
    Node message = text("Message", "", {0, -290}, {900, 100}, 34, kGold, false);  // 0 -> 4
    message.active(false);
    body.add(message);
    body.add(pulse(button("Apply", {0, -600}, {560, 150}, kGreen, "APPLY", press(FACES, "applyPhoto"), 64), 1.04, 0.6));
    body.add(back(button("Close", {430, 720}, {110, 110}, kRed, "X", press(FACES, "closePreview"), 60)));
    p.add(body);
    Node cam = at("CameraView", {0, photoY}, {photo, photo});  // 1
    image(cam, "#000000", true);
    cam.active(false);
    Node live = at("Live", {0, 0}, {photo, photo});  // 1 -> 0 renderCam
    live.comp("RawImage", {{"color", "#ffffff"}, {"raycastTarget", false}});
    cam.add(live);
    Node shutter = button("Shutter", {0, -320}, {130, 130}, "#ffffff", "", press(FACES, "takePhotoFromCam"));  // 1 -> 1
    shutter.add(icon("Ring", "Textures/UI/Ring", {0, 0}, {110, 110}, kRed));
    cam.add(shutter);
    cam.add(
        button("Switch", {300, -320}, {170, 90}, kBlue, "FLIP", press(FACES, "changeCameraDirection"), 38));  // 1 -> 2
    Node front = text("Front", "FRONT", {-300, 350}, {200, 60}, 34, kGold);                                   // 1 -> 3
    front.active(false);
    cam.add(front);
    Node back = text("Back", "BACK", {-300, 350}, {200, 60}, 34, kGold);  // 1 -> 4
    back.active(false);
    cam.add(back);
    p.add(cam);
    Node overlay = at("Overlay", {0, photoY}, {photo, photo});  // 2
    image(overlay, "#0a0f24c0");
    overlay.add(text("Text", "NO PHOTO YET", {0, 0}, {700, 100}, 54, "#c8d2f0"));
    p.add(overlay);
    return p;
}

// The square crop view: child 0 the area (0 the image, 1 the selection), then the buttons.
Node cropPanel() {
    Node p = modal("CropPanel", "#0a0f24f0");
    p.comp("ImageCropper", Json::object());
    const double side = 960;
    Node area = at("Area", {0, 120}, {side, side});  // 0
    Node img = at("Image", {0, 0}, {side, side});    // 0 -> 0
    img.comp("RawImage", {{"color", "#ffffff"}, {"raycastTarget", true}});
    area.add(img);
    Node sel = at("Selection", {0, 0}, {side, side});  // 0 -> 1
    const double t = 8;
    // the image outside the square is shaded: four wide bands hung on the square's sides
    auto shade = [&](const char* name, V2 min, V2 max, V2 pivot, V2 size) {
        Node b = rect(name, min, max, {0, 0}, size, pivot);
        sel.add(image(b, "#0a0f24a0"));
    };
    shade("ShadeTop", {0, 1}, {1, 1}, {0.5, 0}, {4000, 2000});
    shade("ShadeBottom", {0, 0}, {1, 0}, {0.5, 1}, {4000, 2000});
    shade("ShadeLeft", {0, 0}, {0, 1}, {1, 0.5}, {2000, 0});
    shade("ShadeRight", {1, 0}, {1, 1}, {0, 0.5}, {2000, 0});
    auto edge = [&](const char* name, V2 min, V2 max, V2 size) {
        Node e = rect(name, min, max, {0, 0}, size);
        sel.add(image(e, "#ffffff"));
    };
    edge("Top", {0, 1}, {1, 1}, {0, t});
    edge("Bottom", {0, 0}, {1, 0}, {0, t});
    edge("Left", {0, 0}, {0, 1}, {t, 0});
    edge("Right", {1, 0}, {1, 1}, {t, 0});
    area.add(sel);
    p.add(area);
    p.add(text("Hint", "DRAG TO MOVE, WHEEL OR PINCH TO RESIZE", {0, 700}, {1000, 80}, 40, "#c8d2f0"));
    p.add(button("Done", {220, -560}, {400, 140}, kGreen, "DONE",
                 calls({call(UIC, "buttonMusic"), call("/Canvas/CropPanel", "cropImage")}), 60));
    p.add(back(button("Cancel", {-220, -560}, {400, 140}, kGrey, "CANCEL",
                      calls({call(UIC, "buttonMusic"), call("/Canvas/CropPanel", "cancelCrop")}), 56)));
    return p;
}

// Settings: child 0's children 2, 3 and 4 are the sound, music and vibration rows; in each
// row child 1 shows when the setting is off and child 2 when it is on. Below them the desktop
// options: the volume sliders, the fullscreen switch and the version.
Node settingPanel() {
    Node p = modal("SettingPanel");
    blocksShooting(p);
    const V2 size{900, 1560};
    const std::string bodyPath = "/Canvas/SettingPanel/Body";
    Node body = popup("Body", size);                        // 0
    body.add(ribbon("SETTINGS", 700, size.second, kBlue));  // 0 -> 0
    body.add(back(button("Close", {380, 710}, {110, 110}, kRed, "X",
                         calls({call(UIC, "buttonMusic"), call(UIC, "closeSetting"), call(GC, "IsCanShoot")}),
                         60)));  // 0 -> 1
    // One switch row: the name with its icon, and the Off / On looks at children 1 and 2.
    auto switchRow = [](const char* name, double y, Json onClick, const char* iconTexture) {
        Node row = at(name, {0, y}, {760, 140});
        rounded(row, {760, 140}, kPanelDark, 40, true);
        row.comp("Button", {{"onClick", onClick}, {"transition", 2}, {"pressedScale", 0.96}});
        Node label = text("Name", name, {-60, 0}, {380, 110}, 52, "#ffffff", true, 3);  // 0
        label.add(icon("Icon", iconTexture, {-240, 0}, {84, 84}));
        row.add(label);
        Node off = at("Off", {240, 0}, {200, 90});  // 1: the setting is off
        rounded(off, {200, 90}, kGrey, 45, false, true);
        off.add(text("Text", "OFF", {0, 4}, {200, 84}, 46));
        off.active(false);  // settings start on; their owners redraw the rows
        row.add(off);
        Node on = at("On", {240, 0}, {200, 90});  // 2: the setting is on
        rounded(on, {200, 90}, kGreen, 45, false, true);
        on.add(text("Text", "ON", {0, 4}, {200, 84}, 46));
        row.add(on);
        return row;
    };
    const char* rows[3] = {"Sound", "Music", "Vibration"};
    const char* methods[3] = {"setSound", "setMusic", "setVibration"};
    const char* icons[3] = {"Textures/UI/Speaker", "Textures/UI/Note", "Textures/UI/Phone"};
    for (int r = 0; r < 3; ++r)
        // rows 150 apart, the last one clear of the volume box below it
        body.add(switchRow(rows[r], 570.0 - 150 * r, calls({call(UIC, methods[r])}), icons[r]));  // 0 -> 2, 3, 4
    // The player's analytics switch (AnalyticsSwitch redraws it).
    Node analytics =
        switchRow("Analytics", -500, calls({call(UIC, "buttonMusic"), call(bodyPath + "/Analytics", "toggle")}),
                  "Textures/UI/Gear");  // 0 -> 5
    analytics.comp("AnalyticsSwitch", Json::object());
    body.add(analytics);
    Node links = at("Links", {0, -625}, {800, 80});  // 0 -> 6
    Node terms = plainButton("Terms", {-200, 0}, {360, 80}, press(UIC, "openTerm"));
    terms.add(text("Label", "Terms of use", {0, 0}, {360, 70}, 36, "#c8d2f0"));
    links.add(terms);
    Node policy = plainButton("Policy", {200, 0}, {360, 80}, press(UIC, "openPolicy"));
    policy.add(text("Label", "Privacy policy", {0, 0}, {360, 70}, 36, "#c8d2f0"));
    links.add(policy);
    body.add(links);

    Node options = at("Options", {0, -150}, {760, 640});  // 0 -> 7
    Node volumes = at("Volumes", {0, 130}, {760, 300});
    rounded(volumes, {760, 300}, kPanelDark, 40);
    const char* sliders[3] = {"Master", "Music", "Effects"};
    for (int i = 0; i < 3; ++i) {
        Node row = at(sliders[i], {0, 95.0 - 95 * i}, {720, 90});
        row.add(text("Name", sliders[i], {-230, 0}, {240, 90}, 44, "#ffffff", true, 3));
        // The track takes the drags; its handle shows the value.
        Node track = at("Slider", {120, 0}, {440, 44});
        rounded(track, {440, 44}, kGrey, 22, true);
        Node handle = full("Handle");
        rounded(handle, {60, 60}, kGreen, 30, false, true);
        track.add(handle);
        track.comp("Scrollbar", {{"handleRect", bodyPath + "/Options/Volumes/" + sliders[i] + "/Slider/Handle"},
                                 {"size", 0.12},
                                 {"value", 1.0}});
        row.add(track);
        volumes.add(row);
    }
    options.add(volumes);
    options.add(switchRow("Fullscreen", -120, press("/Canvas/SettingPanel/Body/Options", "toggleFullscreen"),
                          "Textures/UI/Gear"));
    Node version = text("Version", "Version", {0, -540}, {760, 60}, 34, "#c8d2f0");  // under the links
    options.add(version);
    options.comp("PlayerOptions", {{"master", bodyPath + "/Options/Volumes/Master/Slider"},
                                   {"music", bodyPath + "/Options/Volumes/Music/Slider"},
                                   {"effects", bodyPath + "/Options/Volumes/Effects/Slider"},
                                   {"fullscreenOff", bodyPath + "/Options/Fullscreen/Off"},
                                   {"fullscreenOn", bodyPath + "/Options/Fullscreen/On"},
                                   {"version", bodyPath + "/Options/Version"}});
    body.add(options);
    p.add(body);
    return p;
}

Node ratePanel() {
    Node p = modal("RatePanel");
    blocksShooting(p);
    const V2 size{900, 860};
    Node body = popup("Body", size);
    body.add(ribbon("ENJOYING IT?", 720, size.second, kPurple));
    Node stars = at("Stars", {0, 120}, {800, 160});
    for (int i = 0; i < 5; ++i)
        stars.add(icon("Star_" + std::to_string(i), "Textures/UI/Star", {-300.0 + 150 * i, 0}, {130, 130}, kGold));
    body.add(stars);
    body.add(text("Caption", "Rate us 5 stars!", {0, -30}, {800, 80}, 52));
    body.add(
        pulse(button("Rate", {0, -190}, {560, 150}, kGreen, "RATE NOW", press(UIC, "showRateGame"), 60), 1.05, 0.5));
    Node later = back(plainButton("Later", {0, -330}, {400, 90},
                                  calls({call(UIC, "buttonMusic"), call(UIC, "closeRate"), call(GC, "IsCanShoot")})));
    later.add(text("Label", "Later", {0, 0}, {380, 80}, 44, "#c8d2f0"));
    body.add(later);
    p.add(body);
    return p;
}

Node pausePanel() {
    Node p = modal("PausePanel");
    const V2 size{800, 700};
    Node body = popup("Body", size);
    body.json()["components"][2]["fields"]["ignoreTimescale"] = true;  // it pops in while time stands still
    body.add(ribbon("PAUSED", 600, size.second, kBlue));
    body.add(text("Hint", "Tap where to throw - Esc pauses", {0, 110}, {740, 70}, 38, "#c8d2f0"));
    body.add(back(button("Resume", {0, -90}, {520, 160}, kGreen, "RESUME",
                         calls({call(UIC, "buttonMusic"), call(UIC, "closePause")}), 64)));
    p.add(body);
    return p;
}

// A reward popup: a coin burst over the screen, closed by a tap.
Node popupEarn(const std::string& name, const std::string& title, const std::string& iconTexture) {
    Node p = modal(name);
    const V2 size{800, 800};
    Node body = popup("Body", size);
    body.add(ribbon(title, 640, size.second, kOrange));
    body.add(icon("Shine", "Textures/UI/Shine", {0, 60}, {520, 520}, "#ffd23c50"));
    body.add(icon("Icon", iconTexture, {0, 60}, {260, 260}));
    body.add(text("Amount", "+0", {0, -160}, {700, 110}, 90, kGold));
    body.add(back(button("Ok", {0, -300}, {420, 140}, kGreen, "OK",
                         calls({call(UIC, "buttonMusic"), call(UIC, "close" + name)}), 60)));
    p.add(body);
    return p;
}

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

Node shootBossPanel() {
    Node p = screen("ShootBossPanel");
    Node hint = text("Hint", "TAP THE BUTTON TO FIRE!", {0, -180}, {960, 140}, 76, kGold);  // 0: first boss level only
    hint.active(false);
    hint.add(icon("Finger", "Textures/UI/Finger", {260, -250}, {180, 180}));
    p.add(hint);
    Node fire = button("Fire", {0, -560}, {460, 200}, kRed, "", press(GC, "shootToBoss"));  // 1
    fire.add(icon("Rocket", "Textures/UI/Rocket", {-120, 6}, {110, 110}));
    fire.add(text("Label", "FIRE!", {50, 6}, {260, 160}, 80));
    p.add(pulse(fire, 1.08, 0.45));
    return p;
}

// Each prank scene's options, in option order: the button names the action it runs.
const std::vector<std::string>& prankLabels(int scene) {
    static const std::vector<std::string> labels[4] = {
        {"PENCIL", "FEATHER", "SHIRT", "SLAP"},               // pencil, feather, shirt, slap
        {"SHIRT", "SKIRT", "ROPE", "FEATHER", "GHOST"},       // shirt, skirt, rope, feather, ghost face
        {"SHIRT", "SKIRT", "PENCIL", "FEATHER"},              // shirt, skirt, pencil, feather
        {"POKE", "SLAP", "DANCE", "SHIRT", "SKIRT", "SPANK"}  // poke, slap, dance, shirt, skirt, slap on the bottom
    };
    return labels[scene - 1];
}

// Prank-scene panels: child 0 holds one button per option. Only two are shown at a time; the
// row lays out the shown ones side by side, whichever two they are.
Node optionPanel(const std::string& name, const std::string& controller, int scene) {
    Node p = rect(name, {0.5, 0}, {0.5, 0}, {0, 380}, {1000, 420});
    p.active(false);
    Node buttons = full("Options");
    buttons.comp("HorizontalLayoutGroup", {{"spacing", 40}, {"childAlignment", 4}});
    const std::vector<std::string>& labels = prankLabels(scene);
    static const char* colors[] = {kOrange, kRed, kPurple, kBlue, kGreen, kOrange};
    for (size_t i = 0; i < labels.size(); ++i) {
        Node b = button("Option_" + std::to_string(i), {0, 0}, {450, 190}, colors[i % 6], labels[i],
                        press("/" + controller, "chooseOption_" + std::to_string(i)), 64);
        b.active(false);
        b.comp("Animator", {{"controller", "Animations/UI/Button.controller"}});
        buttons.add(b);
    }
    p.add(buttons);
    return p;
}

Node rpsPanels(const std::string& controller) {
    Node root = full("RPS");
    Node rps = rect("RPS_Panel", {0.5, 0}, {0.5, 0}, {0, 380}, {1000, 440});
    rps.active(false);
    rounded(rps, {1000, 440}, "#1d2748d0", 50);
    rps.add(text("Title", "ROCK PAPER SCISSORS", {0, 160}, {940, 100}, 58, kGold));
    const char* signs[3] = {"ROCK", "PAPER", "SCISSORS"};
    const char* colors[3] = {kRed, kBlue, kGreen};
    Node row = at("Signs", {0, -20}, {1000, 200});
    for (int i = 0; i < 3; ++i)
        row.add(button(signs[i], {-320.0 + 320 * i, 0}, {290, 180}, colors[i], signs[i],
                       press("/" + controller, "chooseRPS_" + std::to_string(i)), 48));
    rps.add(row);  // children 1 and 2 show once the choice can be made
    rps.add(text("Prompt", "CHOOSE!", {0, -170}, {600, 80}, 52));
    root.add(rps);
    Node result = full("winloseRPS_Panel");
    for (int side = 0; side < 2; ++side) {
        Node hand = at(side == 0 ? "Player" : "Woman", {side == 0 ? -250 : 250, 200}, {300, 300});
        for (int i = 0; i < 3; ++i) hand.add(text(signs[i], signs[i], {0, 0}, {300, 140}, 60, kGold).active(false));
        result.add(hand);
    }
    result.add(text("Win", "YOU WIN!", {0, 500}, {900, 160}, 110, kGreen).active(false));
    result.add(text("Lose", "YOU LOSE!", {0, 500}, {900, 160}, 110, kRed).active(false));
    root.add(result);
    return root;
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
    Node k = rect(name, {0, 1}, {0, 1}, {170, -80}, {280, 96});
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

// ---- first-play hints and the birth-year question ---------------------------------------------

// One tutorial step as the player sees it (TutorialHint): child 0 the content, shown while
// what it names is on screen: child 0 the text box (child 0 the text), child 1 the finger,
// whose tip is the top of its image. The hint places both next to its target.
struct Step {
    std::string text;
    Json hint;  // the TutorialHint fields
};

Node tutorialStep(int i, const Step& s) {
    Node step = full("Step_" + std::to_string(i));
    step.active(false);
    Json fields = s.hint;
    fields["fingerUp"] = "Textures/UI/Finger";
    fields["fingerDown"] = "Textures/UI/FingerDown";
    step.comp("TutorialHint", fields);
    Node content = full("Content");
    content.active(false);
    const V2 box{760, 170};
    Node b = at("Box", {0, 0}, box);
    rounded(b, box, "#1d2748f0", 40);
    Node rim = full("Rim", -5);
    rounded(rim, {box.first + 10, box.second + 10}, "#ffd23c", 44);
    b.add(rim);
    Node inner = full("Inner");
    rounded(inner, box, "#1d2748", 40);
    b.add(inner);
    Node t = text("Text", s.text, {0, 0}, {box.first - 50, box.second - 30}, 50, "#ffffff");
    b.add(t);
    content.add(b);
    Node finger = icon("Pointer", "Textures/UI/Finger", {0, 0}, {150, 170});
    finger.comp("TweenScaleToNoneReset", {{"valueFrom", arr(1, 1, 1)},
                                          {"valueTo", arr(0.88, 0.88, 1)},
                                          {"tweenTime", 0.45},
                                          {"loopType", "PingPong"},
                                          {"easeType", "InOutSine"}});
    content.add(finger);
    step.add(content);
    return step;
}

// The tutorial: child 0 the panel, child i of which is step i. The steps follow a first
// play: a level is thrown, won and paid; the menu's upgrades and shop; the level's traps,
// prank choices, hostages, boss and gas boxes as they first come up.
Node tutorialNode() {
    const std::string menu = "/Canvas/MenuPanel", game = "/Canvas/InGamePanel", win = "/Canvas/WinPanel";
    const std::string lose = "/Canvas/LosePanel";
    const std::string winButtons = win + "/Body/Buttons";
    const std::string knife = menu + "/Upgrades/KnifeUpgrade/Card", coin = menu + "/Upgrades/CoinUpgrade/Card";
    Json options = Json::array(), firstOptions = Json::array();
    for (int s = 1; s <= 3; ++s)
        for (int turn = 1; turn <= 2; ++turn) {
            const std::string panel =
                "/Canvas/TrollPanels/Troll" + std::to_string(s) + "_Turn" + std::to_string(turn) + "/Options/";
            firstOptions.push_back(panel + "Option_0");
            for (int o = 0; o < (s == 2 ? 5 : 4); ++o) options.push_back(panel + "Option_" + std::to_string(o));
        }
    firstOptions.push_back("/Canvas/TrollPanels/Troll4_Options/Options/Option_0");
    for (int o = 0; o < 6; ++o)
        options.push_back("/Canvas/TrollPanels/Troll4_Options/Options/Option_" + std::to_string(o));
    Json rolls = Json::array(), shopButtons = Json::array({"/Canvas/SkinPanel/Body/Close"});
    for (int g = 0; g < 4; ++g) {
        const std::string group = "/Canvas/SkinPanel/Body/Buttons/Group_" + std::to_string(g);
        rolls.push_back(group + "/Roll");
        shopButtons.push_back(group + "/Roll");
        shopButtons.push_back(group + "/Watch");
    }
    const Json levelEnds = Json::array({win, lose});
    const Json leftMenu = Json::array({menu});
    auto inLevel = [&](const std::string& tag, const std::string& outlined) {
        return Json{{"targetTag", tag}, {"outlineTag", outlined}, {"showWhen", {game}}, {"doneWhenShown", levelEnds}};
    };
    auto menuCard = [&](const std::string& card) {
        return Json{{"targets", {card + "/CoinButton", card + "/AdButton"}},
                    {"doneBy", {card + "/CoinButton", card + "/AdButton"}},
                    {"doneWhenHidden", leftMenu}};
    };
    const std::vector<Step> steps = {
        // The level's own hint says "tap to throw" lower down: this one names the target.
        {"HE IS YOUR FIRST TARGET",
         {{"targetTag", "FirstTarget"}, {"outlineTag", "Enemy"}, {"boxSide", 1}, {"doneWhenTargetHidden", true}}},
        {"AIM FOR THE HEAD: IT HITS HARDER",
         {{"targetTag", "HeadPart"},
          {"outlineTag", "Enemy"},
          {"showWhen", {game}},
          {"doneWhenChildShown", {"/EffectPool/HeadShotEffect"}},
          {"doneWhenShown", levelEnds}}},
        // The text stays under the claim button, whichever side the finger comes from: above
        // it is the strip the text talks about.
        {"STOP THE ARROW ON A BIG NUMBER",
         {{"targets", {winButtons + "/Claim"}},
          {"boxSide", -1},
          {"doneBy", {winButtons + "/Claim", winButtons + "/NoThanks"}}}},
        {"UPGRADE YOUR KNIFE: MORE DAMAGE", menuCard(knife)},
        {"SHOOT THE WEIGHTS DOWN ON THEM", inLevel("DumbbellsColumn", "DumbbellsColumn")},
        {"EVERY WIN FILLS THE GIFT BAR",
         {{"targets", {win + "/Body/GiftBar"}}, {"doneBy", {winButtons + "/Claim", winButtons + "/NoThanks"}}}},
        {"TRY A SUPER WEAPON FOR ONE LEVEL",
         {{"targets", {"/Canvas/SuperWeaponPanel/Body/Watch"}},
          {"doneBy", {"/Canvas/SuperWeaponPanel/Body/Watch", "/Canvas/SuperWeaponPanel/Body/NoThanks"}}}},
        {"NEW KNIVES AND GLOVES IN THE SHOP",
         {{"targets", {menu + "/ShopButton"}}, {"doneBy", {menu + "/ShopButton"}}, {"doneWhenHidden", leftMenu}}},
        {"ROLL FOR A NEW SKIN", {{"targets", rolls}, {"doneBy", shopButtons}, {"skipWhenHidden", leftMenu}}},
        {"WHAT SHOULD HE DO? YOU CHOOSE!", {{"targets", firstOptions}, {"doneBy", options}}},
        {"DON'T HIT THE HOSTAGES!", inLevel("PeopleHelp", "PeopleHelp")},
        {"MORE COINS FOR EVERY WIN", menuCard(coin)},
        {"FIRE THE ROCKET AT THE BOSS!",
         {{"targets", {"/Canvas/ShootBossPanel/Fire"}}, {"doneBy", {"/Canvas/ShootBossPanel/Fire"}}}},
        {"YOUR GIFT: A NEW KNIFE!",
         {{"targets", {"/Canvas/NewWeaponPanel/Body/Buttons/Get"}},
          {"doneBy", {"/Canvas/NewWeaponPanel/Body/Buttons/Get", "/Canvas/NewWeaponPanel/Body/Buttons/Skip"}}}},
        {"EVERY WIN FILLS YOUR BANK: TAP TO CASH IN",
         {{"targets", {menu + "/Bank/Widget"}}, {"doneBy", {menu + "/Bank/Widget"}}, {"doneWhenHidden", leftMenu}}},
        {"HIT THE GAS BOX: BOOM!", inLevel("GasBox", "GasBox")},
        {"SOUND, MUSIC AND VIBRATION",
         {{"targets", {menu + "/SettingsButton"}},
          {"doneBy", {menu + "/SettingsButton"}},
          {"doneWhenHidden", leftMenu}}},
        {"YOUR ROAD: A BOSS AT EVERY SKULL", {{"targets", {menu + "/Campaign"}}, {"doneWhenHidden", leftMenu}}},
        {"YOU ARE READY! TAP TO PLAY", {{"targets", {menu + "/TapToPlay"}}, {"doneWhenHidden", leftMenu}}},
    };
    Node root = full("Turtorial");
    root.comp("Turtorial");
    Node panel = full("TutorialPanel");  // child 0, the steps' parent
    for (size_t i = 0; i < steps.size(); ++i) panel.add(tutorialStep(int(i), steps[i]));
    root.add(panel);
    return root;
}

// One year of the picker: its number is the text child.
Node yearElement() {
    Node y = at("Year", {0, 0}, {300, 76});
    image(y, "#00000000", true);  // a finger on any year drags the list
    y.add(text("Text", "2000", {0, 0}, {300, 76}, 60, "#ffffff"));
    return y;
}

// Asked once at the first start, before any other question: the year list (a snapping
// scroller over a masked window, the marker band behind the middle year), arrows, and OK.
Node birthYearPanel() {
    Node p = modal("BirthYearPanel");
    blocksShooting(p);
    const V2 size{900, 1100};
    Node body = popup("Body", size);  // 0
    body.add(ribbon("WELCOME!", 760, size.second, kBlue));
    body.add(text("Question", "WHAT YEAR WERE YOU BORN?", {0, 360}, {820, 120}, 58, kGold));
    Node window = at("Window", {0, -20}, {420, 460});
    rounded(window, {420, 460}, kPanelDark, 40);
    window.comp("RectMask2D");
    Node band = at("Centre", {0, 0}, {400, 84});
    rounded(band, {400, 84}, kBlue, 30);
    window.add(band);
    Node list = at("Years", {0, 0}, {300, 76});
    list.add(yearElement());  // replaced by one element per year when the question opens
    window.add(list);
    window.comp("ScrollingVerticalUI", {{"yearsScrollingPanel", "/Canvas/BirthYearPanel/Body/Window/Years"},
                                        {"yearsCenter", "/Canvas/BirthYearPanel/Body/Window/Centre"},
                                        {"yearsButtonTemplate", "Prefabs/UI/YearElement"},
                                        {"coefficient", 0.18},
                                        {"minCoefficient", 0.55}});
    body.add(window);
    const std::string picker = "/Canvas/BirthYearPanel/Body/Window";
    body.add(button("Up", {320, 110}, {130, 130}, kPurple, "+",
                    calls({call(UIC, "buttonMusic"), call(picker, "YearsScrollUp")}), 72));
    body.add(button("Down", {320, -150}, {130, 130}, kPurple, "-",
                    calls({call(UIC, "buttonMusic"), call(picker, "YearsScrollDown")}), 72));
    body.add(button("Ok", {0, -390}, {520, 160}, kGreen, "OK",
                    calls({call(UIC, "buttonMusic"), call("/BirthYearQuestion", "confirmBirthYear")}), 70));
    p.add(body);
    return p;
}

// ---- effect pools ----------------------------------------------------------------------------

// Groups of inactive effects, one group per effect name; each effect is handed out while
// inactive and goes back to the pool when it hides itself.
Node pool(const std::string& name, const std::vector<std::pair<std::string, int>>& groups) {
    Node p(name);
    for (auto& [effect, count] : groups) {
        Node g(effect);
        for (int i = 0; i < count; ++i)
            g.add(Node::nest("Prefabs/Effects/" + effect, effect + "_" + std::to_string(i)).active(false));
        p.add(g);
    }
    return p;
}

// Pooled texts that pop over the level ("HEADSHOT!"): a full-screen rect that catches nothing.
Node popPool(const std::string& name, const std::string& prefab, int count) {
    Node p = full(name);
    for (int i = 0; i < count; ++i) p.add(Node::nest(prefab, name + "_" + std::to_string(i)).active(false));
    return p;
}

// The UI hub's effects (build, turn win, progress, egg open), by group position: bursts of
// confetti-coloured particles drawn by the world's camera at the spot they are sent to.
Node uiEffectPool() {
    Node p("EffectGameplayPool");
    struct Kind {
        const char* name;
        int count;
        const char* start;
        const char* end;
        double speed;
    };
    const Kind kinds[4] = {{"BuildEffect", 3, "#ffd23c", "#ff9f1c00", 9},
                           {"BuiltEffectWinTurn", 3, "#34c759", "#3a86ff00", 12},
                           {"ProcessEffect", 4, "#ffffff", "#ffd23c00", 6},
                           {"EggOpenEffect", 2, "#ff4d5a", "#9b5de500", 14}};
    for (auto& k : kinds) {
        Node g(k.name);
        for (int i = 0; i < k.count; ++i) {
            Node e(std::string(k.name) + "_" + std::to_string(i));
            e.active(false).comp("ParticleSystem", {{"burstCount", 30},
                                                    {"lifetime", 0.8},
                                                    {"speed", k.speed},
                                                    {"speedRandom", 0.5},
                                                    {"gravity", 6},
                                                    {"spread", 180},
                                                    {"startColor", k.start},
                                                    {"endColor", k.end},
                                                    {"startSize", 0.6},
                                                    {"endSize", 0.1},
                                                    {"playOnAwake", true},
                                                    {"disableWhenDone", true}});
            g.add(e);
        }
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

Node controller(const std::string& type, Json fields = Json::object()) {
    Node n(type);
    n.comp(type, std::move(fields));
    return n;
}

Node soundController() {
    Node s("SoundController");
    s.comp("SoundController");
    Node groups("Sources");  // first child: one group per sound, named like its key
    // clang-format off
    const char* effects[] = {"Button", "Coin", "CoinFly", "Collect", "ConfettiExplosion", "MoveBoneDone", "Receive", "UnlockCity",
                             "UpgradeHouse", "Win", "RollingDot", "RollingClaim", "Lose", "Shoot", "EnemyDead", "Hit", "Bomb",
                             "HeadShot", "GloveHit", "Slap", "GhostSmile", "WomenShriek", "WomenShriekLong", "Smoke"};
    // clang-format on
    for (const char* e : effects) {
        Node g(e);
        g.comp("AudioSource", {{"clip", std::string("Sounds/") + e}, {"playOnAwake", false}});
        groups.add(g);
    }
    for (const char* m : {"BGCity", "InGame"}) {
        Node g(m);
        g.comp("AudioSource", {{"clip", std::string("Sounds/") + m},
                               {"loop", true},
                               {"volume", 0.6},
                               {"playOnAwake", false},
                               {"music", true}});
        groups.add(g);
    }
    s.add(groups);
    return s;
}

// The camera rig: the follow node the level code moves, the gameplay camera with the hand,
// and the prank scenes' camera beside it.
Node cameraRig() {
    // The follow node stands on the ground (enemies attack within 5 units of it); the eye is
    // 9 units above it.
    Node rig("CamFollowPos");
    Node cam("CameraInGame");
    cam.tag("MainCamera").pos(0, 9, 0);
    cam.comp("Camera", {{"fieldOfView", 75},
                        {"nearClip", 0.3},
                        {"farClip", 1500},
                        {"cullingMask", int(0xFFFFFFFFu & ~(1u << kLayerUi))}});
    // Outlines of what the first-play hints point at, and of the first target.
    cam.comp("Outliner", {{"outlineColor", Json::array({Json{{"color", "#ffd23c"}}})}, {"blurSize", Json::array({3})}});
    // No Skybox here: the level picks the scene's sky theme (setSkyBoxRandom), and a camera's
    // own Skybox would hide it.
    // The hand's clips hold its arm at +x, which a camera looking down +z shows on the left;
    // this offset brings the palm into the lower right of a portrait screen.
    cam.add(Node::nest("Prefabs/Player/Hand", "Hand").pos(-0.75, -0.85, 3.0));
    rig.add(cam);
    Node ads("CameraAds");
    // On the side the man does not come from: he walks up on her other side, and the camera
    // keeps her face in sight past him.
    ads.active(false).pos(14, 8, 8).rot(5, -35, 0);
    ads.comp("Camera", {{"fieldOfView", 65},
                        {"nearClip", 0.3},
                        {"farClip", 800},
                        {"cullingMask", int(0xFFFFFFFFu & ~(1u << kLayerUi))}});
    rig.add(ads);
    return rig;
}

Node canvasNode() {
    Node canvas("Canvas");
    canvas.layer(kLayerUi);
    canvas.comp("Canvas", {{"sortingOrder", 0}});
    // Match width on portrait screens; the hub switches wider screens to match height.
    canvas.comp("CanvasScaler",
                {{"uiScaleMode", 1}, {"referenceResolution", Json::array({1080, 1920})}, {"matchWidthOrHeight", 0}});
    canvas.comp("RectTransform");
    return canvas;
}

Json gameplayScene(Output& out) {
    const std::string hand = "/CamFollowPos/CameraInGame/Hand/Arm/Forearm/Palm";
    // one prefab per panel, nested into the canvas under the panel's own name
    auto put = [&](const Node& n) {
        const std::string name = n.json()["name"].get<std::string>();
        out.json("Prefabs/UI/" + name + ".json", n.json());
        return Node::nest("Prefabs/UI/" + name);
    };
    Node canvas = canvasNode();
    out.json("Prefabs/UI/YearElement.json", yearElement().json());
    canvas.add(put(blackCover("BlackBG", true, "hideBlackBG")));
    canvas.add(put(menuPanel()));
    canvas.add(put(inGamePanel()));
    canvas.add(popPool("HeadShotPops", "Prefabs/Effects/HeadShotPop", 3));
    canvas.add(put(shootBossPanel()));
    Node troll = full("TrollPanels");
    for (int s = 1; s <= 3; ++s) {
        std::string c = "AnimAdsTroll_" + std::to_string(s) + "_Controller";
        troll.add(optionPanel("Troll" + std::to_string(s) + "_Turn1", c, s));
        troll.add(optionPanel("Troll" + std::to_string(s) + "_Turn2", c, s));
    }
    troll.add(optionPanel("Troll4_Options", "AnimAdsTroll_4_Controller", 4));
    troll.add(rpsPanels("AnimAdsTroll_4_Controller"));
    canvas.add(troll);
    canvas.add(put(winPanel()));
    canvas.add(put(losePanel()));
    canvas.add(put(continuePanel()));
    canvas.add(put(newWeaponPanel()));
    canvas.add(put(superWeaponPanel()));
    canvas.add(put(oneTimePanel()));
    canvas.add(put(bankEarnPanel()));
    canvas.add(put(specialChessPanel()));
    canvas.add(put(skinPanel()));
    canvas.add(put(settingPanel()));
    canvas.add(put(ratePanel()));
    canvas.add(put(faceCustomPanel()));
    canvas.add(put(choosePhotoPanel()));
    canvas.add(put(previewPhotoPanel()));
    canvas.add(put(cropPanel()));
    canvas.add(put(popupEarn("PopupEarn", "REWARD", "Textures/UI/CoinStack")));
    canvas.add(put(popupEarn("PopupEarnPack", "MEGA PACK", "Textures/UI/ChestOpen")));
    canvas.add(crossPromotion());
    // the counters stay readable over every screen, the popups' dimming included
    Node counters = full("Counters");
    counters.add(coinCounter("Coins"));
    counters.add(keyCounter("Keys"));
    canvas.add(counters);
    canvas.add(put(tutorialNode()));
    canvas.add(put(birthYearPanel()));
    canvas.add(put(pausePanel()));  // over every popup: the game may pause while one is up
    canvas.add(put(notice()));
    canvas.add(put(blackCover("BlackBGFadeAds", false, "hideBlackBGFadeAds")));
    canvas.add(put(adsBreak()));
    canvas.add(put(loadingPanel(false)));
    canvas.add(fpsText());
    canvas.add(put(blocker("NotRaycast")));
    canvas.add(put(blocker("NotRaycastUnlockDino")));
    canvas.add(put(blocker("NotRaycastShop")));

    Json nodes = Json::array();
    nodes.push_back(controller("PersistentState").json());
    nodes.push_back(
        controller("SaveGame",
                   {{"defaultFaceSptite", {"Textures/Faces/Face_0", "Textures/Faces/Face_1", "Textures/Faces/Face_2"}}})
            .json());
    nodes.push_back(controller("NumberListController").json());
    nodes.push_back(controller("TemplateList", templateList()).json());
    nodes.push_back(soundController().json());

    Node light("Sun");
    light.rot(50, -30, 0)
        .comp("Light", {{"color", "#fff4e0"}, {"intensity", 1.1}, {"shadows", true}, {"shadowStrength", 0.6}});
    nodes.push_back(light.json());
    nodes.push_back(cameraRig().json());
    nodes.push_back(Node("MapPos").json());
    nodes.push_back(pool("EffectPool", {{"BloodHitExplosion", 6},
                                        {"HeadShotEffect", 4},
                                        {"BloodSpurt", 6},
                                        {"BloodDecal", 8},
                                        {"BloodPool", 8},
                                        {"KnifeTrail", 4},
                                        {"GlassGlint", 3}})
                        .json());
    nodes.push_back(uiEffectPool().json());
    nodes.push_back(canvas.json());

    nodes.push_back(controller("UIController", {{"menuPanel", "/Canvas/MenuPanel"},
                                                {"inGamePanel", "/Canvas/InGamePanel"},
                                                {"winPanel", "/Canvas/WinPanel"},
                                                {"losePanel", "/Canvas/LosePanel"},
                                                {"continuePanel", "/Canvas/ContinuePanel"},
                                                {"blackBG", "/Canvas/BlackBG"},
                                                {"noticationTextPanel", "/Canvas/NoticationTextPanel"},
                                                {"noticationText", "/Canvas/NoticationTextPanel/Text"},
                                                {"notRaycast", "/Canvas/NotRaycast"},
                                                {"notRaycastUnlockDino", "/Canvas/NotRaycastUnlockDino"},
                                                {"pauseButtonGameplay", "/Canvas/InGamePanel/PauseButton"},
                                                {"pausePanel", "/Canvas/PausePanel"},
                                                {"FPSText", "/Canvas/FPSText"},
                                                {"effectGameplayPool", "/EffectGameplayPool"},
                                                {"settingPanel", "/Canvas/SettingPanel"},
                                                {"ratePanel", "/Canvas/RatePanel"},
                                                {"popupEarn", "/Canvas/PopupEarn"},
                                                {"popupEarnPack", "/Canvas/PopupEarnPack"},
                                                {"loadingScenePanel", "/Canvas/LoadingScenePanel"},
                                                {"canvas", {"/Canvas"}},
                                                {"cameras", Json::array()},
                                                {"rubyPos", {"/Canvas/Counters/Coins"}},
                                                {"keyPos", {"/Canvas/Counters/Keys"}}})
                        .json());

    Node hits = controller("HitEffects", {{"effectPool", "/EffectPool"}, {"popPool", "/Canvas/HeadShotPops"}});
    hits.comp("SlowMotion", {{"slowScale", 0.3}, {"rampIn", 0.08}, {"hold", 0.45}, {"rampOut", 0.35}});
    nodes.push_back(hits.json());

    nodes.push_back(controller("CrossPromotionControllerScene", {{"videoStart", "/Canvas/CrossPromotion/VideoStart"},
                                                                 {"video", "/Canvas/CrossPromotion/VideoEnd"},
                                                                 {"icon", "/Canvas/CrossPromotion/Icon"},
                                                                 {"banner", "/Canvas/CrossPromotion/Banner"}})
                        .json());
    nodes.push_back(controller("MyTime").json());
    nodes.push_back(controller("RealTime").json());
    nodes.push_back(controller("BirthYearQuestion",
                               {{"panel", "/Canvas/BirthYearPanel"}, {"picker", "/Canvas/BirthYearPanel/Body/Window"}})
                        .json());
    nodes.push_back(
        controller("ShopController", {{"skinPanel", "/Canvas/SkinPanel"}, {"notRaycastShop", "/Canvas/NotRaycastShop"}})
            .json());
    nodes.push_back(controller("FaceCustomController", {{"faceCustomPanel", "/Canvas/FaceCustomPanel"},
                                                        {"choosePhotoPanel", "/Canvas/ChoosePhotoPanel"},
                                                        {"previewPhotoPanel", "/Canvas/PreviewPhotoPanel"},
                                                        {"rawImage", "/Canvas/PreviewPhotoPanel/Body/Photo"},
                                                        {"renderCam", "/Canvas/PreviewPhotoPanel/CameraView/Live"},
                                                        {"cropPanel", "/Canvas/CropPanel"}})
                        .json());

    // Layers the aiming cast hits: everything solid, never the walking bodies or triggers.
    uint32_t mask = (1u << kLayerDefault) | (1u << kLayerGround) | (1u << kLayerCharacter) | (1u << kLayerHazard);
    // The multiplier arrow eases out toward the strip's ends: (time, value) pairs.
    Json curve = Json::array({0, 0, 0.25, 0.34, 0.5, 0.62, 0.75, 0.85, 1, 1});
    nodes.push_back(
        controller("GameplayController", {{"mainCam", "/CamFollowPos/CameraInGame"},
                                          {"cameraInGame", "/CamFollowPos/CameraInGame"},
                                          {"cameraAds", {"/CamFollowPos/CameraAds"}},
                                          {"weaponsPoint", hand + "/WeaponsPoint"},
                                          {"mapPos", "/MapPos"},
                                          {"camFollowPos", "/CamFollowPos"},
                                          {"blackBGFadeAds", "/Canvas/BlackBGFadeAds"},
                                          {"posInstantiateRocket", hand + "/WeaponsPoint/RocketLauncher/RocketPoint"},
                                          {"shootBossPanel", "/Canvas/ShootBossPanel"},
                                          {"pointCreateKnife", hand + "/PointCreateKnife"},
                                          {"layerMaskKnife", int(mask)},
                                          {"pointCreatBulletSuperWeapon", hand + "/PointCreateKnife"},
                                          {"effectPool", "/EffectPool"},
                                          {"newWeaponPanel", "/Canvas/NewWeaponPanel"},
                                          {"AdsBreak", "/Canvas/AdsBreak"},
                                          {"animationCurve", curve},
                                          {"superWeaponPanel", "/Canvas/SuperWeaponPanel"},
                                          {"upgradePos", "/Canvas/MenuPanel/Upgrades"},
                                          {"bankPos", "/Canvas/MenuPanel/Bank"},
                                          {"bankEarnPanel", "/Canvas/BankEarnPanel"},
                                          {"oneTimePanel", "/Canvas/OneTimePanel"},
                                          {"specialChessPanel", "/Canvas/SpecialChessPanel"}})
            .json());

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
        nodes.push_back(controller(name, f).json());
    }
    return {{"nodes", nodes}};
}

Json loadingScene() {
    Node canvas = canvasNode();
    // No hub here to refit the canvas: halfway between width and height suits every shape.
    canvas.json()["components"][1]["fields"]["matchWidthOrHeight"] = 0.5;
    canvas.add(Node::nest("Prefabs/UI/LoadingScenePanel", "LoadingPanel").active(true));
    Node cam("Main Camera");
    cam.tag("MainCamera").comp("Camera", {{"clearFlags", 1}, {"backgroundColor", "#14182a"}, {"cullingMask", 0}});
    Json nodes = Json::array({controller("PersistentState").json(), controller("ServiceController").json(),
                              controller("BridgeController").json(), cam.json(), canvas.json(),
                              controller("LoadingScene", {{"loadingPanel", "/Canvas/LoadingPanel"}}).json()});
    return {{"nodes", nodes}};
}

// ---- UI sprites ------------------------------------------------------------------------------

// Icons are drawn four times larger and averaged down, which gives them soft edges.
class Icon {
public:
    explicit Icon(int size, int ss = 4)
        : size_(size), ss_(ss), big_(size * ss, size * ss), holes_(size_t(size * ss * size * ss), false) {}
    // Coordinates in the final icon's pixels (y down).
    void circle(double cx, double cy, double r, const std::string& c) {
        big_.ellipse(s(cx), s(cy), s(r), s(r), hexColor(c));
    }
    void ellipse(double cx, double cy, double rx, double ry, const std::string& c) {
        big_.ellipse(s(cx), s(cy), s(rx), s(ry), hexColor(c));
    }
    void box(double x0, double y0, double x1, double y1, const std::string& c) {
        big_.rect(s(x0), s(y0), s(x1) - 1, s(y1) - 1, hexColor(c));
    }
    void ring(double cx, double cy, double r, double thick, const std::string& c) {
        RGBA col = hexColor(c);
        for (int y = 0; y < big_.height(); ++y)
            for (int x = 0; x < big_.width(); ++x) {
                double d = std::hypot(x + 0.5 - cx * ss_, y + 0.5 - cy * ss_) / ss_;
                if (std::abs(d - r) <= thick / 2) big_.set(x, y, col);
            }
    }
    void poly(std::vector<std::pair<double, double>> pts, const std::string& c) {
        for (auto& p : pts) p = {p.first * ss_, p.second * ss_};
        big_.polygon(pts, hexColor(c));
    }
    void line(double x0, double y0, double x1, double y1, double thick, const std::string& c) {
        big_.line(s(x0), s(y0), s(x1), s(y1), s(thick), hexColor(c));
    }
    void clear(double cx, double cy, double r) {  // punch a transparent hole
        for (int y = 0; y < big_.height(); ++y)
            for (int x = 0; x < big_.width(); ++x)
                if (std::hypot(x + 0.5 - cx * ss_, y + 0.5 - cy * ss_) <= r * ss_)
                    holes_[size_t(y * big_.width() + x)] = true;
    }
    std::vector<unsigned char> png() const {
        Image out(size_, size_);
        for (int y = 0; y < size_; ++y)
            for (int x = 0; x < size_; ++x) {
                double r = 0, g = 0, b = 0, a = 0;
                for (int j = 0; j < ss_; ++j)
                    for (int i = 0; i < ss_; ++i) {
                        const int bx = x * ss_ + i, by = y * ss_ + j;
                        if (holes_[size_t(by * big_.width() + bx)]) continue;
                        RGBA p = big_.get(bx, by);
                        double pa = p.a / 255.0;
                        r += p.r * pa;
                        g += p.g * pa;
                        b += p.b * pa;
                        a += pa;
                    }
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

void writeUiTextures(Output& out) {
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
        i.circle(32, 31, 25, "#ffd23c");
        i.circle(32, 31, 19, "#ffe27a");
        i.box(29, 19, 35, 43, "#d9a400");
        put("Coin", i);
    }
    {
        Icon i(128);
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
        Icon i(64);
        std::vector<std::pair<double, double>> pts;
        for (int k = 0; k < 10; ++k) {
            double a = -3.14159265 / 2 + k * 3.14159265 / 5, r = k % 2 ? 12.5 : 30;
            pts.push_back({32 + std::cos(a) * r, 34 + std::sin(a) * r});
        }
        // the star is not convex: fill it as a centre fan of triangles
        for (size_t k = 0; k < pts.size(); ++k) i.poly({{32, 34}, pts[k], pts[(k + 1) % pts.size()]}, "#ffffff");
        put("Star", i);
    }
    {
        Icon i(128, 2);
        for (int k = 0; k < 12; ++k) {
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
        i.box(6, 38, 58, 42, "#ffd23c");
        put("ChestOpen", i);
    }
    {
        // a tall gradient for the loading screen, stretched over it
        Image bg(54, 96);
        for (int y = 0; y < 96; ++y)
            for (int x = 0; x < 54; ++x) {
                double t = y / 95.0;
                bg.set(x, y, RGBA{uint8_t(20 + 40 * t), uint8_t(40 + 30 * t), uint8_t(110 - 30 * t), 255});
            }
        out.bytes("Textures/UI/LoadingBackground.png", bg.png());
    }
}

}  // namespace

int main(int argc, char** argv) {
    Output out(contentRoot(argc, argv));
    out.clear("Prefabs/UI");
    out.clear("Textures/UI", ".png");
    writeUiTextures(out);
    out.json("Scenes/Gameplay.json", gameplayScene(out));
    out.json("Scenes/LoadingScene.json", loadingScene());
    out.json("Scenes/BuildOrder.json", Json::array({"LoadingScene", "Gameplay"}));
    sprites().write(out);
    // Buttons of the prank scenes know the trigger "Disabled" (they fade out when pressed).
    out.json("Animations/UI/Button.controller.json",
             {{"defaultState", "Normal"},
              {"parameters", Json::array({{{"name", "Disabled"}, {"type", "Trigger"}}})},
              {"states", Json::array({{{"name", "Normal"}, {"clip", "Animations/UI/ButtonNormal"}},
                                      {{"name", "Disabled"}, {"clip", "Animations/UI/ButtonDisabled"}}})},
              {"transitions", Json::array({{{"from", "Any"},
                                            {"to", "Disabled"},
                                            {"conditions", Json::array({{{"parameter", "Disabled"}, {"mode", "If"}}})},
                                            {"duration", 0}}})}});
    out.json(
        "Animations/UI/ButtonNormal.json",
        {{"name", "ButtonNormal"},
         {"wrapMode", "Loop"},
         {"tracks", Json::array({{{"path", ""}, {"scale", {{0, 1, 1, 1}, {0.6, 1.05, 1.05, 1}, {1.2, 1, 1, 1}}}}})}});
    out.json("Animations/UI/ButtonDisabled.json",
             {{"name", "ButtonDisabled"},
              {"tracks", Json::array({{{"path", ""}, {"scale", {{0, 1, 1, 1}, {0.3, 0, 0, 1}}}}})}});
    return out.finish("tool_gen_scenes");
}

// The menu: the campaign row, the upgrade cards, the bank widget.
#include "game/contracts/EconomyPanels.h"
#include "game/contracts/PlayPanels.h"
#include "tools/scenes/Panels.h"

namespace gen::scenes {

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
    card.addAt(contracts::upgradeCard::kLevel, lvl);
    Node coin = button("CoinButton", {-105, -140}, {200, 100}, kGreen, "", press(GC, method));  // 3
    coin.add(text("Text", "250", {22, 6}, {130, 80}, 46));                                      // 3 -> 0 the price
    coin.add(icon("Coin", "Textures/UI/Coin", {-62, 6}, {52, 52}));
    card.addAt(contracts::upgradeCard::kCoinButton, coin);
    Node noCoin = button("NoCoinButton", {-105, -140}, {200, 100}, kGrey, "", calls({call(UIC, "buttonMusic")}));  // 4
    noCoin.add(text("Text", "250", {22, 6}, {130, 80}, 46, "#dde2ee"));
    noCoin.add(icon("Coin", "Textures/UI/Coin", {-62, 6}, {52, 52}, "#ffffffa0"));
    noCoin.active(false);
    card.addAt(contracts::upgradeCard::kNoCoinButton, noCoin);
    Node ad = button("AdButton", {105, -140}, {200, 100}, kOrange, "", press(GC, method + "Free"));  // 5
    ad.add(icon("Video", "Textures/UI/Video", {-62, 6}, {50, 50}));
    ad.add(text("Text", "FREE", {30, 6}, {130, 80}, 38));
    card.addAt(contracts::upgradeCard::kAdButton, ad);
    Node max = text("Max", "MAX", {0, -140}, {400, 100}, 64, kGold);  // 6
    max.active(false);
    card.addAt(contracts::upgradeCard::kMax, max);
    group.addAt(contracts::upgradeCard::kCard, card);
    group.addAt(contracts::upgradeCard::kEffectPoint, at("EffectPoint", {0, 78}, {10, 10}));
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
    // Landscape: the title and the road across the top, the cards in the bottom corners, the
    // bank on the left and the shop and faces on the right, the view ahead free between them.
    wide(top, {0, -105});
    // The word stays clear of the settings button in the corner above it.
    top.add(text("Title", "THROWLINE", {0, 6}, {1000, 170}, 110, "#1d2748"));
    top.add(text("Title", "THROWLINE", {0, 14}, {1000, 170}, 110, "#ffffff"));
    p.add(top);
    Node campaign = rect("Campaign", {0.5, 1}, {0.5, 1}, {0, -480}, {1040, 170});  // 1
    rounded(campaign, {1040, 170}, "#1d274890", 60);
    // Landscape: the road at the foot between the cards, so a hint has the sky over the view.
    wide(campaign, {0, 110}, {.anchor = V2{0.5, 0}, .scale = 0.85});
    campaign.add(campaignRow());  // 1 -> 0 the row
    p.addAt(contracts::menuPanel::kCampaign, campaign);
    Node upgrades = rect("Upgrades", {0.5, 0}, {0.5, 0}, {0, 330}, {1000, 440});  // 2 upgradePos
    upgrades.comp("LandscapeLayout", {{"anchorMin", v2({0, 0})},
                                      {"anchorMax", v2({1, 0})},
                                      {"sizeDelta", v2({0, 440})},
                                      {"anchoredPosition", v2({0, 250})}});
    upgrades.add(
        wide(upgradeCard("KnifeUpgrade", {-250, 0}, "DAMAGE", "Textures/UI/KnifeIcon", "upgradeLevelKnifeDamage"),
             {270, 0}, {.anchor = V2{0, 0.5}}));
    upgrades.add(wide(upgradeCard("CoinUpgrade", {250, 0}, "COIN BONUS", "Textures/UI/Coin", "upgradeLevelCoinBonus"),
                      {-270, 0}, {.anchor = V2{1, 0.5}}));
    p.add(upgrades);
    p.add(wide(bankWidget(), {190, 190}));  // 3 bankPos
    // below the enemies of the first stand point, above the upgrade cards
    Node hint = pulse(text("TapToPlay", "TAP TO PLAY", {0, -290}, {900, 130}, 84, "#ffffff"), 1.1, 0.7);
    wide(hint, {0, -265}, {.size = V2{760, 130}});
    p.add(hint);
    Node shop = button("ShopButton", {-170, 260}, {240, 200}, kPurple, "", press(UIC, "openShop"));
    shop.json()["components"][0]["fields"]["anchorMin"] = v2({1, 0.5});
    shop.json()["components"][0]["fields"]["anchorMax"] = v2({1, 0.5});
    shop.add(icon("Icon", "Textures/UI/KnifeIcon", {0, 24}, {100, 100}));
    shop.add(text("Label", "SHOP", {0, -58}, {220, 60}, 44));
    wide(shop, {-190, 300});
    p.add(shop);
    Node faces = button("FacesButton", {-170, 30}, {240, 200}, kOrange, "", press(UIC, "openFaceCustom"));
    faces.json()["components"][0]["fields"]["anchorMin"] = v2({1, 0.5});
    faces.json()["components"][0]["fields"]["anchorMax"] = v2({1, 0.5});
    faces.add(icon("Icon", "Textures/Faces/Face_0", {0, 24}, {110, 110}));
    faces.add(text("Label", "FACES", {0, -58}, {220, 60}, 44));
    wide(faces, {-190, 70});
    p.add(faces);
    Node settings = button("SettingsButton", {90, -200}, {120, 120}, kBlue, "", press(UIC, "openSetting"));
    settings.json()["components"][0]["fields"]["anchorMin"] = v2({0, 1});
    settings.json()["components"][0]["fields"]["anchorMax"] = v2({0, 1});
    settings.add(icon("Icon", "Textures/UI/Gear", {0, 4}, {80, 80}));
    wide(settings, {90, -90});
    p.add(settings);
    return p;
}

}  // namespace gen::scenes

// The skin shop.
#include "game/contracts/ShopPanel.h"
#include "tools/scenes/Panels.h"

namespace gen::scenes {

// The shop: child 0 -> child 0 -> child 0 holds the four pages; child 0 -> child 3 the four
// button groups (watch: child 0 -> child 0 its text; roll: child 0 -> child 1 its text).
Node skinPanel() {
    const V2 size{1040, 1600};
    Popup p("SkinPanel", size);
    // The tabs down the left, the page in two rows of five, its buttons below; a little low, so
    // the close button keeps clear of the coin counter in the corner.
    p.landscape({1860, 960}, {0, -50});
    blocksShooting(p.panel);
    Node scroll = at("Pages", {0, 10}, {1000, 1060});  // 0
    wide(scroll, {130, 30}, {.size = V2{1560, 640}});
    Node viewport = full("Viewport");  // 0 -> 0
    const int cells[4] = {9, 9, 8, 7};
    const char* iconPrefix[4] = {"Textures/Icons/", "Textures/Icons/", "Textures/Icons/", "Textures/Icons/Glove_"};
    for (int page = 0; page < 4; ++page) {
        Node pc = full("Page_" + std::to_string(page));  // 0 -> 0 -> 0 -> page
        pc.active(page == 0);
        std::vector<std::string> keys = page < 3 ? knifeKeys(page + 1) : gloveKeys();
        for (int i = 0; i < cells[page]; ++i) {
            Node cell = at(keys[size_t(i)], {-310.0 + 310 * (i % 3), 360.0 - 330 * (i / 3)}, {290, 300});
            rounded(cell, {290, 300}, "#3a4a80", 36, true);
            wide(cell, {-620.0 + 310 * (i % 5), 165.0 - 330 * (i / 5)});
            cell.comp("Button", {{"onClick", press(SHOP, page < 3 ? "changeKnife" : "changeGloves")},
                                 {"transition", 2},
                                 {"pressedScale", 0.95}});
            cell.add(icon("Icon", iconPrefix[page] + keys[size_t(i)], {0, 0}, {200, 200}));  // 0
            Node lock = full("Lock", 6);                                                     // 1
            rounded(lock, {278, 288}, "#0a0f24c0", 32);
            lock.add(icon("Padlock", "Textures/UI/Lock", {0, 0}, {110, 110}));
            cell.addAt(contracts::skinPanel::kLock, lock);
            Node used = full("InUse");  // 2
            used.active(false);
            Node frame = full("Frame", -6);
            rounded(frame, {302, 312}, kGreen, 40);
            used.add(frame);
            used.add(icon("Icon", iconPrefix[page] + keys[size_t(i)], {0, 0}, {200, 200}));  // 2 -> 1
            cell.addAt(contracts::skinPanel::kInUse, used);
            Node highlight = full("Highlight", -8);  // 3
            highlight.active(false);
            rounded(highlight, {306, 316}, "#ffd23c90", 40);
            cell.addAt(contracts::skinPanel::kHighlight, highlight);
            pc.add(cell);
        }
        viewport.add(pc);
    }
    scroll.add(viewport);
    p.body.add(scroll);
    Node tabs = at("Tabs", {0, 615}, {1000, 120});  // 1
    wide(tabs, {-780, 0}, {.size = V2{240, 620}});
    const char* tabNames[4] = {"COMMON", "RARE", "EPIC", "GLOVES"};
    const char* tabColors[4] = {kBlue, kPurple, kOrange, kGreen};
    for (int t = 0; t < 4; ++t) {
        Node tab = button("Tab_" + std::to_string(t), {-366.0 + 244 * t, 0}, {232, 110}, tabColors[t], tabNames[t],
                          press(SHOP, "showPage_" + std::to_string(t)), 34);
        // 1: the mark of the page shown, pointing down at it (the shop code moves it).
        tab.add(icon("Shown", "Textures/UI/ArrowDown", {0, -72}, {44, 44}).active(t == 0));
        wide(tab, {0, 225.0 - 150 * t});
        tabs.add(tab);
    }
    p.body.add(tabs);
    p.body.add(
        wide(closeButton({455, 765}, calls({call(UIC, "buttonMusic"), call(UIC, "closeShop"), call(GC, "IsCanShoot")})),
             {870, 405}));                                // 2
    Node groups = at("Buttons", {0, -610}, {1000, 220});  // 3
    const char* watch[4] = {"watchCoinRare1", "watchCoinRare2", "watchCoinInShop", "watchCoinGloves_1"};
    const char* roll[4] = {"rollWeaponNormalByCoin", "rollWeaponRare2ByCoin", "rollWeaponRare3ByCoin",
                           "rollGloves_1_ByCoin"};
    for (int g = 0; g < 4; ++g) {
        Node group = full("Group_" + std::to_string(g));
        group.active(g == 0);
        // The first page has a third control, the roll for a rewarded ad: three narrower buttons.
        const bool adRoll = g == 0;
        const double w3 = adRoll ? 310 : 440, x3 = adRoll ? 335 : 250;
        const AdLayout ad = adLayout(w3);
        const int adFont = adRoll ? 54 : 60;
        Node w = button("Watch", {-x3, 0}, {w3, 170}, kOrange, "", press(SHOP, watch[g]));  // 3 -> g -> 0
        Node wl = at("Label", {ad.labelX, 6}, {ad.labelWidth, 150});
        wl.add(text("Text", "+250", {0, 0}, {ad.labelWidth, 150}, adFont));  // 0 -> 0 the coins
        w.add(wl);
        w.add(icon("Video", "Textures/UI/Video", {ad.iconX, 6}, {80, 80}));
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
            Node al = at("Label", {ad.labelX, 6}, {ad.labelWidth, 150});
            al.add(text("Text", "ROLL", {0, 0}, {ad.labelWidth, 150}, adFont));
            a.add(al);
            a.add(icon("Video", "Textures/UI/Video", {ad.iconX, 6}, {80, 80}));
            group.add(a);
        }
        groups.add(group);
    }
    p.body.add(wide(groups, {130, -375}));
    p.body.add(p.ribbon("SHOP", 560, kPurple));  // 4: the title, as every popup has
    return p.done();
}

}  // namespace gen::scenes

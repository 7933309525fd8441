// Offers and payouts: the super weapon, the bank, the one-time offer, the special chest, reward popups.
#include "tools/scenes/Panels.h"

namespace gen::scenes {

// The super-weapon offer: child 0 -> child 1 the three items (glove, TNT, headshot), each
// with its highlight at child 3; child 0 -> child 2 the advertisement button.
Node superWeaponPanel() {
    const V2 size{960, 1100};
    Popup p("SuperWeaponPanel", size);  // 0
    blocksShooting(p.panel);
    p.body.add(p.ribbon("SUPER WEAPON", 800, kRed));  // 0 -> 0
    Node items = at("Items", {0, 120}, {900, 420});   // 0 -> 1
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
    p.body.add(items);
    Node ad = adButton("Watch", {0, -250}, {620, 160}, press(GC, "watchGetSuperWeapon"), "TRY IT!");  // 0 -> 2
    p.body.add(pulse(ad, 1.05, 0.5));
    Node no = back(noThanks("NoThanks", {0, -420}, {460, 100}, closeCalls("noThanksGetSuperWeapon")));  // 0 -> 3
    p.body.add(no);
    return p.done();
}

// The bank payout: child 0 -> child 1 -> child 2 the amount; child 0 -> child 2 the four
// payout groups (group 1: child 0 the second advertisement, child 1 the first one over it).
Node bankEarnPanel() {
    const V2 size{940, 840};         // no empty band under the claim button
    Popup p("BankEarnPanel", size);  // 0
    blocksShooting(p.panel);
    p.body.add(
        p.ribbon("PIGGY BANK", 640, kOrange));     // clear of the close button                               // 0 -> 0
    Node info = at("Info", {0, 130}, {860, 360});  // 0 -> 1
    info.add(icon("Piggy", "Textures/UI/Piggy", {0, 60}, {220, 220}));              // 0 -> 1 -> 0
    info.add(text("Caption", "Your savings", {0, -90}, {800, 60}, 40, "#c8d2f0"));  // 0 -> 1 -> 1
    info.add(text("Amount", "+0", {0, -160}, {800, 100}, 84, kGold));               // 0 -> 1 -> 2
    p.body.add(info);
    Node groups = at("Groups", {0, -230}, {900, 200});  // 0 -> 2
    auto groupAd = [&](const std::string& name, const std::string& label, const std::string& method) {
        return adButton(name, {0, 0}, {620, 160}, press(GC, method), label, 60);
    };
    Node g0 = full("Group_0");
    g0.add(groupAd("Watch", "CLAIM", "earnBank10Percent"));
    groups.add(g0);
    Node g1 = full("Group_1");
    g1.add(groupAd("Watch_2", "CLAIM 2/2", "earnBank30Percent_1"));  // child 0: the second advertisement
    g1.add(groupAd("Watch_1", "CLAIM 1/2", "earnBank30Percent_0"));  // child 1: the first, hidden once it paid
    groups.add(g1);
    Node g2 = full("Group_2");
    g2.add(button("Claim", {0, 0}, {620, 160}, kGreen, "CLAIM", press(GC, "earnBank50Percent"), 64));
    groups.add(g2);
    Node g3 = full("Group_3");
    g3.add(button("Claim", {0, 0}, {620, 160}, kGreen, "CLAIM ALL", press(GC, "earnBank100Percent"), 64));
    groups.add(g3);
    for (int i = 0; i < 4; ++i) groups.json()["children"][size_t(i)]["active"] = i == 0;
    p.body.add(groups);
    p.body.add(closeButton({400, 350}, closeCalls("closeEarnBank")));  // 0 -> 3
    return p.done();
}

Node oneTimePanel() {
    const V2 size{940, 1000};
    Popup p("OneTimePanel", size);  // 0
    blocksShooting(p.panel);
    p.body.add(p.ribbon("SPECIAL OFFER", 800, kPurple));
    p.body.add(icon("Coins", "Textures/UI/CoinStack", {0, 140}, {280, 280}));
    p.body.add(text("Amount", "+400", {0, -60}, {800, 130}, 110, kGold));
    p.body.add(text("Caption", "Free coins, just for you!", {0, -150}, {800, 60}, 40, "#c8d2f0"));
    Node get = adButton("Get", {0, -280}, {620, 160}, press(GC, "earnOneTimeOffer"), "GET IT");
    p.body.add(pulse(get, 1.05, 0.5));
    Node no = back(noThanks("NoThanks", {0, -430}, {460, 90}, closeCalls("noOneTimeOffer"), 44));
    p.body.add(no);
    return p.done();
}

// The special chest: child 0 -> child 0 -> child 1 -> child 0 the top prize's pictures (one
// per knife key); child 0 -> child 1 the chests (child 0 closed, child 1 open with child 0 ->
// child 0 the amount); child 0 -> child 2 the advertisement button, child 0 -> child 3 close.
Node specialChessPanel() {
    const V2 size{980, 1560};
    Popup p("SpecialChessPanel", size);  // 0
    blocksShooting(p.panel);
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
    p.body.add(top);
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
    p.body.add(chests);
    Node ad = adButton("Watch", {0, -565}, {620, 150}, press(GC, "watchKeySpecialChess"), "+2 PICKS", 60);  // 0 -> 2
    ad.active(false);
    p.body.add(ad);
    Node close = back(noThanks("Close", {0, -700}, {460, 90}, closeCalls("closeSpecialChess"), 44));  // 0 -> 3
    close.active(false);
    p.body.add(close);
    return p.done();
}

// A reward popup: a coin burst over the screen, closed by a tap.
Node popupEarn(const std::string& name, const std::string& title, const std::string& iconTexture) {
    const V2 size{800, 800};
    Popup p(name, size);
    p.body.add(p.ribbon(title, 640, kOrange));
    p.body.add(icon("Shine", "Textures/UI/Shine", {0, 60}, {520, 520}, "#ffd23c50"));
    p.body.add(icon("Icon", iconTexture, {0, 60}, {260, 260}));
    p.body.add(text("Amount", "+0", {0, -160}, {700, 110}, 90, kGold));
    p.body.add(back(button("Ok", {0, -300}, {420, 140}, kGreen, "OK",
                           calls({call(UIC, "buttonMusic"), call(UIC, "close" + name)}), 60)));
    return p.done();
}

}  // namespace gen::scenes

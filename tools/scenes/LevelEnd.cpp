// The end of a level: won, lost, continue, a new knife.
#include "tools/scenes/Panels.h"

namespace gen::scenes {

// ---- level end ---------------------------------------------------------------------------------

Node winPanel() {
    const V2 size{980, 1340};
    Popup p("WinPanel", size, "#0a0f2470");  // 0
    // Landscape: the result on the left, the gift and the buttons on the right, the body high
    // enough that a hint has room under it, above the banner.
    p.landscape({1600, 620}, {0, 45});                         // between the counters in the top corners
    p.body.add(p.ribbon("LEVEL COMPLETE!", 860, kGreen));      // 0 -> 0
    Node gift = at("GiftBar", {0, 440}, {820, 130});           // 0 -> 1
    Node giftBar = bar("Bar", {40, -10}, {700, 64}, kOrange);  // 0 -> 1 -> 0: 0 fill, 1 text
    giftBar.add(text("Percent", "0%", {0, 0}, {300, 60}, 40));
    gift.add(giftBar);
    gift.add(icon("Gift", "Textures/UI/Gift", {-380, -10}, {110, 110}));
    gift.add(text("Caption", "NEW KNIFE", {40, 50}, {600, 50}, 34, "#c8d2f0"));
    p.body.addAt(contracts::winPanel::kGift, wide(gift, {400, 130}));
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
    p.body.addAt(contracts::winPanel::kResult, wide(result, {-380, -70}));
    Node buttons = at("Buttons", {0, -450}, {900, 330});                                          // 0 -> 3
    Node claim = button("Claim", {0, 70}, {640, 160}, kGreen, "", press(GC, "earnPlusCoinEnd"));  // 0 -> 3 -> 0
    const AdLayout claimAd = adLayout(640);
    Node claimLabel = at("Label", {claimAd.labelX, 6}, {claimAd.labelWidth, 140});
    claimLabel.add(text("Text", "+0", {0, 0}, {claimAd.labelWidth, 140}, 70));  // 0 -> 3 -> 0 -> 0 -> 0
    claim.add(claimLabel);
    claim.add(icon("Video", "Textures/UI/Video", {claimAd.iconX, 6}, {80, 80}));
    buttons.add(pulse(claim, 1.05, 0.5));
    // Esc waits for it, then is it: never the pause screen over a won level.
    Node next = back(noThanks("NoThanks", {0, -90}, {460, 100}, press(GC, "nextLevel")));  // 0 -> 3 -> 1
    // Landscape: beside SHARE, both near the body's foot, so a hint under them is off the body.
    wide(next, {-110, -160});
    next.active(false);
    buttons.add(next);
    p.body.addAt(contracts::winPanel::kButtons, wide(buttons, {400, -80}));
    // Saves the screen to the player's Pictures folder with a share text on the clipboard.
    Node shareWin = button("Share", {380, -610}, {180, 90}, kBlue, "SHARE", press(UIC, "shareGame"), 34);  // 0 -> 4
    p.body.add(wide(shareWin, {660, -240}, {.size = V2{240, 100}}));
    return p.done();
}

Node losePanel() {
    const V2 size{940, 860};
    Popup p("LosePanel", size);  // 0
    // "LEVEL" and its number side by side, the pair about the middle for a number or two.
    Node level = at("Level", {60, 220}, {900, 110});                         // 0 -> 0
    level.add(text("Text", "1", {165, 0}, {300, 110}, 76, kGold, true, 3));  // 0 -> 0 -> 0 the level
    level.add(text("Caption", "LEVEL", {-160, 0}, {300, 110}, 64, "#c8d2f0", true, 5));
    p.body.add(level);
    p.body.add(p.ribbon("LEVEL FAILED", 820, kRed));
    p.body.add(icon("Skull", "Textures/UI/Skull", {0, 40}, {220, 220}, "#ffffffd0"));
    // The only way on from a lost level, so it is also what Esc does.
    p.body.add(
        back(pulse(button("Replay", {0, -250}, {580, 160}, kBlue, "TRY AGAIN", press(GC, "replay"), 64), 1.04, 0.6)));
    return p.done();
}

Node continuePanel() {
    const V2 size{940, 960};                          // "No, thanks" near the bottom edge, no empty band under it
    Popup p("ContinuePanel", size);                   // 0
    p.body.add(p.ribbon("CONTINUE?", 760, kOrange));  // 0 -> 0
    Node count = text("Countdown", "6", {0, 140}, {420, 300}, 230, kGold);  // 0 -> 1 the countdown
    count.add(icon("Ring", "Textures/UI/Ring", {0, 0}, {300, 300}, "#ffffff40"));
    p.body.addAt(contracts::continuePanel::kCountdown, count);
    Node buttons = at("Buttons", {0, -270}, {900, 380});                                            // 0 -> 2
    Node cont = adButton("Continue", {0, 90}, {620, 160}, press(GC, "clickContinue"), "CONTINUE");  // 0 -> 2 -> 0
    buttons.add(pulse(cont, 1.05, 0.5));
    // Esc waits for it as a finger must, then is it.
    Node skip = back(noThanks("Skip", {0, -90}, {460, 100}, press(GC, "lose")));  // 0 -> 2 -> 1 the skip control
    skip.active(false);
    buttons.add(skip);
    p.body.addAt(contracts::continuePanel::kButtons, buttons);
    return p.done();
}

Node newWeaponPanel() {
    const V2 size{940, 1140};
    Popup p("NewWeaponPanel", size);                   // 0
    p.body.add(p.ribbon("NEW KNIFE!", 760, kPurple));  // 0 -> 0
    Node pics = at("Picture", {0, 110}, {520, 520});   // 0 -> 1
    sprite(pics, "Textures/UI/Shine", "#ffd23c50");
    Node holder = full("Knives");  // 0 -> 1 -> 0: one picture per knife key
    for (auto& key : allKnifeKeys()) {
        Node k = full(key, 60);
        sprite(k, "Textures/Icons/" + key);
        k.active(key == "Knife_Rare1_0");
        holder.add(k);
    }
    pics.add(holder);
    p.body.add(pics);
    Node buttons = at("Buttons", {0, -370}, {900, 330});                                      // 0 -> 2
    Node get = adButton("Get", {0, 70}, {600, 160}, press(GC, "earnProcessGift"), "GET IT");  // 0 -> 2 -> 0
    buttons.add(pulse(get, 1.05, 0.5));
    Node skip =
        back(noThanks("Skip", {0, -90}, {460, 100}, press(GC, "skipNewWeapon")));  // 0 -> 2 -> 1 the second button
    skip.active(false);
    buttons.add(skip);
    p.body.add(buttons);
    return p.done();
}

}  // namespace gen::scenes

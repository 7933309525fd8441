// Play: the in-game panel and the boss shot.
#include "game/contracts/PlayPanels.h"
#include "tools/scenes/Panels.h"

namespace gen::scenes {

// ---- in game ---------------------------------------------------------------------------------

Node inGamePanel() {
    Node p = screen("InGamePanel");
    allowsShooting(p);
    Node top = rect("Top", {0.5, 1}, {0.5, 1}, {0, -190}, {900, 120});  // 0
    wide(top, {0, -80});  // landscape: one row across the top, between the counters
    Node progress = bar("Progress", {40, 0}, {700, 56}, kGreen);  // 0 -> 0, fill at child 0
    Node label = at("Level", {-390, 0}, {120, 120});              // 0 -> 0 -> 1
    sprite(label, "Textures/UI/Circle", kBlue);
    label.add(text("Text", "1", {0, 0}, {110, 100}, 56));  // 0 -> 0 -> 1 -> 0
    progress.add(label);
    top.add(progress);
    p.addAt(contracts::inGamePanel::kTop, top);
    Node hint = full("HowToPlay");  // 1 the how-to-play hint
    hint.active(false);
    hint.add(wide(text("Text", "TAP TO THROW!", {0, -260}, {900, 130}, 84, kGold), {0, -150}));
    Node finger = icon("Finger", "Textures/UI/Finger", {40, -470}, {200, 200});
    wide(finger, {40, -330});
    finger.comp(
        "TweenScaleToNoneReset",
        {{"valueFrom", arr(1, 1, 1)}, {"valueTo", arr(0.85, 0.85, 1)}, {"tweenTime", 0.45}, {"loopType", "PingPong"}});
    hint.add(finger);
    p.addAt(contracts::inGamePanel::kHowToPlay, hint);
    // In the top-left corner, over the sky and clear of the lanes the knife is thrown into; the
    // key counter stands beside it.
    Node pause = button("PauseButton", {80, -80}, {130, 130}, kBlue, "II",
                        calls({call(UIC, "buttonMusic"), call(UIC, "openPause")}), 60);
    pause.json()["components"][0]["fields"]["anchorMin"] = v2({0, 1});
    pause.json()["components"][0]["fields"]["anchorMax"] = v2({0, 1});
    p.add(pause);
    return p;
}

Node shootBossPanel() {
    Node p = screen("ShootBossPanel");
    // 0: first boss level only. Gold over the sky and the launcher reads only with a dark
    // copy under it, as the title has.
    Node hint = at("Hint", {0, -180}, {960, 140});
    wide(hint, {0, -60});  // landscape: the canvas is 1080 units tall; under the boss's head
    hint.active(false);
    hint.add(text("Shadow", "TAP THE BUTTON TO FIRE!", {0, -7}, {960, 140}, 76, "#1d2748"));
    hint.add(text("Text", "TAP THE BUTTON TO FIRE!", {0, 0}, {960, 140}, 76, kGold));
    hint.add(icon("Finger", "Textures/UI/Finger", {260, -250}, {180, 180}));
    p.add(hint);
    Node fire = button("Fire", {0, -560}, {460, 200}, kRed, "", press(GC, "shootToBoss"));  // 1
    fire.add(icon("Rocket", "Textures/UI/Rocket", {-120, 6}, {110, 110}));
    fire.add(text("Label", "FIRE!", {50, 6}, {260, 160}, 80));
    p.add(pulse(wide(fire, {0, -360}), 1.08, 0.45));
    return p;
}

}  // namespace gen::scenes

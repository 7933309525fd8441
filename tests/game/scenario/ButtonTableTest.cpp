// Every button a player can see on every panel of the game scene, pressed the way a finger
// presses it: down and up on the rect the UI dump reports. Each press must run what the
// button is bound to, and none may throw a knife.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/platform/Input.h"
#include "engine/store/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"
#include "game/level/GameplayController.h"
#include "tests/support/PanelDriver.h"
#include "tests/support/ScenarioPlayer.h"

namespace {

using Json = nlohmann::json;

// The panels of the canvas, by path.
const char* const kPanels[] = {
    "Canvas/MenuPanel",         "Canvas/InGamePanel",    "Canvas/ShootBossPanel",    "Canvas/WinPanel",
    "Canvas/LosePanel",         "Canvas/ContinuePanel",  "Canvas/NewWeaponPanel",    "Canvas/SuperWeaponPanel",
    "Canvas/OneTimePanel",      "Canvas/BankEarnPanel",  "Canvas/SpecialChessPanel", "Canvas/SkinPanel",
    "Canvas/SettingPanel",      "Canvas/RatePanel",      "Canvas/PausePanel",        "Canvas/PopupEarn",
    "Canvas/PopupEarnPack",     "Canvas/BirthYearPanel", "Canvas/FaceCustomPanel",   "Canvas/ChoosePhotoPanel",
    "Canvas/PreviewPhotoPanel", "Canvas/CropPanel",
};

// Panels whose buttons exist only while their owner runs them: the prank scenes' choices (the
// prank tests in tests/game/prank press them through input while a scene plays) and the
// cross-promotion views (shown only when the remote configuration turns a promotion on).
const char* const kShownByTheirOwners[] = {"Canvas/TrollPanels", "Canvas/CrossPromotion"};

// A returning player with coins, on the menu of level 3 and ready for the first tap.
bool openGame(GameHarness& h) {
    h.prefs().setInt("IsShowHowPlay", 0);
    h.prefs().setInt("Diamond", 100000);
    if (!scenario::openLevel(h, 2)) return false;
    h.stepSeconds(1.2);
    return true;
}

class PanelButtons : public ::testing::TestWithParam<const char*> {};

}  // namespace

TEST_P(PanelButtons, EachPressRunsItsCallsAndThrowsNothing) {
    const std::string panel = GetParam();
    auto quiet = engine::log::setSink([](engine::log::Level, std::string_view) {});
    std::vector<std::string> paths;
    {
        GameHarness h;
        ASSERT_TRUE(openGame(h));
        ASSERT_NE(panels::show(h, panel), nullptr) << panel << " is not in the scene";
        for (const Json& b : panels::buttonsUnder(h, panel)) paths.push_back(b["path"]);
    }
    EXPECT_FALSE(paths.empty()) << panel << " shows no button";
    // Each button in a game of its own: a press may close the panel, open another over it or
    // start a new level, and the next button must meet the panel as a player first sees it.
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        GameHarness h;
        ASSERT_TRUE(openGame(h));
        panels::show(h, panel);
        Json button;
        for (const Json& b : panels::buttonsUnder(h, panel))
            if (b["path"] == path) button = b;
        ASSERT_FALSE(button.is_null()) << "the button is not shown the second time";
        // What a finger at its middle meets first. Another button drawn over this one takes the
        // press (a child that stands for it in this state, or the one of two alternatives the
        // game would show) and is pressed in the table itself; anything else is a fault.
        const engine::vec2 at = panels::middle(button);
        engine::Graphic* top = engine::UiSystem::of(h.world()).raycast({at.x, float(h.input().screenHeight()) - at.y});
        engine::Button* hit = top ? top->node().getComponentInParent<engine::Button>() : nullptr;
        ASSERT_NE(hit, nullptr) << "its middle is covered by " << (top ? top->node().pathFrom(nullptr) : "nothing");
        if ("/" + hit->node().pathFrom(nullptr) != path) continue;
        const int thrown = GameplayController::knivesThrownSoFar();
        panels::CallLog log;
        h.tap(panels::middle(button));
        h.step(2);
        std::multiset<std::string> ran(log.ran.begin(), log.ran.end());
        for (const Json& call : button["calls"])
            EXPECT_TRUE(ran.count(call.get<std::string>())) << call.get<std::string>() << " did not run";
        EXPECT_EQ(GameplayController::knivesThrownSoFar(), thrown) << "the press threw a knife";
    }
    engine::log::setSink(quiet);
}

INSTANTIATE_TEST_SUITE_P(GameScene, PanelButtons, ::testing::ValuesIn(kPanels), [](const auto& info) {
    std::string name = info.param;
    name = name.substr(name.rfind('/') + 1);
    std::erase(name, '_');
    return name;
});

// The table above is the whole canvas: a new panel with buttons joins it.
TEST(PanelButtons, TheTableNamesEveryPanelWithButtons) {
    GameHarness h;
    auto quiet = engine::log::setSink([](engine::log::Level, std::string_view) {});
    ASSERT_TRUE(h.loadScene("Gameplay"));
    h.step();
    std::set<std::string> listed(std::begin(kPanels), std::end(kPanels));
    listed.insert(std::begin(kShownByTheirOwners), std::end(kShownByTheirOwners));
    engine::Node* canvas = panels::find(h, "Canvas");
    ASSERT_NE(canvas, nullptr);
    for (engine::Button* b : canvas->getComponentsInChildren<engine::Button>(true)) {
        std::string path = b->node().pathFrom(nullptr);
        bool covered = false;
        for (const std::string& p : listed) covered = covered || path.rfind(p + "/", 0) == 0;
        EXPECT_TRUE(covered) << path << " is on no panel of the table";
    }
    engine::log::setSink(quiet);
}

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
#include "engine/store/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "game/level/GameplayController.h"
#include "tests/support/PanelDriver.h"
#include "tests/support/ScenarioPlayer.h"

namespace {

using Json = nlohmann::json;

// The panels of the canvas, by path.
const char* const kPanels[] = {
    "Canvas/MenuPanel", "Canvas/InGamePanel", "Canvas/ShootBossPanel", "Canvas/WinPanel", "Canvas/LosePanel", "Canvas/ContinuePanel", "Canvas/NewWeaponPanel",
    "Canvas/SuperWeaponPanel", "Canvas/OneTimePanel", "Canvas/BankEarnPanel", "Canvas/SpecialChessPanel",
    "Canvas/SkinPanel", "Canvas/SettingPanel", "Canvas/RatePanel", "Canvas/PausePanel", "Canvas/PopupEarn",
    "Canvas/PopupEarnPack",
};

// The prank scenes' choices: their buttons answer only while a prank scene plays, so the
// prank tests (tests/game/prank) press them there, through input, the way a player does.
const char* const kPlayedInPrankScenes = "Canvas/TrollPanels";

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
        const int thrown = GameplayController::knivesThrown;
        panels::CallLog log;
        h.tap(panels::middle(button));
        h.step(2);
        std::multiset<std::string> ran(log.ran.begin(), log.ran.end());
        for (const Json& call : button["calls"])
            EXPECT_TRUE(ran.count(call.get<std::string>())) << call.get<std::string>() << " did not run";
        EXPECT_EQ(GameplayController::knivesThrown, thrown) << "the press threw a knife";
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
    listed.insert(kPlayedInPrankScenes);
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

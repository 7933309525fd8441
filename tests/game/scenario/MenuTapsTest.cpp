// Taps on the menu as a player makes them: a press on a button is the button's, never a throw.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/PlayerSight.h"
#include "engine/core/Log.h"
#include "engine/platform/Input.h"
#include "engine/store/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "game/level/GameplayController.h"
#include "game/ui/UIController.h"
#include "tests/support/PanelDriver.h"
#include "tests/support/ScenarioPlayer.h"

TEST(MenuTaps, AButtonPressNeverStartsTheLevelOrThrows) {
    auto quiet = engine::log::setSink([](engine::log::Level, std::string_view) {});
    for (const char* method :
         {"openShop", "openSetting", "openEarnBank", "upgradeLevelKnifeDamage", "upgradeLevelCoinBonusFree"}) {
        SCOPED_TRACE(method);
        GameHarness h;
        h.prefs().setInt("IsShowHowPlay", 0);  // a returning player lands on the menu
        h.prefs().setInt("Diamond", 5000);     // with coins for an upgrade
        ASSERT_TRUE(scenario::openLevel(h, 1));
        h.stepSeconds(1.2);  // the first tap is welcome from here on
        GameplayController& gc = *GameplayController::instance;
        ASSERT_TRUE(gc.isCanShoot);
        engine::Button* b = sight::buttonFor(UIController::instance->menuPanel.get(), method);
        ASSERT_NE(b, nullptr);
        const int thrown = GameplayController::knivesThrownSoFar();
        panels::CallLog calls;
        const engine::vec2 at = sight::buttonCenter(*b, h.input().screenHeight());
        h.input().feedPointerDown(at);
        h.step();
        EXPECT_EQ(gc.isPlaying, -1) << "the press did not start the level";
        h.input().feedPointerUp(at);
        h.step(3);
        EXPECT_TRUE(calls.has(method)) << "the button got its click";
        EXPECT_EQ(gc.isPlaying, -1);
        EXPECT_EQ(GameplayController::knivesThrownSoFar(), thrown) << "no knife left the hand";
    }
    engine::log::setSink(quiet);
}

TEST(MenuTaps, ATapOnEmptyScreenStillStartsAndThrows) {
    GameHarness h;
    auto quiet = engine::log::setSink([](engine::log::Level, std::string_view) {});
    h.prefs().setInt("IsShowHowPlay", 0);
    ASSERT_TRUE(scenario::openLevel(h, 1));
    h.stepSeconds(1.2);
    GameplayController& gc = *GameplayController::instance;
    const int thrown = GameplayController::knivesThrownSoFar();
    h.tap({540, 760});  // between the title and the tap-to-play hint
    EXPECT_EQ(gc.isPlaying, 0);
    EXPECT_EQ(GameplayController::knivesThrownSoFar(), thrown + 1);
    engine::log::setSink(quiet);
}

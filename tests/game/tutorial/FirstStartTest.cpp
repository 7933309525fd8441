// What a first start asks and records: the birth year, once; the day and week of the start.
#include <gtest/gtest.h>

#include "engine/core/Node.h"
#include "engine/store/PreferenceStore.h"
#include "game/data/CalendarClock.h"
#include "game/data/MyTime.h"
#include "game/data/RealTime.h"
#include "game/data/Settings.h"
#include "game/level/GameplayController.h"
#include "game/ui/BirthYearQuestion.h"
#include "game/ui/ScrollingUI.h"
#include "tests/support/ScenarioPlayer.h"

namespace {

TEST(FirstStart, TheBirthYearIsAskedOnceAndStored) {
    GameHarness h;
    // With no stored year the question opens; with one it stays closed, as the second load below
    // shows.
    h.prefs().deleteKey(BirthYearQuestion::key);
    ASSERT_TRUE(h.loadScene("Gameplay"));
    h.stepSeconds(2);
    BirthYearQuestion* q = BirthYearQuestion::instance;
    ASSERT_NE(q, nullptr);
    engine::Node* panel = q->panel.get();
    ASSERT_TRUE(panel && panel->activeInHierarchy());
    ScrollingVerticalUI* list = q->picker.get();
    ASSERT_NE(list, nullptr);
    const int thisYear = CalendarClock::now()->local.year;
    // One row for each year from 1900 up to and including this one, hence the + 1: in 2024 that
    // would be 125 rows. The year comes from the clock, so the test does not age.
    EXPECT_EQ(list->yearsScrollingPanel->childCount(), thisYear - 1900 + 1);
    EXPECT_EQ(list->currentYear(), 2000);
    EXPECT_FALSE(GameplayController::instance->isCanShoot) << "the question holds the taps";

    // Two presses of "-", then OK, all as taps.
    ASSERT_TRUE(scenario::pressButton(h, panel, "YearsScrollDown"));
    // Time passes after each press before the list is used again. Each press moves it back one
    // year: 2000, 1999, 1998.
    h.stepSeconds(0.5);
    ASSERT_TRUE(scenario::pressButton(h, panel, "YearsScrollDown"));
    h.stepSeconds(1);
    EXPECT_EQ(list->currentYear(), 1998);
    ASSERT_TRUE(scenario::pressButton(h, panel, "confirmBirthYear"));
    h.step(2);
    EXPECT_EQ(h.prefs().getInt(BirthYearQuestion::key), 1998);
    EXPECT_FALSE(panel->activeInHierarchy());
    h.stepSeconds(1);
    EXPECT_TRUE(GameplayController::instance->isCanShoot) << "taps reach the level again";

    // The next start does not ask again.
    ASSERT_TRUE(h.loadScene("Gameplay"));
    h.stepSeconds(2);
    // The same harness keeps its preferences across the reload, so 1998 is still stored. The
    // instance is read afresh, because q and panel came from the previous scene.
    ASSERT_NE(BirthYearQuestion::instance, nullptr);
    EXPECT_FALSE(BirthYearQuestion::instance->panel->activeInHierarchy());
    EXPECT_EQ(BirthYearQuestion::birthYear(), 1998);
}

TEST(FirstStart, TheGameSceneRecordsTheDayAndTheWeekOnTheDeviceClock) {
    GameHarness h;
    // Applied before the scene loads, so the scene's time check already runs with this setting.
    Settings::apply(R"({"timeServerUrl": ""})");  // as shipped: no time server
    ASSERT_TRUE(h.loadScene("Gameplay"));
    h.step(2);
    ASSERT_NE(MyTime::instance, nullptr);
    ASSERT_NE(RealTime::instance, nullptr);
    // The check counts as done even without a server; the device clock is enough to complete it.
    EXPECT_TRUE(MyTime::instance->isCheckedTimeOnline);
    EXPECT_TRUE(MyTime::instance->isFirstLoginNewDay);
    // Only the presence of the keys is checked, since their values depend on when the test runs.
    for (const char* key : {"timeZone", "FirstLoginDay", "FirstLoginWeek"}) EXPECT_TRUE(h.prefs().hasKey(key)) << key;
    EXPECT_EQ(RealTime::instance->dateString, RealTime::today());
}

}  // namespace

// Whole levels of the real game scene played through the input path: taps on enemy heads, the
// rocket button on a boss level, the end panels' buttons; afterwards the save record, the coin
// balance and what the panels show.
#include <gtest/gtest.h>

#include <initializer_list>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/data/SaveGame.h"
#include "game/level/GameplayController.h"
#include "game/ui/UIController.h"
#include "tests/support/ScenarioPlayer.h"

using scenario::LevelResult;

namespace {

std::string textAt(engine::Node* n, std::initializer_list<int> path) {
    for (int i : path) n = n && i < n->childCount() ? n->child(i) : nullptr;
    auto* t = n ? n->getComponent<engine::Text>() : nullptr;
    return t ? t->text : "<no text>";
}

// What a won level must show: every chapter the camera left was clear, every enemy of the
// level counted dead, the saved level one further and the coins of the win paid.
void expectWon(const LevelResult& r, int levelIndex) {
    ASSERT_TRUE(r.ready) << "the level never waited for its first tap";
    ASSERT_TRUE(r.won) << r.map << ": not won after " << r.taps << " taps, " << r.countEnemyLevelDead << " of "
                       << r.countEnemyLevel << " enemies dead, " << r.seconds << " s, rocket panel "
                       << (r.rocketPanelSeen ? "seen" : "never seen") << (r.rocketPressed ? ", rocket pressed" : "")
                       << ", play state " << r.isPlaying;
    EXPECT_FALSE(r.chapters.empty());
    for (const auto& c : r.chapters) {
        SCOPED_TRACE("chapter " + std::to_string(c.chapter));
        EXPECT_EQ(c.dead, c.enemies);
        EXPECT_EQ(c.miniBossesDead, c.miniBosses);
    }
    EXPECT_GT(r.countEnemyLevel, 0);
    EXPECT_EQ(r.countEnemyLevelDead, r.countEnemyLevel);
    EXPECT_EQ(r.savedLevel, levelIndex + 1);

    // Coins: the base pay of the level, the upgrade bonus and 2..3 per head hit (truncated).
    const int base = levelIndex == 0 ? 100 : 10;
    const int headBonus = r.coinEnd - r.coinBonus - base;
    EXPECT_GE(headBonus, r.headShotCount * 2) << "head hits " << r.headShotCount;
    EXPECT_LE(headBonus, r.headShotCount * 3) << "head hits " << r.headShotCount;
    EXPECT_EQ(r.diamondAfter - r.diamondBefore, r.coinEnd);
}

}  // namespace

// The first level, then its win panel's next button, then the level that builds.
TEST(PlayLevel, TheFirstLevelIsWonByTappingHeadsAndTheWinPanelLeadsToTheNext) {
    GameHarness h;
    auto quiet = engine::log::setSink([](engine::log::Level, std::string_view) {});
    LevelResult r = scenario::playLevel(h, 0);
    expectWon(r, 0);
    EXPECT_EQ(r.map, "Map_0");
    EXPECT_GT(r.headShotCount, 0) << "taps aimed at heads never hit one";

    GameplayController& gc = *GameplayController::instance;
    engine::Node* win = UIController::instance->winPanel.get();
    EXPECT_EQ(textAt(win, {0, 2, 0, 0}), "x" + std::to_string(r.countEnemyLevelDead));
    EXPECT_EQ(textAt(win, {0, 2, 1, 0}), "+" + std::to_string(r.coinEnd));
    // The go-on button shows a few seconds after the panel; a player presses it then.
    ASSERT_TRUE(h.stepUntil([&] { return scenario::pressButton(h, win, "nextLevel"); }, 8));
    ASSERT_TRUE(h.stepUntil([&] { return gc.isPlaying == -1 && gc.mapLevelCurrent; }, 3));
    EXPECT_FALSE(win->activeInHierarchy());
    EXPECT_EQ(gc.mapLevelCurrent->name(), "Map_1");

    LevelResult next = scenario::playCurrentLevel(h);
    engine::log::setSink(quiet);
    expectWon(next, 1);
}

TEST(PlayLevel, LaterLevelsAreWonAndTheBossFallsToTheRocket) {
    struct Case {
        int level;
        bool boss;
    };
    for (Case c : {Case{2, false}, Case{4, true}}) {
        SCOPED_TRACE("level index " + std::to_string(c.level));
        GameHarness h;
        auto quiet = engine::log::setSink([](engine::log::Level, std::string_view) {});
        LevelResult r = scenario::playLevel(h, c.level);
        engine::log::setSink(quiet);
        expectWon(r, c.level);
        EXPECT_EQ(r.rocketPressed, c.boss);
    }
}

// An enemy that reaches the camera ends the first try with the continue offer; its countdown
// running out is the loss. Replay builds the level again with a fresh offer, whose skip
// control ends the level at once.
TEST(PlayLevel, ALossOffersTheContinueOnceAndReplayStartsOver) {
    GameHarness h;
    auto quiet = engine::log::setSink([](engine::log::Level, std::string_view) {});
    ASSERT_TRUE(scenario::openLevel(h, 0));
    GameplayController& gc = *GameplayController::instance;
    UIController& ui = *UIController::instance;
    auto shown = [](const engine::Ref<engine::Node>& n) { return n && n->activeInHierarchy(); };

    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt == 0 ? "first try" : "after replay");
        h.tap({540, 150});  // starts the level with a throw into the sky
        ASSERT_EQ(gc.isPlaying, 0);
        ASSERT_TRUE(h.stepUntil([&] { return shown(ui.continuePanel); }, 60)) << "no enemy reached the camera";
        EXPECT_EQ(gc.isPlaying, 2);
        EXPECT_FALSE(shown(ui.losePanel));
        EXPECT_EQ(textAt(ui.continuePanel.get(), {0, 1}), "6");
        if (attempt == 0) {
            // 8.4 s of countdown (0.5 s of it before the panel), then the loss and its panel a
            // second later.
            const double offered = h.world().time().time;
            ASSERT_TRUE(h.stepUntil([&] { return shown(ui.losePanel); }, 11));
            EXPECT_NEAR(h.world().time().time - offered, 8.9, 0.2);
        } else {
            ASSERT_TRUE(h.stepUntil([&] { return scenario::pressButton(h, ui.continuePanel.get(), "lose"); }, 6))
                << "the skip control never showed";
            EXPECT_EQ(textAt(ui.continuePanel.get(), {0, 1}), "3");
            ASSERT_TRUE(h.stepUntil([&] { return shown(ui.losePanel); }, 1.5));
        }
        EXPECT_FALSE(shown(ui.continuePanel));
        EXPECT_EQ(textAt(ui.losePanel.get(), {0, 0, 0}), "1");
        const auto record = SaveGame::readRecord();
        EXPECT_EQ(record.value("CountFailLevel", std::string()), "0_" + std::to_string(attempt + 1));

        engine::Node* oldMap = gc.mapLevelCurrent.get();
        ASSERT_TRUE(h.stepUntil([&] { return scenario::pressButton(h, ui.losePanel.get(), "replay"); }, 3));
        ASSERT_TRUE(h.stepUntil(
            [&] { return gc.isPlaying == -1 && gc.mapLevelCurrent && gc.mapLevelCurrent.get() != oldMap; }, 3));
        EXPECT_FALSE(shown(ui.losePanel));
        EXPECT_FALSE(gc.state().isContinue);
        EXPECT_EQ(gc.mapLevelCurrent->name(), "Map_0");
    }
    engine::log::setSink(quiet);
}

// The claim button pays the multiplier of the zone the player sees under the swinging arrow.
TEST(PlayLevel, TheClaimAmountFollowsTheZoneUnderTheArrow) {
    constexpr int kMultipliers[] = {2, 3, 4, 5, 4, 3, 2};
    GameHarness h;
    auto quiet = engine::log::setSink([](engine::log::Level, std::string_view) {});
    h.enableDevKeys();
    ASSERT_TRUE(scenario::openLevel(h, 1));
    h.pressKey("W");
    GameplayController& gc = *GameplayController::instance;
    engine::Node* result = UIController::instance->winPanel->child(0)->child(2);
    engine::Node* zones = result->child(2)->child(0);
    engine::Node* arrow = result->child(2)->child(1);
    ASSERT_TRUE(h.stepUntil([&] { return static_cast<bool>(gc.state().moveArrowRoutineHandle); }, 3));
    h.step(2);
    std::set<int> seen;
    for (int frame = 0; frame < 210; ++frame) {  // a whole swing: right end, left end, back
        h.step();
        const float x = arrow->position().x;
        for (int z = 0; z < zones->childCount() && z < 7; ++z) {
            auto r = zones->child(z)->getComponent<engine::RectTransform>()->screenRect();
            if (x < r.x + 6 || x > r.x + r.width - 6) continue;  // too close to an edge to tell by eye
            SCOPED_TRACE("frame " + std::to_string(frame) + ", zone " + std::to_string(z));
            EXPECT_EQ(textAt(result->parent(), {3, 0, 0, 0}),
                      "+" + std::to_string(gc.state().coinEnd * kMultipliers[z]));
            seen.insert(z);
        }
    }
    engine::log::setSink(quiet);
    EXPECT_EQ(seen.size(), 7u) << "the arrow did not cross every zone";
}

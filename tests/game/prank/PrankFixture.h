#pragma once
// The real game scene at a level whose map holds a prank checkpoint, for the prank-scene
// tests: the level is built and started, and chapters are cleared the way hits report deaths.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/platform/Input.h"
#include "engine/ui/RectTransform.h"
#include "game/actors/AnimAdsTrollController.h"
#include "game/actors/Enemy.h"
#include "game/actors/MiniBossScript.h"
#include "game/data/PersistentState.h"
#include "game/level/GameplayController.h"
#include "tests/support/GameHarness.h"

namespace pranktest {

using engine::childAt;

// Options whose buttons are shown on a panel (child 0 holds one button per option).
inline std::vector<int> shownOptions(engine::Node* panel) {
    std::vector<int> out;
    if (engine::Node* buttons = childAt(panel, 0))
        for (int i = 0; i < buttons->childCount(); ++i)
            if (buttons->child(i)->activeSelf()) out.push_back(i);
    return out;
}

class PrankScene {
public:
    explicit PrankScene(int level, uint64_t seed = 1) : harness(seed) {
        quiet_ = engine::log::setSink([](engine::log::Level, std::string_view) {});
        loaded = harness.loadScene("Gameplay");
        if (!loaded) return;
        harness.step();
        PersistentState::instance->level = level;
        gc = GameplayController::instance;
    }
    ~PrankScene() { engine::log::setSink(quiet_); }

    void start() {
        ASSERT_TRUE(loaded) << "the game scene does not load";
        ASSERT_TRUE(gc);
        ASSERT_TRUE(harness.stepUntil([&] { return gc->isPlaying == -1; }, 3.0)) << "the level was never ready";
        gc->startLevel();
        ASSERT_EQ(gc->isPlaying, 0);
    }

    // Every enemy and mini-boss of the chapter dies at once; the chapter change follows.
    void killChapter() {
        for (auto& b : gc->miniBossChapter)
            if (b) b->dead();
        for (auto& e : gc->state().enemyChapter)
            if (e) e->dead();
        gc->checkNonEnemyAlive();
    }

    // Steps until chapter `chapter` has started and its play goes on.
    bool waitChapterStarted(int chapter, double seconds = 20.0) {
        return stepUntil(
            [&] { return gc->chapterCurrent == chapter && !gc->state().jumpChapterRoutine && gc->isPlaying == 0; },
            seconds);
    }

    template <class F>
    bool stepUntil(F&& done, double seconds) {
        return harness.stepUntil(std::forward<F>(done), seconds);
    }
    void stepSeconds(double s) { harness.stepSeconds(s); }

    // Steps until the scene has offered its choice on `panel`.
    bool waitOffer(engine::Node* panel, double seconds = 8.0) {
        return stepUntil([&] { return panel && panel->activeInHierarchy() && !shownOptions(panel).empty(); }, seconds);
    }

    // A finger on the middle of a shown button, the way a player presses it.
    void press(engine::Node* button) {
        auto* rt = button ? button->getComponent<engine::RectTransform>() : nullptr;
        ASSERT_TRUE(rt);
        const auto r = rt->screenRect();
        const float h = static_cast<float>(harness.input().screenHeight());
        harness.tap({r.x + r.width / 2, h - (r.y + r.height / 2)});
    }

    GameHarness harness;
    bool loaded = false;
    GameplayController* gc = nullptr;

private:
    engine::log::Sink quiet_;
};

}  // namespace pranktest

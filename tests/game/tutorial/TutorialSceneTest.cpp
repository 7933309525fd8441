// The first-play hints in the real game scene, played the way a player plays.
#include <gtest/gtest.h>

#include "app/PlayerSight.h"

#include "engine/core/Node.h"
#include "engine/render/Camera.h"
#include "engine/store/PreferenceStore.h"
#include "engine/ui/RectTransform.h"
#include "game/contracts/UiWidgets.h"
#include "game/level/GameplayController.h"
#include "game/shop/Turtorial.h"
#include "game/shop/TutorialHint.h"
#include "game/ui/BirthYearQuestion.h"
#include "game/ui/Outliner.h"
#include "game/ui/UIController.h"
#include "tests/support/ScenarioPlayer.h"

using engine::Node;

namespace {

TutorialHint* hint(int step) {
    Turtorial* t = Turtorial::instance;
    Node* panel = t ? t->tutorialPanel.get() : nullptr;
    return panel && step < panel->childCount() ? panel->child(step)->getComponent<TutorialHint>() : nullptr;
}

// The step whose hint the player sees now (-1: none).
int shownStep() {
    for (int i = 0; i <= StaticVar::maxTutorialStep; ++i)
        if (TutorialHint* h = hint(i); h && h->contentShown()) return i;
    return -1;
}

TEST(TutorialInTheGame, EveryStepHasATextAPointerAndWaysToFinish) {
    GameHarness h;
    ASSERT_TRUE(h.loadScene("Gameplay"));
    h.step();
    ASSERT_NE(Turtorial::instance, nullptr);
    Node* panel = Turtorial::instance->tutorialPanel.get();
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->childCount(), StaticVar::maxTutorialStep + 1);
    for (int i = 0; i < panel->childCount(); ++i) {
        TutorialHint* s = hint(i);
        ASSERT_NE(s, nullptr) << i;
        EXPECT_TRUE(!s->targets.empty() || !s->targetTag.empty()) << "step " << i << " points at nothing";
        for (auto& t : s->targets) EXPECT_NE(t.get(), nullptr) << "step " << i << ": a target is missing";
        for (auto& b : s->doneBy) EXPECT_NE(b.get(), nullptr) << "step " << i << ": a control is missing";
        EXPECT_FALSE(s->doneBy.empty() && s->doneWhenShown.empty() && s->doneWhenHidden.empty() &&
                     s->doneWhenChildShown.empty() && !s->doneWhenTargetHidden)
            << "step " << i << " can never be finished";
    }
}

TEST(TutorialInTheGame, TheFirstLevelTeachesThrowingHeadShotsAndTheWinArrow) {
    GameHarness h;
    ASSERT_TRUE(scenario::openLevel(h, 0));
    h.stepSeconds(0.5);
    GameplayController& gc = *GameplayController::instance;
    // Before the first tap: the finger is on the marked enemy, which is outlined.
    ASSERT_EQ(shownStep(), 0);
    Node* marked = hint(0)->worldTarget();
    ASSERT_NE(marked, nullptr);
    ASSERT_EQ(marked->parent(), gc.state().firstEnemySoulNode.get());            // the marker's arrow
    auto* outline = marked->parent()->parent()->getComponent<OutlinerObject>();  // on the enemy
    ASSERT_NE(outline, nullptr);
    EXPECT_TRUE(outline->enabled());
    auto* outliner = gc.mainCam->node().getComponent<Outliner>();
    ASSERT_NE(outliner, nullptr);
    EXPECT_EQ(gc.mainCam->commandBufferCount(), 1);

    const auto result = scenario::playCurrentLevel(h);
    ASSERT_TRUE(result.won);
    EXPECT_GE(result.headShotCount, 1);
    EXPECT_EQ(Turtorial::firstOpenStep(), 2);  // thrown, and a head shot
    h.stepSeconds(2.5);                        // the win panel settles
    ASSERT_EQ(shownStep(), 2);
    {
        // The finger touches the claim button from below, and the text hides neither the
        // button nor the multiplier strip it talks about.
        Node* win = UIController::instance->winPanel.get();
        auto rectOf = [](Node* n) { return n->getComponent<engine::RectTransform>()->screenRect(); };
        const engine::PixelRect claim = rectOf(win->find("Body/Buttons/Claim"));
        const engine::PixelRect strip = rectOf(win->find("Body/Result/Multiplier"));
        Node* content = hint(2)->node().child(0);
        const engine::PixelRect box = rectOf(content->child(0)), finger = rectOf(content->child(1));
        auto overlaps = [](const engine::PixelRect& a, const engine::PixelRect& b) {
            return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
        };
        EXPECT_NEAR(finger.y + finger.height, claim.y, claim.height * 0.2f);
        EXPECT_FALSE(overlaps(box, claim));
        EXPECT_FALSE(overlaps(box, strip));
        EXPECT_FALSE(overlaps(finger, strip));
    }
    ASSERT_TRUE(scenario::pressButton(h, UIController::instance->winPanel.get(), "earnPlusCoinEnd") ||
                scenario::pressButton(h, UIController::instance->winPanel.get(), "nextLevel"));
    h.step(2);
    EXPECT_EQ(Turtorial::firstOpenStep(), 3);
}

// The first target's hint in every shape of window: the finger points at the enemy and the
// text stands clear of the finger (a short landscape window once pushed the text down onto it).
TEST(TutorialInTheGame, TheFirstTargetsTextKeepsClearOfItsFingerInEveryWindow) {
    struct Size {
        int w, h;
    };
    for (const Size s : {Size{540, 960}, Size{1080, 1920}, Size{960, 540}, Size{1280, 720}, Size{1920, 1080}}) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        GameHarness h;
        h.resize(s.w, s.h);
        ASSERT_TRUE(scenario::openLevel(h, 0));
        h.stepSeconds(0.5);
        ASSERT_EQ(shownStep(), 0);
        Node* content = hint(0)->node().child(0);
        auto rectOf = [](Node* n) { return n->getComponent<engine::RectTransform>()->screenRect(); };
        const engine::PixelRect box = rectOf(contracts::tutorial::textBox(content)),
                                finger = rectOf(contracts::tutorial::finger(content));
        EXPECT_FALSE(box.x < finger.right() && finger.x < box.right() && box.y < finger.top() && finger.y < box.top())
            << "box " << box.x << "," << box.y << " " << box.width << "x" << box.height << "; finger " << finger.x
            << "," << finger.y << " " << finger.width << "x" << finger.height;
        EXPECT_TRUE(box.x >= 0 && box.y >= 0 && box.right() <= float(s.w) && box.top() <= float(s.h));
    }
}

// A first start: the birth-year question, then the first level. However soon after OK the
// first throw comes (before the first hint could show; a head shot that leaves no enemy for
// the head-shot hint), the first win teaches the win arrow.
TEST(TutorialInTheGame, TheFirstWinShowsTheArrowHintHoweverSoonTheFirstThrow) {
    for (int framesAfterOk = 26; framesAfterOk <= 40; framesAfterOk += 2) {
        SCOPED_TRACE("first throw " + std::to_string(framesAfterOk) + " frames after OK");
        GameHarness h;
        h.prefs().deleteKey(BirthYearQuestion::key);
        ASSERT_TRUE(h.loadScene("Gameplay"));
        ASSERT_TRUE(h.stepUntil(
            [] {
                return BirthYearQuestion::instance && BirthYearQuestion::instance->panel &&
                       BirthYearQuestion::instance->panel->activeInHierarchy();
            },
            5));
        h.stepSeconds(1);  // it pops in, the level waits behind it
        ASSERT_TRUE(scenario::pressButton(h, BirthYearQuestion::instance->panel.get(), "confirmBirthYear"));
        h.step(framesAfterOk);
        GameplayController& gc = *GameplayController::instance;
        ASSERT_EQ(gc.isPlaying, -1);
        engine::Node* win = UIController::instance->winPanel.get();
        for (int tap = 0; tap < 20 && !win->activeInHierarchy(); ++tap) {  // at the head until he falls
            engine::vec2 head;
            if (sight::pickShot(gc, head)) h.tap(head);
            h.step(20);
        }
        ASSERT_TRUE(h.stepUntil([&] { return win->activeInHierarchy(); }, 5)) << "the level was not won";
        EXPECT_TRUE(h.stepUntil([] { return shownStep() == 2; }, 3))
            << "the win panel shows step " << shownStep() << ", first open step " << Turtorial::firstOpenStep();
    }
}

std::string doneUpTo(int steps) {
    std::string t;
    for (int i = 0; i < 62; ++i) t += std::string(i ? "," : "") + (i < steps ? "1" : "0");
    return t;
}

// The hints of things a level brings up: each is seen there (a level end only finishes a
// hint that was on screen) and finished by playing the level through.
TEST(TutorialInTheGame, LevelsTeachWhatTheyFirstBringUp) {
    struct Case {
        int level;  // index of the level played
        int step;   // the open step it teaches
        const char* what;
    };
    const Case cases[] = {
        {1, 4, "the weights"},      {2, 9, "a prank choice"}, {3, 10, "the hostage"},
        {4, 12, "the boss rocket"}, {7, 15, "the gas box"},
    };
    for (const Case& c : cases) {
        GameHarness h;
        h.prefs().setString("Turtorial", doneUpTo(c.step));
        ASSERT_TRUE(scenario::openLevel(h, c.level)) << c.what;
        const auto r = scenario::playCurrentLevel(h);
        EXPECT_TRUE(r.won) << c.what;
        h.stepSeconds(1);
        EXPECT_GT(Turtorial::firstOpenStep(), c.step) << c.what << " was not taught";
    }
}

}  // namespace

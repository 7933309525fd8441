// Scene 4: rock-paper-scissors against the woman before any prank. The draw is the shared
// pool's weighted choice over [80, 20] with k 100: a pool value below 80 (mod 100) wins.
#include <algorithm>

#include "game/actors/AnimAdsTroll_4_Controller.h"
#include "game/actors/RagdollHelper.h"
#include "game/actors/WomanTroll.h"
#include "game/data/NumberListController.h"
#include "tests/game/prank/PrankFixture.h"

using namespace pranktest;
using engine::Node;

namespace {

// Every draw of the pool gives `value`.
void fixPool(int value) {
    auto& pool = NumberListController::instance->randomNumber;
    std::fill(pool.begin(), pool.end(), value);
}

struct Played {
    bool won = false, lost = false;
    int herFlashes = 0;  // times one of her sign images was switched on
    int herLastSign = -1;
    bool playerSign[3] = {false, false, false};
};

// Plays a game up to its banner, watching her sign images frame by frame.
Played playRPS(PrankScene& s, AnimAdsTroll_4_Controller& scene, int sign) {
    Played p;
    Node* result = scene.winloseRPS_Panel.get();
    Node* hers = result->child(1);
    bool wasOn[3] = {false, false, false};
    scene.chooseRPS(sign);
    s.stepUntil(
        [&] {
            for (int i = 0; i < 3; ++i) {
                const bool on = hers->child(i)->activeSelf();
                if (on && !wasOn[i]) ++p.herFlashes, p.herLastSign = i;
                wasOn[i] = on;
            }
            return result->child(2)->activeSelf() || result->child(3)->activeSelf();
        },
        10.0);
    p.won = result->child(2)->activeSelf();
    p.lost = result->child(3)->activeSelf();
    for (int i = 0; i < 3; ++i) p.playerSign[i] = result->child(0)->child(i)->activeSelf();
    return p;
}

}  // namespace

TEST(RockPaperScissors, DrawDecidesTheOutcomeAndHerSignAfterAShuffle) {
    struct Case {
        int pool, sign;
        bool win;
        int herSign;
    };
    // Her sign loses to the player's on a win and beats it on a loss; the shuffle shows
    // sign + 8 images before her own, which then blinks on three times.
    const Case cases[] = {
        {0, 0, true, 2}, {79, 1, true, 0}, {10, 2, true, 1}, {80, 0, false, 1}, {99, 1, false, 2}, {185, 2, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("pool " + std::to_string(c.pool) + ", sign " + std::to_string(c.sign));
        PrankScene s(0);
        ASSERT_TRUE(s.loaded);
        auto* scene = AnimAdsTroll_4_Controller::instance;
        ASSERT_TRUE(scene && NumberListController::instance);
        fixPool(c.pool);
        const Played p = playRPS(s, *scene, c.sign);
        EXPECT_EQ(p.won, c.win);
        EXPECT_EQ(p.lost, !c.win);
        EXPECT_EQ(p.herLastSign, c.herSign);
        EXPECT_EQ(AnimAdsTroll_4_Controller::womanSign(c.sign, c.win), c.herSign);
        EXPECT_EQ(p.herFlashes, c.sign + 8 + 3);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(p.playerSign[i], i == c.sign);
    }
}

TEST(RockPaperScissors, SignsOutsideTheThreeAndSecondPressesPlayNothing) {
    PrankScene s(0);
    ASSERT_TRUE(s.loaded);
    auto* scene = AnimAdsTroll_4_Controller::instance;
    fixPool(0);
    Node* player = scene->winloseRPS_Panel->child(0);
    scene->chooseRPS(3);
    scene->chooseRPS(-1);
    s.stepSeconds(1.0);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(player->child(i)->activeSelf());
    scene->chooseRPS(0);
    s.stepSeconds(0.1);
    scene->chooseRPS(1);  // the buttons are still up: a second press must not start a second game
    s.stepSeconds(1.0);
    EXPECT_TRUE(player->child(0)->activeSelf());
    EXPECT_FALSE(player->child(1)->activeSelf());
}

// Level 11: scene 4 after chapter 1. A win offers one turn of pranks, a loss none; either way
// play goes on in chapter 2.
TEST(RockPaperScissors, WinOffersAPrankLossEndsTheSceneAndPlayResumes) {
    for (bool win : {true, false}) {
        SCOPED_TRACE(win ? "win" : "loss");
        PrankScene s(11);
        s.start();
        auto* scene = AnimAdsTroll_4_Controller::instance;
        ASSERT_TRUE(scene);
        s.killChapter();
        ASSERT_TRUE(s.waitChapterStarted(1));
        s.killChapter();
        Node* rps = scene->RPS_Panel.get();
        ASSERT_TRUE(s.stepUntil([&] { return rps->activeSelf() && rps->child(1)->activeSelf(); }, 10.0));
        EXPECT_EQ(scene->currentChapter, 1);
        EXPECT_EQ(s.gc->isPlaying, -2);
        fixPool(win ? 5 : 95);
        scene->chooseRPS(1);

        Node* options = scene->adsChooseOptionPanel.get();
        bool offered = false;
        const bool resumed = s.stepUntil(
            [&] {
                if (!shownOptions(options).empty() && options->activeSelf()) offered = true;
                return offered ||
                       (s.gc->chapterCurrent == 2 && !s.gc->state().jumpChapterRoutine && s.gc->isPlaying == 0);
            },
            20.0);
        ASSERT_TRUE(resumed);
        EXPECT_EQ(offered, win);
        if (win) {
            const std::vector<int> shown = shownOptions(options);
            EXPECT_EQ(shown.size(), 2u);
            EXPECT_TRUE(std::none_of(shown.begin(), shown.end(), [](int o) { return o == 5; }));
            scene->callBound("chooseOption_" + std::to_string(shown.front()));
            ASSERT_TRUE(s.waitChapterStarted(2));
        }
        EXPECT_FALSE(rps->activeSelf());
        EXPECT_TRUE(scene->mainCamPers->activeSelf());
    }
}

// The slap waits for her real SlapHit clip; a model without it reads -1 and the waits shrink.
TEST(RockPaperScissors, SlapWaitsForTheRealClipLength) {
    for (bool withClip : {true, false}) {
        SCOPED_TRACE(withClip ? "clip" : "no clip");
        PrankScene s(11);
        s.start();
        auto* scene = AnimAdsTroll_4_Controller::instance;
        s.killChapter();
        ASSERT_TRUE(s.waitChapterStarted(1));
        s.killChapter();
        ASSERT_TRUE(
            s.stepUntil([&] { return scene->camAdsPers->activeSelf() && static_cast<bool>(scene->womanTroll); }, 10.0));
        WomanTroll* woman = scene->womanTroll.get();
        ASSERT_TRUE(s.stepUntil([&] { return !woman->animationClipDurationList.empty(); }, 2.0));
        const float d = woman->getDurationClipByName("SlapHit");
        ASSERT_GT(d, 0.2f);
        if (!withClip) woman->animationClipDurationList.clear();

        const double t0 = s.harness.world().time().time;
        scene->chooseOption(1);
        ASSERT_TRUE(s.stepUntil([&] { return !scene->camAdsPers->activeSelf(); }, 10.0));
        const double took = s.harness.world().time().time - t0;
        // the slap's waits, then the second of the scene's end
        EXPECT_NEAR(took, withClip ? d + 3.0 : 3.1, 0.15);
        EXPECT_TRUE(woman->ragdollHelper && woman->ragdollHelper->ragdolled());
    }
}

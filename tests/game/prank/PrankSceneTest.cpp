// Prank scenes in the real game scene: a chapter checkpoint hands over to its scene, the
// player's choices play out, and the level goes on from where the scene took over.
#include <algorithm>

#include "engine/core/Random.h"
#include "game/actors/AnimAdsTroll_1_Controller.h"
#include "game/actors/AnimAdsTroll_2_Controller.h"
#include "game/actors/AnimAdsTroll_3_Controller.h"
#include "game/actors/ManAdsScript.h"
#include "game/actors/WomanTroll.h"
#include "game/shop/ShopController.h"
#include "tests/game/prank/PrankFixture.h"

using namespace pranktest;
using engine::Node;

namespace {

bool contains(const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); }

// A shown option other than `avoid` when there is one.
int pick(const std::vector<int>& shown, int avoid) {
    for (int o : shown)
        if (o != avoid) return o;
    return shown.front();
}

WomanTroll* chapterWoman(GameplayController* gc, int chapter) {
    Node* w = childAt(childAt(gc->chapterNode(chapter), 2), 0);
    return w ? w->getComponent<WomanTroll>() : nullptr;
}

}  // namespace

// Level 2: scene 1 at the checkpoint of its only playable chapter, so the scene resumes the
// finish routine and the level is won.
TEST(PrankScene, CheckpointHandsOverAndTheFinishResumesAfterTwoTurns) {
    PrankScene s(2);
    s.start();
    auto* scene = AnimAdsTroll_1_Controller::instance;
    ASSERT_TRUE(scene);
    s.killChapter();
    ASSERT_TRUE(s.stepUntil([&] { return static_cast<bool>(scene->pointAds); }, 1.0))
        << "the checkpoint did not hand over";
    EXPECT_EQ(s.gc->isPlaying, -2);
    EXPECT_EQ(scene->currentChapter, 0);
    EXPECT_EQ(scene->typeFuncDone, "jumpChapterFinishRoutine");
    EXPECT_EQ(scene->pointAds->name(), "PointCameraMovePeopleAds_Troll_1");

    Node* turn1 = scene->adsChooseOptionPanelTurn1.get();
    ASSERT_TRUE(s.waitOffer(turn1));
    EXPECT_EQ(s.gc->isPlaying, -2) << "taps stay ignored during the scene";
    EXPECT_EQ(scene->womanTroll.get(), chapterWoman(s.gc, 0));
    EXPECT_TRUE(scene->camAdsPers->activeSelf());
    EXPECT_FALSE(scene->mainCamPers->activeSelf());
    ASSERT_TRUE(scene->manAdsScript);
    EXPECT_TRUE(scene->manAdsScript->node().activeInHierarchy());
    EXPECT_LT(glm::distance(scene->manAdsScript->node().position(), scene->pointAds->child(1)->position()), 0.01f);
    const std::vector<int> first = shownOptions(turn1);
    EXPECT_EQ(first.size(), 2u);

    // Keep the shirt on in turn 1: turn 2 must then offer it (option 2 in this scene).
    const int chosen = pick(first, 2);
    s.press(turn1->child(0)->child(chosen));
    ASSERT_TRUE(ShopController::instance && ShopController::instance->notRaycastShop);
    Node* blocker = ShopController::instance->notRaycastShop.get();
    EXPECT_TRUE(blocker->activeSelf()) << "the press went through and a second one is blocked";
    Node* turn2 = scene->adsChooseOptionPanelTurn2.get();
    ASSERT_TRUE(s.waitOffer(turn2));
    EXPECT_FALSE(turn1->activeSelf());
    EXPECT_FALSE(blocker->activeSelf());
    EXPECT_EQ(scene->turnChoose, 2);
    const std::vector<int> second = shownOptions(turn2);
    EXPECT_EQ(second.size(), 2u);
    EXPECT_TRUE(contains(second, 2)) << "the shirt is still on";

    scene->callBound("chooseOption_" + std::to_string(second.front()));
    ASSERT_TRUE(s.stepUntil([&] { return s.gc->isPlaying == 1; }, 40.0)) << "the level never finished";
    EXPECT_TRUE(scene->mainCamPers->activeSelf());
    EXPECT_FALSE(scene->camAdsPers->activeSelf());
    EXPECT_FALSE(scene->manAdsScript->node().activeSelf());
    EXPECT_EQ(s.gc->chapterCurrent, 1);
}

// Level 6: scene 3 after chapter 0 of three; play goes on in chapter 1. Without a skirt the
// skirt option is never offered and turn 2 still shows two buttons.
TEST(PrankScene, SceneThreeResumesTheNextChapterWithOrWithoutSkirt) {
    for (bool skirt : {true, false}) {
        SCOPED_TRACE(skirt ? "skirt" : "no skirt");
        PrankScene s(6);
        s.start();
        auto* scene = AnimAdsTroll_3_Controller::instance;
        ASSERT_TRUE(scene);
        WomanTroll* woman = chapterWoman(s.gc, 0);
        ASSERT_TRUE(woman);
        if (!skirt) woman->Skirt = nullptr;
        s.killChapter();

        Node* turn1 = scene->adsChooseOptionPanelTurn1.get();
        ASSERT_TRUE(s.waitOffer(turn1));
        EXPECT_EQ(scene->typeFuncDone, "jumpNextChapterRoutine");
        const std::vector<int> first = shownOptions(turn1);
        ASSERT_EQ(first.size(), 2u);
        if (!skirt) {
            EXPECT_FALSE(contains(first, 1));
        }
        scene->chooseOption(pick(first, 0));

        Node* turn2 = scene->adsChooseOptionPanelTurn2.get();
        ASSERT_TRUE(s.waitOffer(turn2));
        const std::vector<int> second = shownOptions(turn2);
        EXPECT_EQ(second.size(), 2u);
        EXPECT_TRUE(contains(second, 0)) << "the shirt is still on";
        if (!skirt) {
            EXPECT_FALSE(contains(second, 1));
        }
        scene->chooseOption(second.back());

        ASSERT_TRUE(s.waitChapterStarted(1, 40.0)) << "play did not resume in chapter 1";
        EXPECT_TRUE(scene->mainCamPers->activeSelf());
        EXPECT_FALSE(s.gc->state().enemyChapter.empty());
    }
}

// Scene 2 keeps the rope back in turn 1: it is only offered when it is the first option left.
TEST(PrankScene, SceneTwoOffersTheRopeInTurnOneOnlyAsTheFirstEntryLeft) {
    PrankScene s(0);
    ASSERT_TRUE(s.loaded);
    auto* scene = AnimAdsTroll_2_Controller::instance;
    ASSERT_TRUE(scene);
    Node* panel = scene->adsChooseOptionPanelTurn1.get();
    for (int run = 0; run < 60; ++run) {
        scene->optionList = {0, 1, 2, 3, 4};
        scene->setOptionPanelTurn1();
        const std::vector<int> shown = shownOptions(panel);
        EXPECT_EQ(shown.size(), 2u);
        EXPECT_FALSE(contains(shown, 2)) << "run " << run;
        EXPECT_TRUE(contains(scene->optionList, 2));
    }
    scene->optionList = {2, 3};
    scene->setOptionPanelTurn1();
    EXPECT_EQ(shownOptions(panel), (std::vector<int>{2, 3}));
}

TEST(PrankScene, FlagWithoutCheckpointLetsTheChapterChangeGoOn) {
    PrankScene s(0);
    s.start();
    Node* flag = s.gc->chapterFlag(0);
    ASSERT_TRUE(flag);
    EXPECT_FALSE(s.gc->checkPointCameraMovePeopleAds_Troll(flag, 0, false));
    EXPECT_FALSE(s.gc->checkPointCameraMovePeopleAds_Troll(nullptr, 0, false));
    EXPECT_EQ(s.gc->isPlaying, 0);
    EXPECT_FALSE(AnimAdsTroll_1_Controller::instance->pointAds);
    s.killChapter();
    // Map 0 has one playable chapter: the change runs on to the finish and the level is won.
    EXPECT_TRUE(s.stepUntil([&] { return s.gc->isPlaying == 1; }, 30.0));
    EXPECT_EQ(s.gc->chapterCurrent, 1);
    EXPECT_FALSE(AnimAdsTroll_1_Controller::instance->pointAds);
}

// Chapter changes: the camera's way from chapter to chapter, the finish of a normal level and
// the rocket stand of a boss level, and the one-change-at-a-time rule.
#include <algorithm>

#include "engine/tween/Tween.h"
#include "game/actors/MiniBossScript.h"
#include "game/actors/PeopleHelp.h"
#include "tests/game/flow/FlowFixture.h"

using namespace flowtest;
using engine::Node;
using engine::vec3;

namespace {

void expectNear(const vec3& a, const vec3& b, float tol = 0.01f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

}  // namespace

TEST(ChapterProgression, NormalLevelRunsThroughEveryChapterToTheFinishAndWins) {
    FlowScene s({mapText(twoChapters(), true)});
    s.startLevel();
    Node* hostage = s.gc->chapterNode(0)->child(2)->child(0);
    ASSERT_EQ(s.gc->state().peopleChapter.size(), 1u);

    // Chapter 0 → 1: an arc jump (no waypoints) while the play state stays "playing".
    s.killChapter();
    EXPECT_EQ(s.gc->chapterCurrent, 1);
    float peak = 0.f;
    int playStates = 0;
    ASSERT_TRUE(s.stepUntil(
        [&] {
            peak = std::max(peak, s.camera->position().y);
            if (s.gc->isPlaying != 0) ++playStates;
            return !s.gc->state().jumpChapterRoutine;
        },
        10.0));
    EXPECT_EQ(playStates, 0);
    EXPECT_NEAR(peak, 50.f, 1.f);  // |Δy| + 50 over a level road
    expectNear(s.camera->position(), vec3(0, 0, 200));
    EXPECT_EQ(s.gc->state().enemyChapter.size(), 1u);
    // The hostage of the cleared chapter thanks the player with exactly one of its two signs.
    Node* signs = hostage->child(2);
    EXPECT_FALSE(signs->child(0)->activeSelf());
    EXPECT_TRUE(signs->child(1)->activeSelf());
    EXPECT_NE(signs->child(1)->child(0)->activeSelf(), signs->child(1)->child(1)->activeSelf());

    // Chapter 1 → finish: along the PointRun waypoints, then into the finish area.
    Node* heli = s.gc->chapterNode(2)->child(0)->child(0);
    const vec3 heliStart = heli->position();
    s.killChapter();
    EXPECT_EQ(s.gc->isPlaying, -2);
    float widest = 0.f;
    ASSERT_TRUE(s.stepUntil(
        [&] {
            widest = std::max(widest, s.camera->position().x);
            return s.gc->isPlaying == 1;
        },
        20.0));
    EXPECT_NEAR(widest, 40.f, 0.5f);  // the waypoints stand 40 to the side
    EXPECT_FALSE(s.gc->state().jumpChapterRoutine);
    EXPECT_TRUE(s.winPanel->activeSelf());
    expectNear(s.camera->position(), s.gc->chapterFlag(2)->child(2)->position());
    // The rescued hostage ran to the gathering point and is gone from view.
    expectNear(hostage->position(), s.gc->chapterFlag(2)->child(3)->position());
    EXPECT_FALSE(hostage->activeSelf());
    s.stepSeconds(5.0);
    expectNear(heli->position(), heliStart + vec3(0, 500, 0));
}

TEST(ChapterProgression, ChapterWithNothingAliveIsPassedStraightThrough) {
    // Chapter 1 has no enemies: the change into it ends by starting the change out of it.
    std::vector<ChapterSpec> chapters{ChapterSpec{{vec3(0, 0, 60)}}, ChapterSpec{}, ChapterSpec{{vec3(0, 0, 60)}}};
    FlowScene s({mapText(chapters, true)});
    s.startLevel();
    s.killChapter();
    ASSERT_TRUE(s.waitChapterStarted(2));
    EXPECT_EQ(s.gc->state().enemyChapter.size(), 1u);
}

TEST(ChapterProgression, StandPointWithMoveShootDriftsTheCamera) {
    std::vector<ChapterSpec> chapters{ChapterSpec{{vec3(0, 0, 60)}}, ChapterSpec{{vec3(0, 0, 60)}, 0, false, true}};
    FlowScene s({mapText(chapters, true)});
    s.startLevel();
    s.killChapter();
    ASSERT_TRUE(s.waitChapterStarted(1));
    ASSERT_TRUE(s.gc->state().moveShootRoutineHandle);
    s.stepSeconds(1.5);  // 10 units at the drift speed of 10
    expectNear(s.camera->position(), vec3(0, 0, 210));
    EXPECT_EQ(s.gc->isPlaying, 0);
}

TEST(ChapterProgression, OneChapterLevelGoesStraightToTheFinish) {
    FlowScene s({mapText({ChapterSpec{{vec3(0, 0, 60)}}}, true)});
    s.startLevel();
    s.killChapter();
    EXPECT_EQ(s.gc->chapterCurrent, 1);
    EXPECT_EQ(s.gc->isPlaying, -2);  // the finish routine, not a chapter change
    EXPECT_TRUE(s.stepUntil([&] { return s.gc->isPlaying == 1; }, 15.0));
}

TEST(ChapterProgression, RoutineRestartedAfterAPrankSceneSkipsCheckpointAndThanks) {
    FlowScene s({mapText(twoChapters(), true)});
    s.startLevel();
    for (auto& e : s.gc->state().enemyChapter) e->dead();
    // A prank scene took over chapter 0's change and now hands back, as the troll scenes do.
    s.gc->chapterCurrent = 1;
    s.gc->stateForTests().jumpChapterRoutine = s.gc->startRoutine(s.gc->jumpNextChapterRoutine(0, false));
    s.step(2);
    EXPECT_EQ(s.gc->isPlaying, 1);  // between chapters: taps are ignored
    ASSERT_TRUE(s.waitChapterStarted(1));
    Node* signs = s.gc->chapterNode(0)->child(2)->child(0)->child(2);
    EXPECT_TRUE(signs->child(0)->activeSelf()) << "no thanks on a resumed change";
    EXPECT_EQ(s.gc->state().enemyChapter.size(), 1u);
}

TEST(ChapterProgression, TwoDeathsInOneFrameStartOneChapterChange) {
    FlowScene s({mapText(twoChapters(), true)});
    s.startLevel();
    ASSERT_EQ(s.gc->state().enemyChapter.size(), 2u);
    // Each death reports itself and asks whether the chapter is clear, all within one frame.
    for (auto& e : s.gc->state().enemyChapter) {
        e->dead();
        s.gc->checkNonEnemyAlive();
    }
    s.gc->checkNonEnemyAlive();
    EXPECT_EQ(s.gc->chapterCurrent, 1);
    ASSERT_TRUE(s.waitChapterStarted(1));
    s.stepSeconds(3.0);
    EXPECT_EQ(s.gc->chapterCurrent, 1);
    expectNear(s.camera->position(), vec3(0, 0, 200));
}

TEST(ChapterProgression, LossDuringChapterChangeStopsIt) {
    FlowScene s({mapText(twoChapters(), true)});
    s.startLevel();
    s.gc->stateForTests().isContinue = true;  // the continue offer is used up: the next loss is final
    s.killChapter();
    s.stepSeconds(1.2);  // on the way out of chapter 0
    ASSERT_TRUE(s.gc->state().jumpChapterRoutine);
    s.gc->lose();
    EXPECT_FALSE(s.gc->state().jumpChapterRoutine);
    EXPECT_EQ(s.gc->isPlaying, 2);
    s.stepSeconds(6.0);
    // The next chapter never starts and play never resumes.
    EXPECT_EQ(s.gc->isPlaying, 2);
    for (Node* enemies = s.gc->chapterNode(1)->child(1); auto* e : enemies->getComponentsInChildren<Enemy>())
        EXPECT_FALSE(e->isMove);
    EXPECT_TRUE(s.losePanel->activeSelf());
    EXPECT_FALSE(s.winPanel->activeSelf());
}

TEST(ChapterProgression, BossLevelEndsOnlyThroughTheRocket) {
    // Level index 4 is the first boss level; every chapter of a boss map is a playing chapter.
    std::vector<std::string> maps(5, mapText(twoChapters(), true));
    maps[4] = mapText(twoChapters(), false);
    FlowScene s(maps, 4);
    s.startLevel();
    ASSERT_EQ(s.gc->state().typeLevel, StaticVar::TypeLevel::Boss);
    s.killChapter();
    ASSERT_TRUE(s.waitChapterStarted(1));
    s.killChapter();
    ASSERT_TRUE(s.stepUntil([&] { return s.shootBossPanel->activeSelf(); }, 10.0));
    EXPECT_TRUE(s.shootBossPanel->child(0)->activeSelf());  // the hint of the first boss level
    EXPECT_FALSE(s.gc->state().jumpChapterRoutine);
    EXPECT_TRUE(s.gc->weaponsPoint->child(1)->activeSelf());
    EXPECT_FALSE(s.gc->weaponsPoint->child(0)->activeSelf());
    ASSERT_TRUE(s.gc->state().rocket);
    EXPECT_EQ(s.gc->state().rocket->parent(), s.rocketPoint);

    // Standing at the rocket stand wins nothing.
    s.stepSeconds(10.0);
    EXPECT_EQ(s.gc->isPlaying, -2);
    EXPECT_FALSE(s.winPanel->activeSelf());
    EXPECT_EQ(s.record()["Level"], 4);

    s.gc->shootToBoss();
    ASSERT_TRUE(s.stepUntil([&] { return s.gc->isPlaying == 1; }, 10.0));
    EXPECT_TRUE(s.winPanel->activeSelf());
    EXPECT_EQ(s.record()["Level"], 5);
}

TEST(ChapterProgression, AuthoredLevelsAreWonThroughEveryChapter) {
    // The first normal map and the first boss map, as the content generator wrote them.
    std::vector<std::string> maps(5, "Prefabs/Maps/Map_0");
    maps[4] = "Prefabs/Maps/Map_4";
    for (int level : {0, 4}) {
        SCOPED_TRACE(level);
        FlowScene s(maps, level, true);
        s.startLevel();
        ASSERT_TRUE(s.gc->mapLevelCurrent);
        const int chapters = s.gc->chaptersContainer()->childCount();
        const bool boss = s.gc->state().typeLevel == StaticVar::TypeLevel::Boss;
        EXPECT_EQ(boss, level == 4);
        const int playable = boss ? chapters : chapters - 1;
        for (int c = 0; c < playable; ++c) {
            SCOPED_TRACE(c);
            ASSERT_FALSE(s.gc->state().enemyChapter.empty() && s.gc->miniBossChapter.empty());
            for (auto& b : s.gc->miniBossChapter)
                if (b) b->dead();
            s.killChapter();
            if (c + 1 < playable) {
                ASSERT_TRUE(s.waitChapterStarted(c + 1));
            }
        }
        if (boss) {
            ASSERT_TRUE(s.stepUntil([&] { return s.shootBossPanel->activeSelf(); }, 10.0));
            s.gc->shootToBoss();
        }
        ASSERT_TRUE(s.stepUntil([&] { return s.gc->isPlaying == 1; }, 30.0));
        EXPECT_EQ(s.record()["Level"], level + 1);
        EXPECT_EQ(s.record()["CountFailLevel"], std::to_string(level + 1) + "_0");
        s.stepSeconds(2.0);
        EXPECT_EQ(s.coins(), level == 0 ? 100 : 10);
        EXPECT_EQ(s.prefs().getInt("ProcessGift"), 20);
    }
}

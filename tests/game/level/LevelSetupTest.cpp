// The level build: map and hit-point row choice, enemy phases, placeholder swaps, scenery,
// counting, the camera stand and the first-target marker, and the play-state timeline.
#include <algorithm>
#include <set>

#include "engine/core/Random.h"
#include "game/actors/MiniBossScript.h"
#include "game/actors/PeopleHelp.h"
#include "tests/game/level/LevelFixture.h"

using namespace leveltest;
using TypeLevel = StaticVar::TypeLevel;

namespace {

bool isBoss(int level) { return StaticVar::isBossLevel(level); }

}  // namespace

TEST(LevelMapChoice, AuthoredLevelsUseTheirOwnMapAndRow) {
    struct Case {
        int level;
        TypeLevel type;
    } cases[] = {{0, TypeLevel::Normal},
                 {5, TypeLevel::Normal},
                 {4, TypeLevel::Boss},
                 {79, TypeLevel::Boss},
                 {105, TypeLevel::Normal}};
    for (auto c : cases) {
        // The last argument is the number of maps. Levels below 150 keep their own number both as
        // map index and as hit-point row, and this holds for boss levels such as 4 and 79 as well
        // as for normal ones.
        auto choice = GameplayController::chooseMap(c.level, c.type, 150);
        EXPECT_EQ(choice.mapIndex, c.level) << c.level;
        EXPECT_EQ(choice.hpRow, c.level) << c.level;
    }
}

TEST(LevelMapChoice, NormalLevelsBeyondTheMapsReplayANormalMapFromIndexFive) {
    // The fixed seed makes the 2000 draws repeatable, so the count of different maps below can't
    // vary from run to run.
    engine::Random::seed(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        auto choice = GameplayController::chooseMap(300, TypeLevel::Normal, 150);
        ASSERT_GE(choice.mapIndex, 5);
        ASSERT_LE(choice.mapIndex, 105);
        ASSERT_FALSE(isBoss(choice.mapIndex)) << choice.mapIndex;
        // The map is drawn anew on each call but the row is not: normal levels past the maps stay
        // on row 148.
        ASSERT_EQ(choice.hpRow, 148);
        seen.insert(choice.mapIndex);
    }
    // A boss index a + 5 moves on to a + 6, so 6 and 11 are reachable but 10 is not.
    EXPECT_TRUE(seen.count(11));
    EXPECT_GT(seen.size(), 80u);
}

TEST(LevelMapChoice, BossLevelsBeyondTheMapsReplayOneOfTheBossMapsSixteenToSeventyNine) {
    engine::Random::seed(3);
    // Ten maps, seven apart: 16 + 7 * k for k from 0 to 9. The final comparison needs each of them
    // to turn up in the 500 draws, so a range that stops one short at either end fails.
    const std::set<int> allowed{16, 23, 30, 37, 44, 51, 58, 65, 72, 79};
    std::set<int> seen;
    for (int i = 0; i < 500; ++i) {
        auto choice = GameplayController::chooseMap(996, TypeLevel::Boss, 150);
        ASSERT_TRUE(allowed.count(choice.mapIndex)) << choice.mapIndex;
        // Boss levels past the maps take row 149, one after the row that normal levels take.
        ASSERT_EQ(choice.hpRow, 149);
        seen.insert(choice.mapIndex);
    }
    EXPECT_EQ(seen, allowed);
}

TEST(LevelEnemyPhase, LowerLevelsTakeTheLastPhaseNotAboveTheLevel) {
    GameplayController gc;
    struct Case {
        int level, phase;
    } cases[] = {{0, 0}, {4, 0}, {5, 1}, {9, 1}, {40, 7}, {41, 8}, {46, 8}, {124, 21}, {125, 22}, {129, 22}};
    for (auto c : cases) EXPECT_EQ(gc.enemyPhase(c.level, c.level), c.phase) << "level " << c.level;
}

TEST(LevelEnemyPhase, LevelsFromOneThirtyDrawARandomPhaseOnEveryBuild) {
    GameplayController gc;
    engine::Random::seed(11);
    std::set<int> seen;
    // Phases are indexes into levelPhaseEnemy, so a draw must stay within 0 and n - 1. The size
    // check at the end also demands that each index, the last included, is reached.
    const int n = static_cast<int>(StaticVar::levelPhaseEnemy.size());
    for (int i = 0; i < 400; ++i) {
        const int p = gc.enemyPhase(130, 130);
        ASSERT_GE(p, 0);
        ASSERT_LT(p, n);
        seen.insert(p);
    }
    EXPECT_EQ(static_cast<int>(seen.size()), n);
}

TEST(LevelHitPoints, RowsComeFromTheTableAndClampToTheLastRow) {
    GameHarness h;
    GameplayController gc;
    const auto table = StaticVar::loadTextData("Data/EnemyHPDataLevel");
    ASSERT_TRUE(table.is_array());
    const int rows = static_cast<int>(table.size());
    // The last three levels test the clamp: rows - 1 is the last real row, while rows and 5000 lie
    // beyond it and must give that same row's values.
    for (int level : {0, 37, 148, rows - 1, rows, 5000}) {
        const auto& row = table[std::min(level, rows - 1)];
        const DataHPEnemy d = gc.getDataHPEnemy(level);
        EXPECT_EQ(d.level, level) << "the requested level is kept even when the row is clamped";
        EXPECT_EQ(d.HP_Enemy_2, row["HP_Enemy_2"].get<int>()) << level;
        EXPECT_EQ(d.HP_Enemy_1, row["HP_Enemy_1"].get<int>()) << level;
        EXPECT_FLOAT_EQ(d.Speed, row["Speed"].get<float>()) << level;
    }
}

// ---------------------------------------------------------------- the build

class LevelBuild : public ::testing::Test {
protected:
    LevelScene s;
};

TEST_F(LevelBuild, PlaceholdersOfPlayableChaptersBecomeThePhaseModelsInPlace) {
    s.boot(5);  // phase 1
    ASSERT_NE(s.map(), nullptr);
    EXPECT_EQ(s.gc->state().typeLevel, TypeLevel::Normal);
    EXPECT_EQ(s.gc->isPlaying, -2);

    // The chapter begins with E2 and two placeholders, and ends with the same number of enemies,
    // since each swap removes one node and adds one.
    Node* c0 = s.enemies(0);
    ASSERT_EQ(c0->childCount(), 3);
    // The untouched type keeps its place; replaced enemies are appended in placeholder order.
    EXPECT_EQ(c0->child(0)->name(), "E2");
    EXPECT_EQ(c0->child(1)->name(), "big_1");
    EXPECT_EQ(c0->child(2)->name(), "small_1");
    // The new model takes over the spot where its placeholder stood, here x 10 and z 50.
    EXPECT_NEAR(c0->child(1)->position().x, 10.f, 1e-3f);
    EXPECT_NEAR(c0->child(1)->position().z, 50.f, 1e-3f);
    EXPECT_NEAR(c0->child(1)->localScale().y, 170.f, 1e-3f);
    EXPECT_NEAR(c0->child(2)->localScale().y, 120.f, 1e-3f);

    // An inactive placeholder is swapped too (and stays out of the count).
    Node* c1 = s.enemies(1);
    ASSERT_EQ(c1->childCount(), 2);
    EXPECT_EQ(c1->child(0)->name(), "small_1");
    EXPECT_EQ(c1->child(1)->name(), "big_1");

    // The last child of the chapters container keeps its placeholders.
    Node* finish = s.enemies(2);
    ASSERT_EQ(finish->childCount(), 1);
    EXPECT_EQ(finish->child(0)->name(), "E0");

    // 3 + 1 active in the playable chapters (the inactive swap counts too: the new model is
    // active), 1 in the finish area.
    EXPECT_EQ(s.gc->state().countEnemyLevel, 6);
    EXPECT_EQ(s.gc->countEnemyLevelDead, 0);
    EXPECT_EQ(static_cast<int>(s.gc->enemyLevel.size()), 6);
}

TEST_F(LevelBuild, BossLevelCountsMiniBossesAndAnAuthoredMapOfItsOwn) {
    s.boot(4);
    EXPECT_EQ(s.gc->state().typeLevel, TypeLevel::Boss);
    EXPECT_EQ(s.map()->name(), "BossMap");
    // Boss maps have no finish area: the last chapter is played, yet its placeholders are kept.
    EXPECT_EQ(s.enemies(0)->child(0)->name(), "small_0");
    EXPECT_EQ(s.enemies(1)->child(0)->name(), "E0");
    EXPECT_EQ(s.gc->state().countEnemyLevel, 2 + 2 + 3);

    // Rebuilding on the same controller shows that neither the boss type nor the boss map is
    // carried over from the level before.
    s.rebuild(5);
    EXPECT_EQ(s.gc->state().typeLevel, TypeLevel::Normal);
    EXPECT_EQ(s.map()->name(), "NormalMap");
}

TEST_F(LevelBuild, LevelBeyondTheMapsUsesTheFallbackRow) {
    // Level 500 lies past the maps, so its hit points come from row 148, while levelCurrent keeps
    // the real number.
    s.boot(500);
    EXPECT_EQ(s.gc->DataHPEnemyLv.level, 148);
    EXPECT_EQ(s.gc->state().levelCurrent, 500);
}

TEST_F(LevelBuild, CameraStandsOnChapterZeroFacingTheLookTargetLevel) {
    s.boot(0);
    Node* cam = s.gc->camFollowPos.get();
    EXPECT_NEAR(glm::distance(cam->position(), vec3(0, 9, 0)), 0.f, 1e-3f);
    const vec3 f = cam->forward();
    EXPECT_NEAR(f.y, 0.f, 1e-4f) << "turned horizontally only";
    // The look target lies 20 to the side and 60 ahead of the stand. Its height is dropped before
    // the comparison, so a dot product of 1 means the camera faces it without tilting up or down.
    EXPECT_NEAR(glm::dot(f, glm::normalize(vec3(20, 0, 60))), 1.f, 1e-4f);
}

TEST_F(LevelBuild, FirstTargetMarkerReplacesTheSoulOfTheNearestEnemy) {
    s.boot(0);
    // Nearest to the stand point (0, 9, 0): the small enemy at (-3, 0, 30).
    Node* nearest = s.enemies(0)->child(2);
    ASSERT_EQ(nearest->name(), "small_0");
    Node* marker = s.gc->state().firstEnemySoulNode.get();
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->name(), "SoulMarker");
    EXPECT_EQ(marker->parent(), nearest);
    EXPECT_TRUE(marker->activeSelf());
    // The enemy's soulNode must point to the marker as well, because the node it referred to
    // before is destroyed.
    EXPECT_EQ(nearest->getComponent<Enemy>()->soulNode.get(), marker);
    EXPECT_EQ(nearest->find("Soul"), nullptr) << "the old soul node is destroyed";
    // The offset of 12 is in the enemy's own space, so its scale and rotation take part in the
    // expected world position.
    EXPECT_NEAR(glm::distance(marker->position(), nearest->transformPoint(vec3(0, 12, 0))), 0.f, 1e-2f);
}

TEST_F(LevelBuild, GroundVariantIsShownInEveryChapterAndProgressLabelShowsTheLevel) {
    s.boot(2);
    const GroundRandomIndex g = s.gc->state().groundRandomIndex;
    EXPECT_GE(g.Item1, 0);
    EXPECT_LT(g.Item1, 4);
    EXPECT_GE(g.Item2, 0);
    EXPECT_LT(g.Item2, 7);

    // The build rolls just one pair, so fixed picks cover the last, the first and a middle one.
    // Applying them in turn also shows that each call hides the variant shown before it.
    for (GroundRandomIndex pick : {GroundRandomIndex{3, 6}, GroundRandomIndex{0, 0}, GroundRandomIndex{1, 4}}) {
        s.gc->setGroundRandom(pick);
        for (int c = 0; c < 3; ++c) {
            Node* road = s.chapter(c)->child(0)->child(0);
            for (int v = 0; v < 4; ++v) {
                ASSERT_EQ(road->child(v)->activeSelf(), v == pick.Item1) << "chapter " << c << " variant " << v;
                // The second half of the condition limits the check to the variant that is shown;
                // the seven children of hidden variants may be in any state.
                for (int sub = 0; sub < 7 && v == pick.Item1; ++sub)
                    ASSERT_EQ(road->child(v)->child(sub)->activeSelf(), sub == pick.Item2);
            }
        }
    }

    auto* label = s.inGamePanel->child(0)->child(0)->child(1)->child(0)->getComponent<engine::Text>();
    // Levels count from 0 but the label counts from 1, so level 2 reads 3.
    EXPECT_EQ(label->text, "3");
    EXPECT_TRUE(s.menuPanel->activeSelf());
    EXPECT_FALSE(s.inGamePanel->activeSelf());
}

TEST_F(LevelBuild, FirstTapStartsPlayAndChapterZero) {
    s.boot(0);
    // The two waits, 0.9 s and then 0.2 s, enclose the moment when isPlaying goes from -2 to -1.
    s.h.stepSeconds(0.9);
    EXPECT_EQ(s.gc->isPlaying, -2) << "still building before 1 s";
    s.h.stepSeconds(0.2);
    EXPECT_EQ(s.gc->isPlaying, -1);
    s.gc->IsCanShoot(true);

    s.h.tap({540, 960});
    s.h.step(1);
    EXPECT_EQ(s.gc->isPlaying, 0);
    // Just the three enemies of chapter 0 are taken into play. They start moving at once, towards
    // the camera's follow node.
    EXPECT_EQ(static_cast<int>(s.gc->state().enemyChapter.size()), 3);
    for (auto& e : s.gc->state().enemyChapter) {
        EXPECT_TRUE(e->isMove);
        EXPECT_EQ(e->enemyChapter, 0);
        EXPECT_EQ(e->targetNode.get(), s.gc->camFollowPos.get());
    }
    ASSERT_EQ(s.gc->state().peopleChapter.size(), 1u);
    Node* signs = s.gc->state().peopleChapter[0]->node().child(2);
    EXPECT_TRUE(signs->child(0)->activeSelf());
    EXPECT_FALSE(signs->child(1)->activeSelf());
    EXPECT_FALSE(s.menuPanel->activeSelf());
    EXPECT_TRUE(s.inGamePanel->activeSelf());
    // The first-target marker is hidden when play starts, but its node still exists.
    EXPECT_FALSE(s.gc->state().firstEnemySoulNode->activeSelf());
}

TEST_F(LevelBuild, PlayTimeCounterAddsOnceAfterOneSecond) {
    s.boot(0);
    s.ready();
    s.h.tap({540, 960});
    s.h.step(1);
    s.h.stepSeconds(0.9);
    EXPECT_EQ(s.gc->state().countTimePlayLevel, 0);
    // Almost 3 s have passed by now and the count is still 1, so the counter takes a single step
    // and does not tick on each second.
    s.h.stepSeconds(2.0);
    EXPECT_EQ(s.gc->state().countTimePlayLevel, 1);
}

TEST_F(LevelBuild, ProgressBarFollowsTheDeadCount) {
    s.boot(0);
    auto* fill = s.inGamePanel->child(0)->child(0)->child(0)->getComponent<engine::Image>();
    EXPECT_FLOAT_EQ(fill->fillAmount(), 0.f);
    // The level holds 6 enemies, so 3 dead fill the bar to 3 / 6 = 0.5. Changing the count alone
    // does not move the bar; setProcessLevel has to be called afterwards.
    s.gc->countEnemyLevelDead = 3;
    s.gc->setProcessLevel();
    EXPECT_FLOAT_EQ(fill->fillAmount(), 0.5f);
}

TEST_F(LevelBuild, BossChapterStartReleasesItsMiniBossesFromTheCarrier) {
    s.boot(4);
    s.ready();
    s.h.tap({540, 960});
    s.h.step(1);
    // Both mini-bosses are listed for the chapter as soon as play starts, although they do not
    // move yet. Code that walks this list must therefore expect entries with isMove still false.
    ASSERT_EQ(s.gc->miniBossChapter.size(), 2u);
    for (auto& b : s.gc->miniBossChapter) {
        EXPECT_EQ(b->enemyChapter, 0);
        EXPECT_FALSE(b->isMove) << "they wait for the carrier";
    }
    // Three seconds are enough for the carrier to let them go, after which they are active and
    // moving.
    s.h.stepSeconds(3.0);
    EXPECT_TRUE(s.gc->state().isStartBoss);
    EXPECT_TRUE(s.map()->child(2)->activeSelf());
    for (auto& b : s.gc->miniBossChapter) {
        EXPECT_TRUE(b->node().activeSelf());
        EXPECT_TRUE(b->isMove);
    }
}

TEST(LevelLifecycle, SecondControllerRemovesItselfAndBossSetupRebuildsAsBoss) {
    LevelScene s;
    s.boot(1);
    Node& copy = s.world().create("Copy");
    // The extra controller takes its whole node with it, not just the component, and leaves the
    // static instance pointing at the first one. The removal is checked after a frame has run.
    copy.addComponent<GameplayController>();
    s.h.step(1);
    EXPECT_EQ(GameplayController::instance, s.gc);
    EXPECT_EQ(s.world().find("Copy"), nullptr);

    // bossLevelSetup forces Boss, but init reads the type from the boss list again.
    s.gc->bossLevelSetup();
    EXPECT_EQ(s.gc->state().typeLevel, TypeLevel::Boss);
    // The rebuild happens during these 0.3 s, not inside the call itself. Level 1 is not on the
    // boss list, so the type falls back to Normal.
    s.h.stepSeconds(0.3);
    EXPECT_EQ(s.gc->state().typeLevel, TypeLevel::Normal);
    EXPECT_EQ(s.gc->mapPos->childCount(), 1) << "the old map is gone, one new one built";
}

TEST(LevelFirstPlay, TheVeryFirstPlaySkipsTheMenuForTheHowToPlayHint) {
    for (bool firstInstall : {true, false}) {
        SCOPED_TRACE(firstInstall ? "first install" : "seen before");
        LevelScene s;
        // A stored 0 stands for a hint already seen, while a first install has no entry at all. It
        // is written before boot so that it is in place when the controller looks.
        if (!firstInstall) s.h.prefs().setInt("IsShowHowPlay", 0);
        s.boot(0);  // 0.1 s in: the level is built, the menu shows
        EXPECT_TRUE(s.menuPanel->activeSelf());
        s.h.stepSeconds(0.2);
        // The entry exists afterwards in both runs, which is what keeps the hint from coming back
        // on the next play.
        EXPECT_TRUE(s.h.prefs().hasKey("IsShowHowPlay"));
        // Exactly one of the two panels is shown: the menu for a returning player, the in-game
        // panel with its hint on a first install.
        EXPECT_EQ(s.menuPanel->activeSelf(), !firstInstall);
        EXPECT_EQ(s.inGamePanel->activeSelf(), firstInstall);
        Node* hint = s.inGamePanel->child(1);
        EXPECT_EQ(hint->activeSelf(), firstInstall);

        // The first tap hides the hint again.
        s.ready();
        s.h.tap({540, 960});
        EXPECT_FALSE(hint->activeSelf());
    }
}

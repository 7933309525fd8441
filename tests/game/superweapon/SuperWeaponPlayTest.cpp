// Super weapons in the game scene, thrown by a tap the way a player throws them: the glove and
// the TNT leave the hand from their templates and kill what they reach; the headshot knife
// finds the nearest head by itself.
#include <gtest/gtest.h>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "game/actors/Enemy.h"
#include "game/actors/GloveBulletController.h"
#include "game/actors/KnifeController.h"
#include "game/actors/TNTBulletController.h"
#include "game/level/GameplayController.h"
#include "tests/support/GameHarness.h"

using engine::Node;
using engine::vec2;
using engine::vec3;
using superWeapon = StaticVar::superWeapon;

namespace {

class SuperWeaponPlayTest : public ::testing::Test {
protected:
    GameHarness h{3};
    GameplayController* gc = nullptr;

    void SetUp() override {
        ASSERT_TRUE(h.loadScene("Gameplay"));
        gc = GameplayController::instance;
        ASSERT_TRUE(gc);
        ASSERT_TRUE(h.stepUntil([&] { return gc->isPlaying == -1; }, 5));
    }

    void equip(superWeapon w) {
        gc->stateForTests().isSuperWeapon = w;
        gc->setKnifeCurrent();
        gc->IsCanShoot(true);
    }

    // The window pixel (top-left origin) of a world point.
    vec2 windowPixel(const vec3& p) {
        engine::Camera& cam = *gc->mainCam;
        const vec3 s = cam.worldToScreenPoint(p);
        return {s.x, cam.screenSize().y - s.y};
    }

    // The living enemy whose head is nearest the camera point: of the chapter once it has
    // started (as the headshot knife sees it), of the first chapter on screen before that.
    Enemy* nearestEnemy() {
        Enemy* best = nullptr;
        float d = 1e9f;
        for (auto& e : gc->state().enemyChapter.empty() ? gc->enemyLevel : gc->state().enemyChapter)
            if (e && !e->isDead && e->headPart && e->node().activeInHierarchy())
                if (float di = glm::distance(e->headPart->position(), gc->camFollowPos->position()); di < d)
                    d = di, best = e.get();
        return best;
    }

    template <class T>
    int flying() {
        int n = 0;
        for (auto& c : gc->mapLevelCurrent->children()) n += c->getComponent<T>() != nullptr;
        return n;
    }
};

class ThrownWeaponTest : public SuperWeaponPlayTest, public ::testing::WithParamInterface<superWeapon> {};

TEST_P(ThrownWeaponTest, ATapKillsTheEnemyTapped) {
    const superWeapon w = GetParam();
    const bool isGlove = w == superWeapon::Glove;
    equip(w);
    Enemy* target = nearestEnemy();
    ASSERT_TRUE(target);
    h.tap(windowPixel(target->headPart->position()));
    EXPECT_EQ(gc->isPlaying, 0) << "the first tap starts the level";
    EXPECT_EQ(isGlove ? flying<GloveBulletController>() : flying<TNTBulletController>(), 0)
        << "it leaves the hand after the throw animation has begun";
    h.stepSeconds(0.25);
    EXPECT_EQ(isGlove ? flying<GloveBulletController>() : flying<TNTBulletController>() + int(target->isDead), 1);
    ASSERT_TRUE(h.stepUntil([&] { return target->isDead; }, 2)) << "the projectile reached its target";
    EXPECT_EQ(target->HP, 0);
    if (isGlove) {
        h.stepSeconds(0.6);
        EXPECT_FALSE(target->node().activeSelf()) << "the glove makes the body vanish";
    } else {
        h.step();
        EXPECT_EQ(flying<TNTBulletController>(), 0) << "a TNT never remains";
    }
}

INSTANTIATE_TEST_SUITE_P(Weapons, ThrownWeaponTest, ::testing::Values(superWeapon::Glove, superWeapon::TNT),
                         [](const ::testing::TestParamInfo<superWeapon>& info) {
                             return std::string(info.param == superWeapon::Glove ? "Glove" : "TNT");
                         });

TEST_F(SuperWeaponPlayTest, TheHeadshotKnifeFliesAtTheNearestHeadWhereverTheTap) {
    equip(superWeapon::HeadShot);
    h.tap({5, 5});  // the sky in the top-left corner
    Enemy* target = nearestEnemy();
    ASSERT_TRUE(target);
    // Aimed at the middle of the head at the tap; the enemy may have taken a step since.
    const vec3 aim = target->headCentre();
    EXPECT_LT(glm::distance(gc->state().lastAimDestination, aim), 1.f);
    KnifeController* knife = nullptr;
    for (auto& c : gc->mapLevelCurrent->children())
        if (auto* k = c->getComponent<KnifeController>()) knife = k;
    ASSERT_TRUE(knife);
    EXPECT_NEAR(glm::length(knife->tempDirection), 300.f, 0.5f);
    const vec3 from = gc->pointCreatBulletSuperWeapon->position();
    EXPECT_GT(glm::dot(glm::normalize(knife->tempDirection), glm::normalize(gc->state().lastAimDestination - from)),
              0.999f);
}

TEST_F(SuperWeaponPlayTest, TheHeadshotKnifeKillsTheNearestEnemy) {
    equip(superWeapon::HeadShot);
    h.tap({5, 5});
    Enemy* target = nearestEnemy();
    ASSERT_TRUE(target);
    ASSERT_TRUE(h.stepUntil([&] { return gc->headShotCount > 0; }, 2)) << "the knife reached a head";
    EXPECT_TRUE(target->isDead) << "a head hit kills a three-point enemy";
}

}  // namespace

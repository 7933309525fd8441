// Super weapons in the game scene, thrown by a tap the way a player throws them: the glove and
// the TNT leave the hand from their templates and kill what they reach; the headshot knife
// finds the nearest head by itself.
#include <gtest/gtest.h>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "game/actors/Enemy.h"
#include "game/actors/KnifeController.h"
#include <functional>
#include <cstdio>
#include "game/actors/GloveBulletController.h"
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
        gc->isSuperWeapon = w;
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
        for (auto& e : gc->enemyChapter.empty() ? gc->enemyLevel : gc->enemyChapter)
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

TEST_F(SuperWeaponPlayTest, ATapWithTheGloveOrTheTNTKillsTheEnemyTapped) {
    for (superWeapon w : {superWeapon::Glove, superWeapon::TNT}) {
        SCOPED_TRACE(w == superWeapon::Glove ? "glove" : "TNT");
        if (w == superWeapon::TNT) {
            gc->replay(false);
            h.stepSeconds(0.5);
            ASSERT_TRUE(h.stepUntil([&] { return gc->isPlaying == -1; }, 3));
        }
        equip(w);
        Enemy* target = nearestEnemy();
        ASSERT_TRUE(target);
        const int deadBefore = gc->countEnemyLevelDead;
        h.tap(windowPixel(target->headPart->position()));
        EXPECT_EQ(gc->isPlaying, 0) << "the first tap starts the level";
        printf("DBG cam %f %f %f from %f %f %f (%s) aim %f %f %f\n", gc->mainCam->node().position().x, gc->mainCam->node().position().y, gc->mainCam->node().position().z, gc->pointCreatBulletSuperWeapon->position().x, gc->pointCreatBulletSuperWeapon->position().y, gc->pointCreatBulletSuperWeapon->position().z, gc->pointCreatBulletSuperWeapon->name().c_str(), gc->lastAimDestination.x, gc->lastAimDestination.y, gc->lastAimDestination.z);
        h.stepSeconds(0.3);  // the throw leaves the hand after its animation has begun
        if (w == superWeapon::Glove) EXPECT_EQ(flying<GloveBulletController>(), 1);
        else EXPECT_EQ(flying<TNTBulletController>() + int(target->isDead), 1) << "a TNT never remains";
        for (int i = 0; i < 40 && !target->isDead; ++i) { h.step(); for (auto& c : gc->mapLevelCurrent->children()) if (c->getComponent<TNTBulletController>()) printf("DBG %d tnt at %f %f %f target head %f %f %f\n", i, c->position().x, c->position().y, c->position().z, target->headPart->position().x, target->headPart->position().y, target->headPart->position().z); }
        ASSERT_TRUE(h.stepUntil([&] { return target->isDead; }, 2)) << "the projectile reached its target";
        EXPECT_EQ(target->HP, 0);
        EXPECT_GT(gc->countEnemyLevelDead, deadBefore);
        if (w == superWeapon::Glove) {
            h.stepSeconds(0.6);
            EXPECT_FALSE(target->node().activeSelf()) << "the glove makes the body vanish";
        }
    }
}

TEST_F(SuperWeaponPlayTest, TheHeadshotKnifeFindsTheNearestHeadWhereverTheTap) {
    equip(superWeapon::HeadShot);
    h.tap({5, 5});  // the sky in the top-left corner
    { Enemy* t = nearestEnemy(); Node* hd = t->headPart.get(); printf("DBG head node %f %f %f scale %f; root %f %f %f\n", hd->position().x, hd->position().y, hd->position().z, hd->lossyScale().y, t->node().position().x, t->node().position().y, t->node().position().z); }
    printf("DBG after tap isPlaying %d knives %d aim %f %f %f chapter %zu\n", gc->isPlaying, flying<KnifeController>(), gc->lastAimDestination.x, gc->lastAimDestination.y, gc->lastAimDestination.z, gc->enemyChapter.size());
    for (int i = 0; i < 30; ++i) { h.step(); for (auto& c : gc->mapLevelCurrent->children()) if (c->getComponent<KnifeController>()) printf("DBG %d knife %s at %f %f %f\n", i, c->name().c_str(), c->position().x, c->position().y, c->position().z); }
    Enemy* target = nearestEnemy();
    ASSERT_TRUE(target);
    // Aimed 4 above the head at the tap; the enemy may have taken a step since.
    EXPECT_LT(glm::distance(gc->lastAimDestination, target->headPart->position() + vec3(0, 4, 0)), 1.f);
    const bool reached = h.stepUntil([&] { return gc->headShotCount > 0; }, 2);
    for (auto& c : gc->mapLevelCurrent->children()) if (c->name().find("Knife") != std::string::npos) printf("DBG knife %s at %f %f %f\n", c->name().c_str(), c->position().x, c->position().y, c->position().z);
    std::function<void(Node*)> walk = [&](Node* n) { for (auto& c : n->children()) { if (c->getComponent<KnifeController>()) printf("DBG stuck in %s (%s) at %f %f %f; head at %f %f %f\n", n->pathFrom(gc->mapLevelCurrent.get()).c_str(), n->tag().c_str(), c->position().x, c->position().y, c->position().z, target->headPart->position().x, target->headPart->position().y, target->headPart->position().z); walk(c.get()); } };
    walk(gc->mapLevelCurrent.get());
    ASSERT_TRUE(reached) << "the knife reached a head";
    EXPECT_TRUE(target->isDead) << "a head hit kills a three-point enemy";
}

}  // namespace

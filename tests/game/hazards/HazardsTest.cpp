// Dumbbells and the deadly border ground in the real physics world, with the layer set-up of
// content/Physics.json (the harness applies it) and the real hazard prefabs.
#include <gtest/gtest.h>

#include "engine/content/Prefab.h"
#include "engine/core/Assets.h"
#include "engine/physics/Collider.h"
#include "game/actors/BorderGround.h"
#include "game/actors/Dumbbell.h"
#include "tests/game/actors/ActorsFixture.h"

namespace {

using namespace engine;
using actors_test::Character;

constexpr int kGround = 9, kCharacter = 10, kWalker = 16;

class HazardsTest : public actors_test::ActorsTest {
protected:
    void SetUp() override {
        ActorsTest::SetUp();
        ground->setLayer(kGround);  // the fixture's floor, on the map's ground layer
    }

    Node* prefab(const char* path, vec3 at, vec3 scale = vec3(1.f)) {
        Node* n = instantiate(Assets::load<Prefab>(path), at, quat(1, 0, 0, 0), gc->mapLevelCurrent.get());
        EXPECT_NE(n, nullptr) << path;
        if (n) n->setLocalScale(scale);
        return n;
    }

    // A piece of a column that has just been knocked loose, as the knife does it.
    Node* fallingDumbbell(vec3 at) {
        Node* d = prefab("Prefabs/Hazards/Dumbbell", at);
        if (!d) return nullptr;
        d->getComponent<Collider>()->setEnabled(true);
        d->addComponent<Rigidbody>().setMass(20);
        return d;
    }

    // The fixture's people on the layers the generated characters use.
    Character enemyOnRealLayers(vec3 at) {
        Character c = enemy(at);
        c.root->setLayer(kWalker);
        c.hips->setLayer(kCharacter);
        c.head->setLayer(kCharacter);
        return c;
    }

    // Border ground whose top face is at `at` (the prefab is a unit box hanging below its origin).
    Node* border(vec3 at, float size = 20) { return prefab("Prefabs/Hazards/BorderGround", at, vec3(size, 1, size)); }
};

TEST_F(HazardsTest, DumbbellLandingOnGroundIsSpentAndStaysWhereItLanded) {
    Ref<Node> d = fallingDumbbell(vec3(0, 6, 0));
    ASSERT_TRUE(d);
    ASSERT_TRUE(harness.stepUntil([&] { return d->layer() == Dumbbell::kSpentLayer; }, 2));
    seconds(2);
    ASSERT_TRUE(d) << "a spent dumbbell stays in the level";
    // Layer 14 still rests on the ground: it neither sank through nor bounced away.
    EXPECT_NEAR(d->position().y, 0.5f, 0.3f);
    EXPECT_NEAR(d->position().x, 0.f, 1.f);
    EXPECT_TRUE(d->getComponent<Collider>()->enabled());
}

TEST_F(HazardsTest, DumbbellFallingOnGlassGroundBreaksItAndIsRemoved) {
    Node* glass = prefab("Prefabs/Hazards/GlassGround", vec3(0, 3, 0));
    ASSERT_NE(glass, nullptr);
    Node* shards = glass->child(1);
    std::vector<Ref<Node>> pieces;
    for (auto& s : shards->children()) pieces.emplace_back(s.get());
    ASSERT_FALSE(pieces.empty());
    const float shardY = pieces[0]->position().y;

    Ref<Node> d = fallingDumbbell(vec3(0, 8, 0));
    ASSERT_TRUE(harness.stepUntil([&] { return !d; }, 2)) << "the dumbbell is removed once the glass breaks";
    EXPECT_FALSE(glass->getComponent<Collider>()->enabled());
    EXPECT_FALSE(glass->child(0)->activeSelf()) << "the whole pane is hidden";
    EXPECT_TRUE(shards->activeSelf()) << "the shards are shown";
    for (auto& p : pieces) {
        ASSERT_TRUE(p);
        EXPECT_NE(p->getComponent<Rigidbody>(), nullptr) << p->name();
    }
    // The shards now fall under physics: the pane's collider is gone and nothing holds them.
    seconds(0.5);
    EXPECT_LT(pieces[0]->position().y, shardY - 0.5f);
}

TEST_F(HazardsTest, LiveDumbbellKillsAnEnemyAndSpentOneFallsThroughPeople) {
    Node* hitNode = prefab("Prefabs/Enemies/small_0", vec3(-20, 0, 0), vec3(140));
    Node* sparedNode = prefab("Prefabs/Enemies/small_0", vec3(20, 0, 0), vec3(140));
    ASSERT_TRUE(hitNode && sparedNode);
    Enemy* hit = hitNode->getComponent<Enemy>();
    Enemy* spared = sparedNode->getComponent<Enemy>();
    seconds(0.5);
    Ref<Node> live = fallingDumbbell(vec3(-20, 16, 0));
    Ref<Node> spent = fallingDumbbell(vec3(20, 16, 0));
    spent->setLayer(Dumbbell::kSpentLayer);

    ASSERT_TRUE(harness.stepUntil([&] { return hit->isDead; }, 2));
    EXPECT_EQ(live->layer(), Dumbbell::kSpentLayer) << "the killer is spent at once";
    EXPECT_EQ(gc->countEnemyLevelDead, 1);
    seconds(1.5);
    EXPECT_FALSE(spared->isDead) << "a spent dumbbell no longer hits anyone";
    ASSERT_TRUE(spent);
    EXPECT_NEAR(spent->position().y, 0.5f, 0.3f) << "it passed the enemy and rests on the ground";
    EXPECT_EQ(gc->countEnemyLevelDead, 1);
}

// What lands on the border ground: a part of a living enemy (or a part tagged like one with no
// enemy above it), dropped from a little height beside the enemy, who stands on safe ground.
struct BorderRow {
    const char* tag;
    bool underEnemy;
    bool kills;
};

class BorderGroundTest : public HazardsTest, public ::testing::WithParamInterface<BorderRow> {};

TEST_P(BorderGroundTest, WhatLandsOnItDecidesWhoDies) {
    const BorderRow& row = GetParam();
    Character c = enemyOnRealLayers(vec3(0, 0, 0));
    border(vec3(50, 0.f, 0));
    frames(2);
    const int hp = c.enemy->HP;

    Node& part = world.create("Part", row.underEnemy ? c.root : gc->mapLevelCurrent.get());
    part.setTag(row.tag);
    part.setLayer(kCharacter);
    part.setPosition(vec3(50, 3, 0));
    part.addComponent<Rigidbody>().setMass(2);
    part.addComponent<BoxCollider>().setSize(vec3(1, 1, 1));
    seconds(1.5);

    EXPECT_NEAR(part.position().y, 0.5f, 0.2f) << "the part must have landed on the border ground";
    EXPECT_EQ(c.enemy->isDead, row.kills);
    EXPECT_EQ(c.enemy->HP, row.kills ? 0 : hp);
    EXPECT_EQ(c.ragdoll->ragdolled(), row.kills);
    EXPECT_EQ(gc->countEnemyLevelDead, row.kills ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Tags, BorderGroundTest,
                         ::testing::Values(BorderRow{"FootPart", true, true}, BorderRow{"HeadPart", true, true},
                                           BorderRow{"BodyPart", true, true}, BorderRow{"HandPart", true, true},
                                           BorderRow{"Enemy", true, true}, BorderRow{"Barrie", true, true},
                                           BorderRow{"Ground", true, false}, BorderRow{"Untagged", true, false},
                                           BorderRow{"FootPart", false, false}),
                         [](const auto& info) {
                             return std::string(info.param.tag) + (info.param.underEnemy ? "" : "_NoEnemy");
                         });

TEST_F(HazardsTest, KnockedDownEnemyFallingOntoBorderGroundDies) {
    // Standing at the very edge of safe ground, the border ground just beyond and lower.
    ground->setPosition(vec3(-500, -1, 0));
    Character c = enemyOnRealLayers(vec3(-1, 0, 0));
    border(vec3(20, -2, 0), 36);
    frames(2);
    c.enemy->isMove = false;
    c.enemy->setRagdolled(true);  // knocked down by a hit it survived
    c.hipsBody->addForce(vec3(40, 5, 0), ForceMode::VelocityChange);
    c.headBody->addForce(vec3(40, 5, 0), ForceMode::VelocityChange);
    ASSERT_FALSE(c.enemy->isDead);

    ASSERT_TRUE(harness.stepUntil([&] { return c.enemy->isDead; }, 3));
    EXPECT_EQ(c.enemy->HP, 0);
    EXPECT_TRUE(c.ragdoll->ragdolled());
    EXPECT_EQ(gc->countEnemyLevelDead, 1);
}

TEST_F(HazardsTest, EnemyKilledByGasBoxBlastIsNotCountedAgainOnBorderGround) {
    // The enemy stands on a small pedestal over a floor of border ground.
    ground->setPosition(vec3(0, -1, 0));
    ground->getComponent<BoxCollider>()->setSize(vec3(6, 2, 6));
    border(vec3(0, -10, 0), 2000);
    Character c = enemyOnRealLayers(vec3(0, 0, 0));
    gc->enemyLevel.emplace_back(c.enemy);
    // The only enemy of the chapter: a second chapter check would start a chapter change.
    gc->stateForTests().enemyChapter = {c.enemy};
    Node* gas = prefab("Prefabs/Hazards/GasBox", vec3(-20, 0, 0));
    ASSERT_NE(gas, nullptr);
    frames(2);

    gc->gasBoxExplosion(gas);
    ASSERT_TRUE(c.enemy->isDead);
    ASSERT_EQ(gc->countEnemyLevelDead, 1);
    const int chapterAfterBlast = gc->chapterCurrent;
    // Blown off the pedestal (or left on it and dropped when it goes): either way the body
    // ends on the border ground.
    frames(1);
    world.destroy(ground);
    ASSERT_TRUE(harness.stepUntil([&] { return c.hips->position().y < -8.f && c.hipsBody->velocity().y > -1.f; }, 4))
        << "the body must land on the border ground";
    frames(10);
    EXPECT_EQ(gc->countEnemyLevelDead, 1);
    EXPECT_EQ(gc->chapterCurrent, chapterAfterBlast) << "the chapter was checked once, by the blast";
    EXPECT_EQ(c.enemy->HP, 0);
}

}  // namespace

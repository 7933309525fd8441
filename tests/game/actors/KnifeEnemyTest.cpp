// Knives against enemies: damage by hit zone, the head-shot reward, falling and getting up.
#include "game/actors/MiniBossScript.h"
#include "tests/game/actors/ActorsFixture.h"

using namespace actors_test;

namespace {

// Enemies stand with their back to a wall, so a pushed body stays within reach.
class KnifeEnemyTest : public ActorsTest {
protected:
    // The base SetUp must run first, since the wall hangs under the map that it provides.
    void SetUp() override {
        ActorsTest::SetUp();
        Node& wall = world.create("Wall", gc->mapLevelCurrent.get());
        wall.setTag("Barrie");
        // With a depth of 4 the wall spans z = 2 to z = 6. Knives fly toward positive z, so a body
        // they push ends up against its front face.
        wall.setPosition(vec3(0, 10, 4));
        wall.addComponent<BoxCollider>().setSize(vec3(60, 20, 4));
    }
    // A knife from 15 units in front of (and a little above) a point, straight at it.
    Ref<Node> throwAt(const Node& target, vec3 offset = vec3(0.f)) {
        // The start is 2 units higher than the point, so the knife comes in on a slight downward
        // slope.
        vec3 p = target.position() + offset;
        return throwKnife(p + vec3(0, 2, -15), p);
    }
};

TEST_F(KnifeEnemyTest, OneHeadHitKillsAThreePointEnemyAndAHitOnTheDeadGivesNoReward) {
    Character e = enemy();
    frames(2);
    ASSERT_EQ(e.enemy->HP, 3);

    Ref<Node> knife = throwAt(*e.head);
    ASSERT_TRUE(land(knife));
    // The knife must still exist before its parent is read: land() having succeeded doesn't say
    // that the knife was kept.
    ASSERT_TRUE(knife);
    EXPECT_EQ(knife->parent(), e.head) << "the knife sticks in the head";
    EXPECT_EQ(e.enemy->HP, 0);
    EXPECT_TRUE(e.enemy->isDead);
    EXPECT_TRUE(e.ragdoll->ragdolled());
    EXPECT_EQ(gc->countEnemyLevelDead, 1);
    EXPECT_EQ(gc->headShotCount, 1);
    EXPECT_EQ(plays("HeadShot"), 1);
    EXPECT_EQ(plays("Hit"), 1);
    EXPECT_EQ(plays("EnemyDead"), 1);
    // The removal of the walking body takes effect only after a frame.
    frames(1);
    EXPECT_FALSE(e.enemy->rootBody) << "the walking body goes with the death";
    EXPECT_FALSE(e.root->getComponent<BoxCollider>()->enabled());

    seconds(1.5);  // let the body come to rest by the wall
    // The body is lying now, so the knife is thrown steeply from above and not along the usual
    // line.
    Ref<Node> second = throwKnife(e.head->position() + vec3(0, 10, -10), e.head->position());
    ASSERT_TRUE(land(second));
    // Proves that the second knife really struck the head, so the unchanged counts below cannot
    // come from a miss.
    EXPECT_EQ(second->parent(), e.head);
    EXPECT_EQ(e.enemy->HP, 0);
    EXPECT_EQ(gc->headShotCount, 1) << "no head-shot reward on the dead";
    EXPECT_EQ(plays("HeadShot"), 1);
    EXPECT_EQ(plays("EnemyDead"), 1);
    EXPECT_EQ(gc->countEnemyLevelDead, 1);
}

TEST_F(KnifeEnemyTest, TwoBodyHitsLeaveItGettingUpAfterFourSecondsAndAThirdKills) {
    Character e = enemy();
    frames(2);
    // Two knives side by side: the second lands a frame after the first at most.
    Ref<Node> a = throwAt(*e.hips, vec3(-0.4f, 0, 0));
    // Same slope and length as the first throw but begun half a unit further back, and 0.8 to the
    // side. Both knives are in the air before either lands, so the first hit cannot knock the body
    // out of the second one's way.
    Ref<Node> b = throwKnife(e.hips->position() + vec3(0.4f, 2, -15.5f), e.hips->position() + vec3(0.4f, 0, -0.5f));
    ASSERT_TRUE(land(a));
    ASSERT_TRUE(land(b));
    // A body hit costs one point: 3 - 1 - 1 leaves 1.
    EXPECT_EQ(e.enemy->HP, 1);
    EXPECT_FALSE(e.enemy->isDead);
    EXPECT_EQ(gc->countEnemyLevelDead, 0);
    EXPECT_EQ(gc->headShotCount, 0);
    EXPECT_EQ(e.ragdoll->state, RagdollState::ragdolled);
    EXPECT_FALSE(e.enemy->isMove);

    // The checks bracket the 4 s wait: lying at 3.8 s, getting up at 4.1 s and walking at 4.6 s,
    // which is after the further 0.5 s.
    seconds(3.8);
    EXPECT_EQ(e.ragdoll->state, RagdollState::ragdolled) << "still lying just before 4 s";
    seconds(0.3);
    EXPECT_NE(e.ragdoll->state, RagdollState::ragdolled) << "getting up after 4 s";
    EXPECT_FALSE(e.enemy->isMove);
    seconds(0.5);
    EXPECT_TRUE(e.enemy->isMove) << "walking again 0.5 s after the get-up";
    EXPECT_EQ(e.enemy->HP, 1);

    // The last point goes with this hit, which shows that getting up restores no hit points.
    Ref<Node> c = throwAt(*e.hips);
    ASSERT_TRUE(land(c));
    EXPECT_EQ(c->parent(), e.hips);
    EXPECT_TRUE(e.enemy->isDead);
    EXPECT_EQ(e.enemy->HP, 0);
    EXPECT_EQ(gc->countEnemyLevelDead, 1);
    EXPECT_EQ(plays("HeadShot"), 0);
}

TEST_F(KnifeEnemyTest, EachNonLethalHitRestartsTheFourSecondWaitAndAHitWhileGettingUpFellsItAgain) {
    // Both sizes get 9 points, so the enemy's scale doesn't matter and the three hits here,
    // leaving 7 and then 6, cannot kill it.
    gc->DataHPEnemyLv = DataHPEnemy{0, 9, 9, 10.f};
    Character e = enemy();
    frames(2);
    ASSERT_TRUE(land(throwAt(*e.hips)));
    seconds(2.0);
    // Lying now: the second knife comes from above.
    ASSERT_TRUE(land(throwKnife(e.hips->position() + vec3(0, 12, -8), e.hips->position())));
    ASSERT_EQ(e.enemy->HP, 7);
    // About 2 s passed between the hits. Had the second not restarted the wait, the enemy would
    // have risen during these 3 s.
    seconds(3.0);
    EXPECT_EQ(e.ragdoll->state, RagdollState::ragdolled) << "5 s after the first hit, 3 s after the second";
    seconds(1.1);
    ASSERT_EQ(e.ragdoll->state, RagdollState::blendToAnim) << "up 4 s after the second hit";

    Ref<Node> third = throwAt(*e.hips);
    ASSERT_TRUE(land(third));
    EXPECT_EQ(e.enemy->HP, 6);
    EXPECT_EQ(e.ragdoll->state, RagdollState::ragdolled) << "down again at once";
    // An undisturbed get-up sets the enemy walking after 0.5 s, so a leftover timer would show
    // within this second.
    seconds(1.0);
    EXPECT_FALSE(e.enemy->isMove) << "the interrupted get-up never sets it walking";
    // Makes 4.2 s since the third hit, just past a full new wait.
    seconds(3.2);
    EXPECT_EQ(e.ragdoll->state, RagdollState::blendToAnim);
}

TEST_F(ActorsTest, AKnifeDropsAMiniBossWithOneHit) {
    Node& mb = world.create("MiniBoss", gc->mapLevelCurrent.get());
    mb.setTag("MiniBoss");
    mb.setPosition(vec3(0, 20, 0));
    mb.addComponent<SphereCollider>().setRadius(2);
    auto& boss = mb.addComponent<MiniBossScript>();
    // The boss is entered in the level controller's list by hand, as this test creates it directly
    // in the map.
    gc->miniBossChapter.push_back(&boss);
    frames(1);
    Ref<Node> knife = throwKnife(vec3(0, 20, -15), mb.position());
    ASSERT_TRUE(land(knife));
    EXPECT_EQ(knife->parent(), &mb);
    EXPECT_TRUE(boss.isDead);
    EXPECT_EQ(gc->countEnemyLevelDead, 1);
    EXPECT_EQ(plays("Bomb"), 1);
    EXPECT_EQ(plays("Hit"), 1);
    auto* body = mb.getComponent<Rigidbody>();
    // The test added no Rigidbody, so one found here came from the hit.
    ASSERT_TRUE(body) << "it falls under physics now";
    EXPECT_FLOAT_EQ(body->mass(), 100.f);
    seconds(0.5);
    EXPECT_LT(mb.position().y, 20.f);

    // A second knife on the falling carcass counts nothing.
    Ref<Node> again = throwKnife(mb.position() + vec3(0, 0, -15), mb.position());
    // The result is ignored on purpose: the carcass is falling and the knife may miss it. Hit or
    // miss, the counts must stay as they are.
    land(again);
    EXPECT_EQ(gc->countEnemyLevelDead, 1);
    EXPECT_EQ(plays("Bomb"), 1);
}

}  // namespace

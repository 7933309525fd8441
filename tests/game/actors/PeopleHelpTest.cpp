// Hostages: facing the camera, the kill that loses the level, and what the knife does next.
#include "tests/game/actors/ActorsFixture.h"

using namespace actors_test;

namespace {

TEST_F(ActorsTest, AHostageCallsForHelpFacingTheCameraPointFully) {
    // Seen from the origin this point lies along (0, 30, -30), which normalises to (0, 0.707,
    // -0.707). The checks on forward expect just that, so the turn has to include the pitch.
    cameraPoint->setPosition(vec3(0, 30, -30));
    Character p = hostage();
    frames(2);
    EXPECT_EQ(p.people->animCurrentStatus, "Help");
    vec3 f = p.root->forward();
    EXPECT_NEAR(f.y, std::sqrt(0.5f), 1e-3) << "a hostage looks up at a raised camera point";
    EXPECT_NEAR(f.z, -std::sqrt(0.5f), 1e-3);
}

TEST_F(ActorsTest, KillingAHostageLosesTheLevelOneSecondLaterAndOnlyOnce) {
    Node& wall = world.create("Wall", gc->mapLevelCurrent.get());  // keeps the body within reach
    wall.setTag("Barrie");
    wall.setPosition(vec3(0, 10, 4));
    // Centred on z = 4 and 4 deep, the box has its near face at z = 2, on the far side of the
    // hostage from the thrower.
    wall.addComponent<BoxCollider>().setSize(vec3(60, 20, 4));
    Character p = hostage();
    frames(2);
    const vec3 aim = p.hips->position();
    Ref<Node> knife = throwKnife(aim + vec3(0, 1, -15), aim);
    ASSERT_TRUE(land(knife));
    const double hitAt = world.time().time;
    ASSERT_TRUE(knife) << "the knife stays in the hostage";
    EXPECT_EQ(knife->parent(), p.hips);
    EXPECT_TRUE(p.people->isDead);
    EXPECT_FALSE(p.root->child(2)->activeSelf()) << "signs hidden";
    EXPECT_TRUE(p.ragdoll->ragdolled());
    EXPECT_EQ(gc->isPlaying, 2) << "play stops at once";
    EXPECT_EQ(plays("EnemyDead"), 1);
    EXPECT_EQ(gc->countEnemyLevelDead, 0) << "a hostage counts for nothing";

    ASSERT_TRUE(harness.stepUntil([&] { return gc->state().isContinue; }, 2.0)) << "lose() never ran";
    // 2.5 frames are about 0.042 s, room for the kill and the timer to fall on neighbouring steps.
    EXPECT_NEAR(world.time().time - hitAt, 1.0, 2.5 / 60) << "the lose flow starts a second after the kill";

    // A second knife into the fallen hostage only pushes it: no second death, no second lose().
    harness.stepUntil([&] { return glm::length(p.hipsBody->velocity()) < 1.f; }, 4.0);
    Ref<Node> second = throwKnife(p.hips->position() + vec3(0, 10, -10), p.hips->position());
    ASSERT_TRUE(land(second));
    EXPECT_EQ(second->parent()->getComponentInParent<PeopleHelp>(), p.people);
    // The count includes the first knife, so this hit was heard while the death sound stayed at
    // one.
    EXPECT_EQ(plays("Hit"), 2);
    EXPECT_EQ(plays("EnemyDead"), 1);
    // Twice the one-second delay, so a second lose() set off by this knife would have run before
    // the checks below.
    seconds(2.0);
    EXPECT_EQ(plays("Lose"), 0) << "lose() ran once: the continue offer is still open";
    EXPECT_TRUE(gc->isRunning(gc->state().setContinueRoutineHandle));
}

}  // namespace

#include "PhysicsFixture.h"

namespace physics_test {

TEST_F(PhysicsTest, AnImpulseAtAPointChangesLinearAndAngularVelocity) {
    Node& n = box("Block", vec3(0), vec3(2), true);
    auto& rb = *n.getComponent<Rigidbody>();
    rb.setUseGravity(false);
    rb.setMass(2);

    rb.addForceAtPosition(vec3(0, 0, 10), vec3(1, 0, 0), ForceMode::Impulse);
    // dv = J / m; dw = I^-1 (r x J), with I = m (2^2 + 2^2) / 12 for a 2-unit cube.
    EXPECT_NEAR(glm::length(rb.velocity() - vec3(0, 0, 5)), 0.f, 1e-4f);
    EXPECT_NEAR(glm::length(rb.angularVelocity() - vec3(0, -7.5f, 0)), 0.f, 1e-3f);
    EXPECT_NEAR(glm::length(rb.pointVelocity(vec3(1, 0, 0)) - vec3(0, 0, 12.5f)), 0.f, 1e-3f);
    steps(6);
    EXPECT_NEAR(n.position().z, 0.5f, 1e-3f);
    const quat turned = glm::angleAxis(-7.5f * 0.1f, vec3(0, 1, 0));  // 0.1 s at -7.5 rad/s about y
    EXPECT_NEAR(std::abs(glm::dot(n.rotation(), turned)), 1.f, 1e-4f);

    rb.setAngularVelocity(vec3(0));
    rb.addForce(vec3(0, 4, 0), ForceMode::Impulse);  // at the centre: no spin
    EXPECT_NEAR(rb.velocity().y, 2.f, 1e-4f);
    EXPECT_NEAR(glm::length(rb.angularVelocity()), 0.f, 1e-5f);

    rb.setFreezeRotation(true);
    rb.addForceAtPosition(vec3(0, 0, 10), n.position() + vec3(1, 0, 0), ForceMode::Impulse);
    EXPECT_NEAR(glm::length(rb.angularVelocity()), 0.f, 1e-5f) << "frozen rotation ignores the lever";
}

TEST_F(PhysicsTest, KinematicAndDynamicSwitchBothWaysMidSimulation) {
    ground();
    Node& bone = box("Bone", vec3(0, 10, 0), vec3(1), true);
    auto& rb = *bone.getComponent<Rigidbody>();
    rb.setIsKinematic(true);

    steps(30);
    EXPECT_NEAR(bone.position().y, 10.f, 1e-4f) << "kinematic: gravity does not apply";
    // Animated along +x at 60 units/s; the body follows its node.
    for (int i = 0; i < 10; ++i) {
        bone.setPosition(bone.position() + vec3(1, 0, 0));
        physics.step(dt);
    }
    EXPECT_NEAR(rb.position().x, 10.f, 1e-4f);

    rb.setIsKinematic(false);  // goes limp at rest, whatever the animation was doing
    EXPECT_NEAR(glm::length(rb.velocity()), 0.f, 1e-5f);
    rb.addForce(vec3(30, 0, 0), ForceMode::VelocityChange);  // the hit that made it fall
    steps(10);
    EXPECT_LT(bone.position().y, 9.f);
    EXPECT_NEAR(bone.position().x, 15.f, 0.01f);
    EXPECT_LT(rb.velocity().y, -10.f);

    rb.setIsKinematic(true);  // back to animation: stops where it is, then follows the node again
    const vec3 at = bone.position();
    steps(10);
    EXPECT_NEAR(glm::length(bone.position() - at), 0.f, 1e-4f);
    bone.setPosition(vec3(0, 20, 0));
    physics.step(dt);
    EXPECT_NEAR(glm::length(rb.position() - vec3(0, 20, 0)), 0.f, 1e-4f);

    rb.setIsKinematic(false);
    steps(180);
    EXPECT_NEAR(bone.position().y, 0.5f, 0.1f) << "dynamic again, it falls and lands on the ground";
}

TEST_F(PhysicsTest, APieceGetsItsOwnBodyAtRunTimeAndTheCrateBodyCanBeDestroyed) {
    Node& crate = world.create("Crate");
    crate.setPosition(vec3(0, 5, 0));
    auto& crateBody = crate.addComponent<Rigidbody>();
    crateBody.setUseGravity(false);
    Node& pieces = crate.createChild("Pieces");
    Node& left = pieces.createChild("Left");
    left.setLocalPosition(vec3(-1, 0, 0));
    auto& leftCollider = left.addComponent<BoxCollider>();
    Node& right = pieces.createChild("Right");
    right.setLocalPosition(vec3(1, 0, 0));
    right.addComponent<BoxCollider>();
    EXPECT_EQ(leftCollider.attachedRigidbody(), &crateBody);

    // The crate bursts: its body goes, every piece gets a new one and a push.
    world.destroy(&crateBody);
    for (Node* piece : {&left, &right}) {
        auto& rb = piece->addComponent<Rigidbody>();
        rb.setUseGravity(false);
        rb.addForce(glm::normalize(piece->localPosition()) * 10.f, ForceMode::Impulse);
    }
    EXPECT_EQ(leftCollider.attachedRigidbody(), left.getComponent<Rigidbody>());
    steps(30);
    EXPECT_NEAR(left.position().x, -1.f - 5.f, 1e-3f);
    EXPECT_NEAR(right.position().x, 1.f + 5.f, 1e-3f);
    EXPECT_NEAR(crate.position().y, 5.f, 1e-5f);
    EXPECT_EQ(physics.bodyCount(), 2u);

    // Taking a piece's body away leaves its collider static where it is.
    left.getComponent<Rigidbody>()->setEnabled(false);
    EXPECT_EQ(leftCollider.attachedRigidbody(), nullptr);
    RaycastHit hit;
    ASSERT_TRUE(physics.raycast(vec3(-6, 20, 0), vec3(0, -1, 0), 100.f, hit));
    EXPECT_EQ(hit.collider, &leftCollider);
    EXPECT_EQ(hit.rigidbody, nullptr);
}

}  // namespace physics_test

namespace physics_test {

TEST_F(PhysicsTest, ABodyAsleepOnAColliderThatGoesAwayFalls) {
    Node& glass = box("GlassGround", vec3(0, -0.5f, 0), vec3(10, 1, 10), false);
    Node& dumbbell = box("Dumbbell", vec3(0, 1, 0), vec3(2), true);
    steps(300);
    ASSERT_TRUE(dumbbell.getComponent<Rigidbody>()->isSleeping()) << "settled and asleep";
    glass.getComponent<BoxCollider>()->setEnabled(false);
    steps(30);
    EXPECT_LT(dumbbell.position().y, -2.f);
}

// A body that fell off the world stops where it passed the limit and stays there, out of the
// simulation; put back by hand (a pooled object reused), it falls again.
TEST_F(PhysicsTest, ABodyBelowTheFallLimitIsHeldUntilMovedBack) {
    PhysicsSettings s = physics.settings();
    s.fallLimit = -50.f;
    physics.setSettings(s);
    Node& stone = box("Stone", vec3(0, 0, 0), vec3(1), true);
    auto* body = stone.getComponent<Rigidbody>();
    steps(120);
    const vec3 held = stone.position();
    EXPECT_LT(held.y, -50.f);
    EXPECT_GT(held.y, -60.f) << "held the step it passed the limit";
    steps(60);
    EXPECT_EQ(stone.position(), held);
    EXPECT_EQ(body->velocity(), vec3(0.f));
    stone.setPosition(vec3(0, 10, 0));
    steps(10);
    EXPECT_LT(stone.position().y, 10.f) << "falls again once put back";
    EXPECT_LT(body->velocity().y, 0.f);
}

}  // namespace physics_test

/*
 * Checks joints by what the bodies do rather than by reading constraint values back. One test lets
 * an arm droop from a fixed post until its limit stops it, then removes the post; the other
 * switches a three-bone chain between animated and limp. Both compare anchor points computed from
 * the node transforms after stepping, so they depend on simulated poses being written back to the
 * nodes. A joint is set up on the child's node, with its anchor in that node's space, and is then
 * given the body it hangs from.
 */
#include "PhysicsFixture.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ConeTwistJoint.h"
#include "engine/physics/HingeJoint.h"

namespace physics_test {

TEST_F(PhysicsTest, JointsHoldTheirAnchorAndStopAtTheirLimits) {
    struct Case {
        const char* name;
        bool hinge;
        // In degrees, since it is compared with the measured droop.
        float limit;
    } cases[] = {{"elbow", true, 10.f}, {"elbow", true, 40.f}, {"shoulder", false, 20.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.limit));
        // A kinematic post with a 4-unit arm sticking out sideways; gravity pulls the arm down
        // until the joint's limit holds it.
        Node& post = box("Post", vec3(0, 10, 0), vec3(1), true);
        // Kinematic, so the arm's weight cannot drag the post down; any movement of the anchor is
        // then the joint's doing.
        post.getComponent<Rigidbody>()->setIsKinematic(true);
        // The arm is 4 long and centred at x = 2.5, so it spans 0.5 to 4.5 and its near end meets
        // the post's side face at x = 0.5.
        Node& arm = box("Arm", vec3(2.5f, 10, 0), vec3(4, 0.5f, 0.5f), true);
        Joint* joint;
        if (c.hinge) {
            auto& h = arm.addComponent<HingeJoint>();
            h.setAxis(vec3(0, 0, 1));
            // The range is symmetric, so the test does not depend on which direction of rotation
            // counts as positive.
            h.setLimits(true, -c.limit, c.limit);
            joint = &h;
        } else {
            auto& cone = arm.addComponent<ConeTwistJoint>();
            cone.setAxis(vec3(1, 0, 0));
            cone.setLimits(c.limit, c.limit, 5.f);
            joint = &cone;
        }
        // Local x = -2 is the arm's near end, which is world x = 0.5 on the post's face.
        joint->setAnchor(vec3(-2, 0, 0));
        joint->setConnectedBody(post.getComponent<Rigidbody>());
        steps(300);
        EXPECT_EQ(physics.jointCount(), 1u);
        const vec3 root = arm.transformPoint(vec3(-2, 0, 0));
        const vec3 tip = arm.transformPoint(vec3(2, 0, 0));
        EXPECT_LT(glm::length(root - vec3(0.5f, 10, 0)), 0.05f) << "the anchor stays on the post";
        // The height lost between root and tip over the arm's length is the sine of the droop. At
        // a 10 degree limit the tip hangs about 4 * sin(10) = 0.69 below the root.
        const float droop = glm::degrees(std::asin((root.y - tip.y) / glm::length(tip - root)));
        EXPECT_NEAR(droop, c.limit, 3.f);

        world.destroyImmediate(&post);  // the constraint goes with the body it held
        EXPECT_EQ(physics.jointCount(), 0u);
        steps(30);
        EXPECT_LT(arm.position().y, 6.f);
        // The next case builds its post and arm in the same place, so this arm has to be gone
        // first.
        world.destroyImmediate(&arm);
    }
}

// The bones are nested nodes that each carry a body, so a child has to follow its parent node
// while animated and its own body while limp. The test goes from animated to limp and back to
// animated.
TEST_F(PhysicsTest, ARagdollGoesLimpTogetherAndItsBonesNeverReportEachOther) {
    ground();
    // Hips, a thigh below them and a shin below that, each bone its own body and node.
    Node& hips = world.create("Hips");
    hips.setPosition(vec3(0, 12, 0));
    hips.addComponent<BoxCollider>().setSize(vec3(3, 2, 2));
    hips.addComponent<Rigidbody>().setMass(10);
    Node& thigh = hips.createChild("Thigh");
    thigh.setLocalPosition(vec3(0, -3, 0));
    thigh.addComponent<CapsuleCollider>().setHeight(4.f);
    thigh.addComponent<Rigidbody>().setMass(5);
    auto& hip = thigh.addComponent<ConeTwistJoint>();
    hip.setAxis(vec3(0, -1, 0));
    // Two above the thigh's centre at y = 9 is y = 11, which is also the underside of the hips (12
    // - 1). The knee meets the same way at y = 7: the shin at 5 plus 2, the thigh at 9 minus 2.
    hip.setAnchor(vec3(0, 2, 0));
    hip.setConnectedBody(hips.getComponent<Rigidbody>());
    Node& shin = thigh.createChild("Shin");
    shin.setLocalPosition(vec3(0, -4, 0));
    shin.addComponent<CapsuleCollider>().setHeight(4.f);
    shin.addComponent<Rigidbody>().setMass(4);
    auto& knee = shin.addComponent<HingeJoint>();
    knee.setAxis(vec3(1, 0, 0));
    knee.setLimits(true, 0, 120);
    knee.setAnchor(vec3(0, 2, 0));
    knee.setConnectedBody(thigh.getComponent<Rigidbody>());
    std::vector<Probe*> probes{&hips.addComponent<Probe>(), &thigh.addComponent<Probe>(), &shin.addComponent<Probe>()};
    std::vector<Node*> bones{&hips, &thigh, &shin};
    auto setKinematic = [&](bool k) {
        for (Node* b : bones) b->getComponent<Rigidbody>()->setIsKinematic(k);
    };

    setKinematic(true);  // animated
    steps(30);
    // The shin's height is the sum of the local offsets, 12 - 3 - 4 = 5, so the pose has not
    // sagged while kinematic.
    EXPECT_NEAR(shin.position().y, 5.f, 1e-4f);
    EXPECT_EQ(physics.jointCount(), 2u);

    setKinematic(false);  // hit: limp
    hips.getComponent<Rigidbody>()->addForce(vec3(0, 0, 200), ForceMode::Impulse);
    steps(240);
    EXPECT_LT(hips.position().y, 4.f) << "fell to the ground";
    // Both terms are the same joint seen from either bone, so their distance is how far the joint
    // has been pulled apart.
    EXPECT_LT(glm::length(thigh.transformPoint(vec3(0, 2, 0)) - hips.transformPoint(vec3(0, -1, 0))), 0.2f)
        << "the hip joint held";
    EXPECT_LT(glm::length(shin.transformPoint(vec3(0, 2, 0)) - thigh.transformPoint(vec3(0, -2, 0))), 0.2f)
        << "the knee held";
    for (Probe* p : probes)
        for (auto& hit : p->collisions) EXPECT_EQ(hit.other, "Ground") << "jointed bones do not touch";

    setKinematic(true);  // getting up: the pose holds where it fell
    const vec3 shinAt = shin.position();
    steps(30);
    EXPECT_LT(glm::length(shin.position() - shinAt), 1e-4f);
}

}  // namespace physics_test

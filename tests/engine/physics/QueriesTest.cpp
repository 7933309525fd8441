/*
 * Exercises rays and box casts, through both the Physics functions and the fixture's PhysicsWorld,
 * against scenes whose distances can be worked out by hand. Apart from the scale test, the targets
 * line up along +z from the origin, so the nearest face gives the expected distance. No test here
 * calls step, so each query has to pick up nodes, scales and enabled flags as they are at the
 * moment of the call.
 */
#include "PhysicsFixture.h"
#include "engine/physics/Physics.h"

namespace physics_test {

// One row of boxes is queried several times with a single argument changed, so a differing list of
// names points at that argument.
TEST_F(PhysicsTest, RaycastAllIsSortedAndHonoursTriggersAndTheLayerMask) {
    // Made far to near, so Bullet's own order is not the answer.
    box("Far", vec3(0, 0, 30), vec3(2), false);
    box("Volume", vec3(0, 0, 20), vec3(2), false, true);
    box("Mid", vec3(0, 0, 10), vec3(2), false).setLayer(5);
    box("Near", vec3(0, 0, 5), vec3(2), false);
    Node& mover = box("Mover", vec3(0, 0, 15), vec3(2), true);
    // The mover has a body and hangs in mid-air, so gravity is taken off to leave it on the ray.
    mover.getComponent<Rigidbody>()->setUseGravity(false);

    auto names = [](const std::vector<RaycastHit>& hits) {
        std::vector<std::string> out;
        for (auto& h : hits) out.push_back(h.node()->name());
        return out;
    };
    auto all = Physics::raycastAll(vec3(0), vec3(0, 0, 1), 100.f);
    EXPECT_EQ(names(all), (std::vector<std::string>{"Near", "Mid", "Mover", "Far"}));
    ASSERT_EQ(all.size(), 4u);
    for (size_t i = 1; i < all.size(); ++i) EXPECT_LT(all[i - 1].distance, all[i].distance);
    // Distance runs to the surface, not to the centre: the box at z = 5 is 2 deep, so its near
    // face is at 4.
    EXPECT_NEAR(all[0].distance, 4.f, 1e-3f);
    EXPECT_NEAR(all[0].point.z, 4.f, 1e-3f);
    EXPECT_NEAR(all[0].normal.z, -1.f, 1e-3f);
    EXPECT_EQ(all[2].rigidbody, mover.getComponent<Rigidbody>());
    EXPECT_EQ(all[0].rigidbody, nullptr);

    // With triggers asked for, Volume takes its place by distance, its face at 19 falling between
    // Mover's at 14 and Far's at 29.
    EXPECT_EQ(names(Physics::raycastAll(vec3(0), vec3(0, 0, 1), 100.f, kAllLayers, true)),
              (std::vector<std::string>{"Near", "Mid", "Mover", "Volume", "Far"}));
    EXPECT_EQ(names(Physics::raycastAll(vec3(0), vec3(0, 0, 1), 100.f, ~(1u << 5))),
              (std::vector<std::string>{"Near", "Mover", "Far"}));
    // A reach of 12 takes in Mid's face at 9 and stops short of Mover's at 14.
    EXPECT_EQ(names(Physics::raycastAll(vec3(0), vec3(0, 0, 1), 12.f)), (std::vector<std::string>{"Near", "Mid"}));

    RaycastHit hit;
    // The mask clears bit 0 and so drops Near, which was given no layer of its own; Mid on layer 5
    // becomes the first hit.
    ASSERT_TRUE(Physics::raycast(vec3(0), vec3(0, 0, 7), 100.f, hit, ~1u));  // direction need not be unit
    EXPECT_EQ(hit.node()->name(), "Mid");
    // A zero direction cannot be normalised, and is answered as a miss.
    EXPECT_FALSE(Physics::raycast(vec3(0), vec3(0), 100.f, hit));
    EXPECT_FALSE(Physics::raycast(vec3(0), vec3(0, 0, -1), 100.f, hit));
}

// Sweeps the same box down a row of targets with different layer masks, so removing one target
// from the mask uncovers the next.
TEST_F(PhysicsTest, BoxCastHonoursTheMaskSkipsTriggersAndReportsTheFirstHitPoint) {
    box("Key", vec3(0, 0, 10), vec3(4), false, true);  // trigger: always skipped
    box("Hostage", vec3(0, 0, 20), vec3(2), false).setLayer(8);
    Node& enemy = world.create("Enemy");  // a body whose hit zone is a child collider
    enemy.setPosition(vec3(1.5f, 0, 40));
    auto& enemyBody = enemy.addComponent<Rigidbody>();
    enemyBody.setIsKinematic(true);
    Node& head = enemy.createChild("Head");
    head.setLocalPosition(vec3(0, 0.5f, 0));
    head.addComponent<SphereCollider>().setRadius(1.f);
    box("Wall", vec3(0, 0, 60), vec3(20, 20, 1), false);

    const quat none(1, 0, 0, 0);
    struct Case {
        uint32_t mask;
        // Null means that nothing may be hit.
        const char* expect;
    } cases[] = {
        {kAllLayers, "Hostage"},
        {~(1u << 8), "Head"},  // the 1-unit box still clips the head 1.5 to the side
        {1u << 8, "Hostage"},
        {0u, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        RaycastHit hit;
        // The second argument is half extents: the box reaches 1 ahead of its centre, so it meets
        // the face at 19 after travelling 18. Sideways it reaches x = 1, and the head, centred at
        // 1.5 with radius 1, begins at 0.5.
        const bool found = Physics::boxCast(vec3(0), vec3(1), none, vec3(0, 0, 1), hit, 10000.f, c.mask);
        if (!c.expect) {
            EXPECT_FALSE(found);
            continue;
        }
        ASSERT_TRUE(found);
        EXPECT_EQ(hit.node()->name(), c.expect);
        if (std::string(c.expect) == "Hostage") {
            EXPECT_NEAR(hit.point.z, 19.f, 0.05f) << "the near face";
            EXPECT_NEAR(hit.distance, 18.f, 0.05f) << "how far the box travelled";
        } else {
            // The collider is on the child node, yet the hit has to name the parent's body.
            EXPECT_EQ(hit.rigidbody, &enemyBody);
        }
    }
    RaycastHit hit;
    // The hostage is met only after 18 units, and the key volume inside the reach of 15 is a
    // trigger, so nothing is found.
    EXPECT_FALSE(Physics::boxCast(vec3(0), vec3(1), none, vec3(0, 0, 1), hit, 15.f)) << "reach is honoured";
}

// Static and kinematic colliders are handled apart here: the door has a body and the wall has
// none, and both must be found where their nodes are now.
TEST_F(PhysicsTest, QueriesSeeNodesMovedAndCollidersDisabledSinceTheLastStep) {
    Node& wall = box("Wall", vec3(0, 0, 10), vec3(4), false);
    Node& door = box("Door", vec3(0, 0, 5), vec3(4), true);
    door.getComponent<Rigidbody>()->setIsKinematic(true);
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast(vec3(0), vec3(0, 0, 1), 100.f, hit));
    EXPECT_EQ(hit.node()->name(), "Door");

    door.setPosition(vec3(50, 0, 5));  // moved by animation, no step since
    ASSERT_TRUE(Physics::raycast(vec3(0), vec3(0, 0, 1), 100.f, hit));
    EXPECT_EQ(hit.node()->name(), "Wall");
    wall.setPosition(vec3(0, 0, 30));
    ASSERT_TRUE(Physics::raycast(vec3(0), vec3(0, 0, 1), 100.f, hit));
    // The wall is 4 deep and centred at z = 30, so its near face is at 28.
    EXPECT_NEAR(hit.distance, 28.f, 1e-3f);
    wall.getComponent<BoxCollider>()->setEnabled(false);
    EXPECT_FALSE(Physics::raycast(vec3(0), vec3(0, 0, 1), 100.f, hit));
}

}  // namespace physics_test

namespace physics_test {

// The scale sits on the parent node, so the collider has to use the scale inherited through the
// hierarchy and notice when an ancestor's changes.
TEST_F(PhysicsTest, CollidersFollowTheirNodesScaleAlsoWhenItChanges) {
    // Enemy models carry scales around 150: sizes and centres are in the node's own units.
    Node& model = world.create("Model");
    model.setLocalScale(vec3(150));
    Node& pusher = model.createChild("Pusher");
    auto& c = pusher.addComponent<BoxCollider>();
    c.setSize(vec3(0.02f));          // 3 units across in the world
    c.setCenter(vec3(0, 0.01f, 0));  // 1.5 units up
    RaycastHit hit;
    ASSERT_TRUE(physics.raycast(vec3(0, 100, 0), vec3(0, -1, 0), 200.f, hit));
    // The centre is at 0.01 * 150 = 1.5 and half the height is another 1.5, so the top is at 3.
    EXPECT_NEAR(hit.point.y, 3.f, 1e-3f);

    model.setLocalScale(vec3(300));  // a scale tween grows it
    ASSERT_TRUE(physics.raycast(vec3(0, 100, 0), vec3(0, -1, 0), 200.f, hit));
    EXPECT_NEAR(hit.point.y, 6.f, 1e-3f);
    // At scale 300 the box reaches 3 units to each side, at 150 only 1.5, so a ray at x = 2.5 hits
    // only if the width has grown along with the height.
    ASSERT_TRUE(physics.raycast(vec3(2.5f, 100, 0), vec3(0, -1, 0), 200.f, hit)) << "wider too";
}

}  // namespace physics_test

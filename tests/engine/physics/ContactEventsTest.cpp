/*
 * Steps a physics world and checks which begin events reach the nodes, how often and in what
 * order. A Probe on a node collects the names of what it touched, in separate collision and
 * trigger lists, and can run a callback from inside the dispatch. An event stands for a new touch
 * between two colliders, not for a step of contact, so the list sizes are the main evidence. Poses
 * are read back from the nodes after stepping. The fixed-stage test leaves the stepping to
 * World::step(), to show that the frame loop drives physics as well.
 */
#include "PhysicsFixture.h"

namespace physics_test {

TEST_F(PhysicsTest, ContactBeginFiresOncePerPairWhileItRestsAndAgainAfterALift) {
    Node& g = ground();
    auto& groundProbe = g.addComponent<Probe>();
    Node& crate = box("Crate", vec3(0, 3, 0), vec3(2), true);
    auto& crateProbe = crate.addComponent<Probe>();

    steps(120);  // falls, lands, settles, rests
    ASSERT_EQ(crateProbe.collisions.size(), 1u);
    ASSERT_EQ(groundProbe.collisions.size(), 1u);
    EXPECT_EQ(crateProbe.collisions[0].other, "Ground");
    EXPECT_EQ(groundProbe.collisions[0].other, "Crate");
    EXPECT_EQ(groundProbe.collisions[0].otherBody, crate.getComponent<Rigidbody>());
    EXPECT_EQ(crateProbe.collisions[0].otherBody, nullptr) << "the ground is static";
    ASSERT_FALSE(crateProbe.collisions[0].contacts.empty());
    const ContactPoint& cp = crateProbe.collisions[0].contacts[0];
    EXPECT_NEAR(cp.point.y, 0.f, 0.2f);
    // The two sides get the same contact with opposite normals: up for the crate, down for the
    // ground.
    EXPECT_GT(cp.normal.y, 0.9f) << "normals point from the other collider toward this one";
    EXPECT_LT(groundProbe.collisions[0].contacts[0].normal.y, -0.9f);
    // The crate is 2 on a side, so its centre rests 1 above the ground's top at y = 0.
    EXPECT_NEAR(crate.position().y, 1.f, 0.1f) << "the body wrote its pose into the node";

    // Teleport up by hand: the pair separates, and landing again is a new begin.
    crate.setPosition(vec3(0, 4, 0));
    steps(120);
    EXPECT_EQ(crateProbe.collisions.size(), 2u);
    EXPECT_EQ(groundProbe.collisions.size(), 2u);
}

TEST_F(PhysicsTest, NoisyContactsDoNotReFire) {
    // Rolling and tumbling keep changing the contact points; the touch is still one touch.
    ground();
    Node& ball = sphere("Ball", vec3(0, 0.5f, 0), 0.5f, true);
    ball.getComponent<Rigidbody>()->setVelocity(vec3(20, 0, 0));
    Node& die = box("Die", vec3(0, 0.6f, 10), vec3(1), true);
    auto& dieBody = *die.getComponent<Rigidbody>();
    dieBody.setVelocity(vec3(15, 0, 0));
    // Spin about -Z rolls the die toward +X, the way it is already moving.
    dieBody.setAngularVelocity(vec3(0, 0, -8));
    auto& ballProbe = ball.addComponent<Probe>();
    auto& dieProbe = die.addComponent<Probe>();
    steps(180);
    EXPECT_GT(ball.position().x, 20.f) << "it rolled";
    EXPECT_EQ(ballProbe.collisions.size(), 1u);
    EXPECT_LE(dieProbe.collisions.size(), 2u) << "a tumbling die may hop once, but not chatter";
    // Needed beside the upper limit, which would also hold if no event came at all.
    EXPECT_GE(dieProbe.collisions.size(), 1u);
}

TEST_F(PhysicsTest, ChildCollidersFormOneCompoundAndTheBodyNodeHearsTheirContacts) {
    ground();
    Node& body = world.create("Body");
    body.setPosition(vec3(0, 5, 0));
    auto& rb = body.addComponent<Rigidbody>();
    // This node has no collider of its own; what it hears comes from the feet.
    auto& bodyProbe = body.addComponent<Probe>();
    Node& leftFoot = body.createChild("LeftFoot");
    leftFoot.setLocalPosition(vec3(-2, 0, 0));
    leftFoot.addComponent<BoxCollider>();
    auto& leftProbe = leftFoot.addComponent<Probe>();
    Node& rightFoot = body.createChild("RightFoot");
    rightFoot.setLocalPosition(vec3(2, 0, 0));
    rightFoot.addComponent<BoxCollider>();

    // Two colliders under one Rigidbody make one body, and the static ground is not counted. With
    // equal feet at x = -2 and x = 2 the centre of mass lies at 0.
    EXPECT_EQ(physics.bodyCount(), 1u);
    EXPECT_NEAR(rb.worldCenterOfMass().x, 0.f, 1e-4f) << "centre of mass between the two feet";
    EXPECT_EQ(leftFoot.getComponent<BoxCollider>()->attachedRigidbody(), &rb);

    steps(120);
    // One begin per touching collider pair: each foot with the ground.
    ASSERT_EQ(bodyProbe.collisions.size(), 2u);
    EXPECT_EQ(leftProbe.collisions.size(), 1u) << "the collider's own node hears its own contact only";
    EXPECT_NEAR(leftFoot.position().y, 0.5f, 0.1f);
    EXPECT_NEAR(rightFoot.position().y, 0.5f, 0.1f);
    EXPECT_NEAR(body.eulerAngles().z, 0.f, 1.f) << "landed flat, children moved with their body";
    RaycastHit hit;
    // Straight down at x = 2, where the right foot stands. The hit gives both that foot's collider
    // and the Rigidbody on its parent.
    ASSERT_TRUE(physics.raycast(vec3(2, 10, 0), vec3(0, -1, 0), 100.f, hit));
    EXPECT_EQ(hit.collider, rightFoot.getComponent<BoxCollider>()) << "a query names the part it hit";
    EXPECT_EQ(hit.rigidbody, &rb);
}

TEST_F(PhysicsTest, TriggerEnterFiresOnceAndDoesNotStopTheBody) {
    // Spans y from -2 to 2, so the ball, starting at 6, has to cross all of it to get below -4.
    Node& volume = box("Volume", vec3(0, 0, 0), vec3(4), false, true);
    auto& volumeProbe = volume.addComponent<Probe>();
    Node& ball = sphere("Ball", vec3(0, 6, 0), 0.5f, true);
    auto& ballProbe = ball.addComponent<Probe>();

    steps(60);  // falls through the volume and out below it
    EXPECT_LT(ball.position().y, -4.f) << "triggers do not push";
    EXPECT_EQ(volumeProbe.triggers, std::vector<std::string>{"Ball"});
    EXPECT_EQ(ballProbe.triggers, std::vector<std::string>{"Volume"});
    EXPECT_TRUE(ballProbe.collisions.empty());
    EXPECT_TRUE(volumeProbe.collisions.empty());
}

TEST_F(PhysicsTest, ATriggerRidingABodyMeetsATrapVolume) {
    // An enemy's own trigger volume walks into a thorn trap (itself a trigger), whether the
    // enemy is animated (kinematic) or limp (dynamic); its body's node hears it too.
    for (bool kinematic : {true, false}) {
        SCOPED_TRACE(kinematic ? "animated" : "limp");
        Node& trap = box("ThornsTrap", vec3(0, 0, 0), vec3(4), false, true);
        auto& trapProbe = trap.addComponent<Probe>();
        Node& enemy = world.create("Enemy");
        enemy.setPosition(vec3(0, 10, 0));
        auto& rb = enemy.addComponent<Rigidbody>();
        rb.setIsKinematic(kinematic);
        auto& enemyProbe = enemy.addComponent<Probe>();
        Node& feet = enemy.createChild("Feet");
        // The collider sits on a child without a Rigidbody and belongs to the enemy's body above,
        // so the trap reports Feet while the enemy's own node hears of the trap.
        feet.addComponent<SphereCollider>().setIsTrigger(true);
        for (int i = 0; i < 60; ++i) {
            // The kinematic body is moved through its node: 60 steps of 0.25 take it from y = 10
            // to -5, right through the trap between 2 and -2. The limp one falls there by itself.
            if (kinematic) enemy.setPosition(enemy.position() - vec3(0, 0.25f, 0));
            physics.step(dt);
        }
        EXPECT_EQ(trapProbe.triggers, std::vector<std::string>{"Feet"});
        EXPECT_EQ(enemyProbe.triggers, std::vector<std::string>{"ThornsTrap"});
        // Removed at once, so the second pass does not meet the nodes of the first.
        world.destroyImmediate(&trap);
        world.destroyImmediate(&enemy);
    }
}

TEST_F(PhysicsTest, HandlersMayDestroyDisableAndAddDuringDispatch) {
    ground();
    // Four crates land in the same step; their handlers do drastic things to each other.
    Node& a = box("A", vec3(-5, 1.2f, 0), vec3(2), true);
    // A centre at 1.2 leaves a gap of 0.2 under a crate 2 high, and the spacing of 5 keeps the
    // crates from touching one another.
    Node& b = box("B", vec3(0, 1.2f, 0), vec3(2), true);
    Node& c = box("C", vec3(5, 1.2f, 0), vec3(2), true);
    Node& d = box("D", vec3(10, 1.2f, 0), vec3(2), true);
    auto& pa = a.addComponent<Probe>();
    auto& pc = c.addComponent<Probe>();
    auto& pd = d.addComponent<Probe>();
    b.addComponent<Probe>();
    // Whichever of A and C hears first turns the other's collider off and frees B outright.
    auto disableOther = [&](Node& other) {
        return [&](const Collision&) {
            other.getComponent<BoxCollider>()->setEnabled(false);
            // b is freed right here, so the lookup by name has to come first in case the handler
            // runs again.
            if (world.find("B")) world.destroyImmediate(&b);
        };
    };
    pa.onCollision = disableOther(c);
    pc.onCollision = disableOther(a);
    pd.onCollision = [&](const Collision& col) {
        // Deferred for the component, but the body stops moving at once, as the exact position
        // comparison after ten more steps shows.
        world.destroy(col.thisCollider->attachedRigidbody());  // a knife stopping itself
        Node& piece = world.create("Piece");
        piece.setPosition(vec3(20, 5, 0));
        piece.addComponent<BoxCollider>();
        piece.addComponent<Rigidbody>().addForce(vec3(0, 10, 0), ForceMode::Impulse);
    };
    steps(30);
    // The order between A and C is left open: whichever hears first silences the other, so the sum
    // is 1.
    EXPECT_EQ(pa.collisions.size() + pc.collisions.size(), 1u)
        << "an event for a collider disabled meanwhile is dropped";
    EXPECT_EQ(world.find("B"), nullptr);
    EXPECT_EQ(pd.collisions.size(), 1u);
    // The crate without an event is the one whose collider was turned off.
    Node& fell = pa.collisions.empty() ? a : c;
    EXPECT_LT(fell.position().y, 0.f) << "its collider is off: it fell through the ground";
    const vec3 dAt = d.position();
    steps(10);
    EXPECT_EQ(d.position(), dAt) << "a body destroyed this frame stops moving at once";
    Node* piece = world.find("Piece");
    ASSERT_NE(piece, nullptr);
    EXPECT_GT(piece->getComponent<Rigidbody>()->velocity().y, 0.f);
    world.step(1.0 / 60);  // deferred destroys land
    EXPECT_EQ(d.getComponent<Rigidbody>(), nullptr);
}

TEST_F(PhysicsTest, LayersThatDoNotCollidePassThroughAndALayerChangeTakesEffect) {
    // Set for the pair (14, 16) and read back below as (16, 14): the rule has no direction.
    physics.setLayerCollision(14, 16, false);
    Node& floor = ground();
    floor.setLayer(16);
    Node& spent = box("Spent", vec3(-3, 3, 0), vec3(1), true);
    spent.setLayer(14);
    Node& live = box("Live", vec3(3, 3, 0), vec3(1), true);
    auto& liveProbe = live.addComponent<Probe>();
    // Runs inside the dispatch, so the layer changes while the crate touches the floor. The
    // resting contact has to end then, not when the crate next lifts off.
    liveProbe.onCollision = [&](const Collision&) { live.setLayer(14); };  // a dumbbell landing

    steps(30);
    EXPECT_LT(spent.position().y, -3.f);
    EXPECT_EQ(liveProbe.collisions.size(), 1u);
    steps(60);
    EXPECT_LT(live.position().y, -3.f) << "moved to layer 14, it no longer rests on layer 16";
    EXPECT_FALSE(physics.layersCollide(16, 14));
    EXPECT_TRUE(physics.layersCollide(14, 14));
}

TEST_F(PhysicsTest, TheFixedStageStepsPhysicsInsideTheFrameLoop) {
    ground();
    Node& crate = box("Crate", vec3(0, 10, 0), vec3(2), true);
    auto& probe = crate.addComponent<Probe>();
    for (int i = 0; i < 120; ++i) world.step(1.0 / 60);
    EXPECT_NEAR(crate.position().y, 1.f, 0.1f);
    EXPECT_EQ(probe.collisions.size(), 1u);
}

// Contacts that begin in one step come in the order their colliders joined the physics: what
// else the world made and freed before (nodes and components of any kind, whose object slots
// the colliders reuse) must not reorder them.
TEST(ContactOrder, TouchesOfOneStepComeInTheOrderTheCollidersJoinedWhateverSlotsTheyGot) {
    // Builds a World of its own, frees the given number of nodes first, and returns the names the
    // knife heard, in order.
    auto order = [](int freedBefore) {
        World world;
        auto& physics = world.service<PhysicsWorld>();
        std::vector<Node*> unrelated;
        for (int i = 0; i < freedBefore; ++i) unrelated.push_back(&world.create("Unrelated"));
        for (Node* n : unrelated) world.destroyImmediate(n);  // freed lowest first: reused highest first
        auto volume = [&](const char* name, vec3 at) {
            Node& n = world.create(name);
            n.setPosition(at);
            n.addComponent<BoxCollider>().setIsTrigger(true);
        };
        // The unit boxes cover x from -1 to 0 and from 0 to 1. The knife's sphere of radius 1 at
        // the origin overlaps both, so both enters fall in the single step.
        volume("First", vec3(-0.5f, 0, 0));
        volume("Second", vec3(0.5f, 0, 0));
        Node& knife = world.create("Knife");
        knife.addComponent<SphereCollider>().setRadius(1.f);
        knife.addComponent<Rigidbody>().setIsKinematic(true);
        auto& probe = knife.addComponent<Probe>();
        physics.step(1.f / 60.f);
        return probe.triggers;
    };
    const std::vector<std::string> joined{"First", "Second"};
    EXPECT_EQ(order(0), joined);
    // With slots reused highest first, First gets a higher slot than Second, and sorting by slot
    // would give Second, First. The run with none freed could not tell the two rules apart.
    EXPECT_EQ(order(40), joined) << "the order followed the colliders' object slots";
}

}  // namespace physics_test

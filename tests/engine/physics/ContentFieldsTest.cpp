// The physics components as content authors write them: every field name is read, node
// references to bodies resolve, and a jointed pair built from a prefab is simulated.
#include "engine/content/EngineModules.h"
#include "engine/content/Prefab.h"
#include "engine/core/Log.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/HingeJoint.h"
#include "PhysicsFixture.h"

namespace physics_test {

// Builds a two-body arm from prefab text, reads the values back through the component getters,
// then steps the world to show that the loaded joint really holds. Most field values differ from
// one another, so a value stored under the wrong name tends to show up in the checks.
TEST_F(PhysicsTest, PhysicsComponentsReadEveryFieldFromContent) {
    registerEngineComponents();
    std::vector<std::string> problems;
    // Installed before the prefab is parsed and kept until it has been instantiated, so warnings
    // and errors from both stages land in problems.
    auto previous = log::setSink([&](log::Level level, std::string_view line) {
        if (level >= log::Level::Warn) problems.emplace_back(line);
    });
    auto prefab = Prefab::fromText(R"({
      "name": "Arm", "layer": 16, "position": [0, 10, 0],
      "components": [
        {"type": "Rigidbody", "fields": {"mass": 3, "drag": 0.5, "angularDrag": 0.2, "useGravity": false,
          "isKinematic": true, "freezeRotation": false, "constraints": 2, "continuous": false}},
        {"type": "BoxCollider", "fields": {"center": [0, 1, 0], "size": [1, 2, 1], "isTrigger": false,
          "friction": 0.3, "bounciness": 0.1}}
      ],
      "children": [{"name": "Forearm", "position": [0, -3, 0], "components": [
        {"type": "Rigidbody", "fields": {"mass": 2}},
        {"type": "CapsuleCollider", "fields": {"radius": 0.4, "height": 3, "direction": 1}},
        {"type": "HingeJoint", "fields": {"connectedBody": "", "anchor": [0, 1.5, 0], "axis": [1, 0, 0],
          "useLimits": true, "min": -20, "max": 45}},
        {"type": "SphereCollider", "fields": {"radius": 0.25, "isTrigger": true, "center": [0, -1.5, 0]}}
      ]}]
    })", "Prefabs/Arm.json");
    ASSERT_TRUE(prefab);
    Node* arm = instantiate(prefab);
    log::setSink(previous);
    ASSERT_TRUE(arm);
    // The streamed message is evaluated only when the expectation fails, so front() is not called
    // on an empty vector.
    EXPECT_TRUE(problems.empty()) << problems.front();

    auto* rb = arm->getComponent<Rigidbody>();
    EXPECT_FLOAT_EQ(rb->mass(), 3);
    EXPECT_FLOAT_EQ(rb->drag(), 0.5f);
    EXPECT_TRUE(rb->isKinematic());
    EXPECT_FALSE(rb->useGravity());
    // The prefab writes this field as the plain number 2, which has to come back as the
    // FreezePositionX flag.
    EXPECT_EQ(rb->constraints(), FreezePositionX);
    EXPECT_FALSE(rb->continuous());
    auto* box = arm->getComponent<BoxCollider>();
    EXPECT_EQ(box->size(), vec3(1, 2, 1));
    EXPECT_EQ(box->center(), vec3(0, 1, 0));
    Node* forearm = arm->find("Forearm");
    auto* hinge = forearm->getComponent<HingeJoint>();
    EXPECT_EQ(hinge->connectedBody(), rb) << "the empty path is the prefab root";
    EXPECT_TRUE(hinge->useLimits());
    EXPECT_FLOAT_EQ(hinge->max(), 45);
    EXPECT_FLOAT_EQ(forearm->getComponent<CapsuleCollider>()->height(), 3);
    EXPECT_TRUE(forearm->getComponent<SphereCollider>()->isTrigger());

    steps(60);
    EXPECT_EQ(physics.jointCount(), 1u);
    // The root is kinematic at y = 10 and the forearm's local offset is -3, so it starts at 7. Its
    // anchor lies 1.5 above its centre, on the same vertical line, so gravity has no lever to
    // swing it and it should stay there.
    EXPECT_NEAR(forearm->position().y, 7.f, 0.05f) << "hangs from the kinematic arm";
    EXPECT_EQ(physics.bodyCount(), 2u);
    // The box, the capsule and the sphere: a trigger counts as a collider too, and the two on the
    // forearm are counted separately although they share one body.
    EXPECT_EQ(physics.colliderCount(), 3u);
}

}  // namespace physics_test

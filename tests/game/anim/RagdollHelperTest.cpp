#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/actors/RagdollHelper.h"

using namespace engine;

namespace {

const vec3 kHipsRest{0, 5, 0};
// The get-up clips start lying on the side, head toward the root's +X, hips near the floor.
const vec3 kHipsLying{0, 1, 0};
const quat kLying = eulerToQuat({0, 0, -90});

std::shared_ptr<AnimationClip> pose(const std::string& name, WrapMode wrap, float length, bool lying = false) {
    auto c = std::make_shared<AnimationClip>(name);
    c->addPositionKey("Hips", 0, lying ? kHipsLying : kHipsRest);
    c->addRotationKey("Hips", 0, lying ? kLying : quat(1, 0, 0, 0));
    c->length = length;
    c->wrapMode = wrap;
    return c;
}

std::shared_ptr<AnimatorController> humanoidController() {
    auto c = std::make_shared<AnimatorController>();
    c->addState("Idle", pose("Idle", WrapMode::Loop, 1));
    c->addState("GetUpFromBack", pose("GetUpFromBack", WrapMode::Once, 1, true));
    c->addState("GetUpFromBelly", pose("GetUpFromBelly", WrapMode::Once, 1, true));
    c->addState("Walk", pose("Walk", WrapMode::Loop, 1));
    c->addParameter("GetUpFromBack", AnimatorParameterType::Bool);
    c->addParameter("GetUpFromBelly", AnimatorParameterType::Bool);
    for (const char* up : {"GetUpFromBack", "GetUpFromBelly"}) {
        auto& in = c->addTransition("Idle", up);
        in.conditions.push_back({up, AnimatorCondition::Mode::If});
        in.duration = 0;
        auto& out = c->addTransition(up, "Walk");  // getting up leads back into walking
        out.hasExitTime = true;
        out.exitTime = 1;
    }
    return c;
}

// A person about 10 units tall: one body on the hips with the head and feet as parts of its
// shape, so it topples over like a plank.
struct Humanoid {
    Node* root;
    Node* hips;
    Rigidbody* body;
    Animator* animator;
    RagdollHelper* ragdoll;
};

Humanoid makeHumanoid(World& world, vec3 at) {
    Humanoid h{};
    h.root = &world.create("Dude");
    h.root->setActive(false);
    h.root->setPosition(at);
    h.hips = &h.root->createChild("Hips");
    h.hips->setLocalPosition(kHipsRest);
    h.body = &h.hips->addComponent<Rigidbody>();
    h.body->setMass(10);
    h.hips->addComponent<BoxCollider>().setSize({2, 2, 1});
    Node& head = h.hips->createChild("Head");
    head.setLocalPosition({0, 4, 0});
    head.addComponent<SphereCollider>().setRadius(1);
    for (float side : {-0.6f, 0.6f}) {
        Node& foot = h.hips->createChild(side < 0 ? "LeftFoot" : "RightFoot");
        foot.setLocalPosition({side, -4, 0});
        foot.addComponent<BoxCollider>().setSize({0.6f, 1, 0.6f});
    }
    h.animator = &h.root->addComponent<Animator>();
    h.animator->setController(humanoidController());
    h.animator->setHumanBone(HumanBone::Hips, "Hips");
    h.animator->setHumanBone(HumanBone::Head, "Hips/Head");
    h.animator->setHumanBone(HumanBone::LeftFoot, "Hips/LeftFoot");
    h.animator->setHumanBone(HumanBone::RightFoot, "Hips/RightFoot");
    h.ragdoll = &h.root->addComponent<RagdollHelper>();
    h.root->setActive(true);
    return h;
}

class RagdollTest : public ::testing::Test {
protected:
    World world;
    void SetUp() override { world.service<PhysicsWorld>(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.step(1.0 / 60.0);
    }
    Node& ground(float top) {
        Node& g = world.create("Ground");
        g.setPosition({0, top - 1, 0});
        g.addComponent<BoxCollider>().setSize({400, 2, 400});
        return g;
    }
};

}  // namespace

TEST_F(RagdollTest, FallsGetsUpUnderTheHipsAndBlendsBackIntoAnimation) {
    ground(1);
    Humanoid h = makeHumanoid(world, {0, 1, 0});
    frames(2);
    ASSERT_TRUE(h.body->isKinematic());

    h.ragdoll->setRagdolled(true);
    EXPECT_FALSE(h.body->isKinematic());
    EXPECT_FALSE(h.animator->enabled());
    // A push at the head, backwards: it topples onto its back.
    h.body->addForceAtPosition({0, 0, -40}, h.hips->position() + vec3(0, 4, 0), ForceMode::Impulse);
    frames(150);
    const vec3 fallenHips = h.hips->position();
    ASSERT_LT(fallenHips.y, 3.f) << "the body did not fall";
    vec3 fallenDirection = h.hips->find("Head")->position() -
                           (h.hips->find("LeftFoot")->position() + h.hips->find("RightFoot")->position()) * 0.5f;
    fallenDirection.y = 0;
    fallenDirection = glm::normalize(fallenDirection);
    ASSERT_GT(h.hips->forward().y, 0.5f) << "expected it to lie on its back";

    h.ragdoll->setRagdolled(false);
    EXPECT_EQ(h.ragdoll->state, RagdollState::blendToAnim);
    EXPECT_TRUE(h.ragdoll->ragdolled());
    EXPECT_TRUE(h.body->isKinematic());
    EXPECT_TRUE(h.animator->enabled());
    EXPECT_TRUE(h.animator->getBool("GetUpFromBack"));
    EXPECT_FALSE(h.animator->getBool("GetUpFromBelly"));

    frames(1);
    // The root stands on the ground right under the fallen hips, turned the way the body lies.
    EXPECT_NEAR(h.root->position().x, fallenHips.x, 1e-3f);
    EXPECT_NEAR(h.root->position().y, 1.f, 0.01f);  // the ground top, within the collision margin
    EXPECT_NEAR(h.root->position().z, fallenHips.z, 1e-3f);
    // Turned about the vertical only, so the get-up pose (head toward the root's +X) lies along
    // the fallen body.
    EXPECT_GT(h.root->up().y, 0.9999f);
    EXPECT_GT(glm::dot(h.root->right(), fallenDirection), 0.9999f);
    EXPECT_EQ(h.animator->currentStateName(), "GetUpFromBack");
    EXPECT_LT(glm::length(h.hips->position() - fallenHips), 1e-3f);  // still the fallen pose

    frames(2);  // the root stays put from here on: the animated hips are where it says
    const vec3 animatedHips = h.root->transformPoint(kHipsLying);
    std::vector<vec3> path{h.hips->position()};
    for (int i = 0; i < 30; ++i) {
        frames(1);
        path.push_back(h.hips->position());
    }
    EXPECT_EQ(h.ragdoll->state, RagdollState::blendToAnim);  // 0.55 s is not over yet
    // Halfway through the blend (0.05 s + 0.25 s after the switch) the hips are halfway.
    const vec3 halfway = path[15];
    EXPECT_LT(glm::length(halfway - glm::mix(animatedHips, fallenHips, 0.5f)), 0.05f);
    // No snap: every frame moves the hips about the same small step.
    const float total = glm::length(animatedHips - fallenHips);
    for (size_t i = 1; i < path.size(); ++i) EXPECT_LT(glm::length(path[i] - path[i - 1]), total / 30 * 1.5f) << i;

    frames(2);
    EXPECT_EQ(h.ragdoll->state, RagdollState::animated);
    EXPECT_FALSE(h.ragdoll->ragdolled());
    EXPECT_LT(glm::length(h.hips->position() - animatedHips), 1e-3f);
    frames(60);
    EXPECT_EQ(h.animator->currentStateName(), "Walk");
}

TEST_F(RagdollTest, GetUpStateFollowsHowTheBodyLiesAndTheGroundUnderIt) {
    struct Case {
        const char* what;
        float hipsTiltX;  // degrees; -90 turns the hips' forward to the sky
        bool withGround;
        const char* wanted;
        float rootHeight;
    };
    const Case cases[] = {
        {"on its back, over ground", -90, true, "GetUpFromBack", 2.f},
        {"face down, over ground", 90, true, "GetUpFromBelly", 2.f},
        {"over a pit, above its own collider", 90, false, "GetUpFromBelly", 0.f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Node* g = c.withGround ? &ground(2) : nullptr;
        Humanoid h = makeHumanoid(world, {0, 0, 0});
        // A collider of the character's own, right under where the hips will lie.
        Node& mat = h.root->createChild("Mat");
        mat.setLocalPosition({5, 2.5f, 0});
        mat.addComponent<BoxCollider>().setSize({3, 1, 3});
        frames(2);
        h.ragdoll->setRagdolled(true);
        h.hips->setPosition({5, 4, 0});
        h.hips->setRotation(eulerToQuat({c.hipsTiltX, 0, 0}));
        h.ragdoll->setRagdolled(false);
        EXPECT_TRUE(h.animator->getBool(c.wanted));
        frames(1);
        EXPECT_NEAR(h.root->position().y, c.rootHeight, 0.01f);
        EXPECT_NEAR(h.root->position().x, 5.f, 1e-3f);
        world.destroyImmediate(h.root);
        if (g) world.destroyImmediate(g);
        frames(1);
    }
}

TEST_F(RagdollTest, SwitchIgnoresRepeatsHonoursLayer16AndCanGoLimpWhileBlending) {
    Humanoid h = makeHumanoid(world, {0, 0, 0});
    Node& carrier = h.root->createChild("Carrier");
    carrier.setLayer(RagdollHelper::kUnswitchedLayer);
    auto& carrierBody = carrier.addComponent<Rigidbody>();
    carrier.addComponent<BoxCollider>();
    frames(2);
    EXPECT_TRUE(h.body->isKinematic());
    EXPECT_FALSE(carrierBody.isKinematic());  // layer 16 stays as it is

    h.ragdoll->setRagdolled(false);  // while animated: nothing
    EXPECT_EQ(h.ragdoll->state, RagdollState::animated);
    EXPECT_FLOAT_EQ(h.ragdoll->ragdollingEndTime, -100.f);

    h.ragdoll->setRagdolledTrue();
    EXPECT_EQ(h.ragdoll->state, RagdollState::ragdolled);
    h.body->setIsKinematic(true);  // so a second write would show
    h.animator->setEnabled(true);
    h.ragdoll->setRagdolledTrue();
    EXPECT_TRUE(h.body->isKinematic());
    EXPECT_TRUE(h.animator->enabled());

    h.body->setIsKinematic(false);
    h.animator->setEnabled(false);
    h.ragdoll->setRagdolledFalse();
    frames(10);
    ASSERT_EQ(h.ragdoll->state, RagdollState::blendToAnim);
    h.ragdoll->setRagdolled(true);  // a new hit while blending back
    EXPECT_EQ(h.ragdoll->state, RagdollState::ragdolled);
    EXPECT_FALSE(h.body->isKinematic());
    EXPECT_FALSE(h.animator->enabled());
    EXPECT_FALSE(carrierBody.isKinematic());
    const vec3 before = h.hips->position();
    frames(30);
    EXPECT_EQ(h.ragdoll->state, RagdollState::ragdolled);  // the blend does not resume
    EXPECT_LT(h.hips->position().y, before.y - 1);         // limp: it falls (no ground here)
}

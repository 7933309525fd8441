// Thrown knives are small and fast (2 units long, 300 units/s: 5 units per step, more than the
// target is wide). They must still meet every head and every key volume they are aimed at.
#include <random>

#include "PhysicsFixture.h"

namespace physics_test {

namespace {

struct Target {
    const char* what;
    bool sphere;  // else a 1-unit box
    bool trigger;
    bool kinematic;  // a head on an animated bone is a kinematic body
};

}  // namespace

TEST_F(PhysicsTest, AFastKnifeNeverPassesThroughAHeadOrAKeyVolume) {
    const Target targets[] = {
        {"static head", true, false, false},
        {"animated head", true, false, true},
        {"key volume", false, true, false},
    };
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> unit(-1.f, 1.f);
    for (const Target& t : targets) {
        SCOPED_TRACE(t.what);
        Node& target = t.sphere ? sphere("Target", vec3(0), 1.5f, false, t.trigger)
                                : box("Target", vec3(0), vec3(1), false, t.trigger);
        if (t.kinematic) target.addComponent<Rigidbody>().setIsKinematic(true);
        const float reach = t.sphere ? 1.0f : 0.3f;  // how far off centre the knife may be aimed
        int hits = 0;
        for (int throwIndex = 0; throwIndex < 100; ++throwIndex) {
            vec3 from;
            do from = vec3(unit(rng), unit(rng), unit(rng));
            while (glm::length(from) < 0.2f);
            from = glm::normalize(from) * (30.f + 50.f * (unit(rng) + 1.f) * 0.5f);
            vec3 aim = vec3(unit(rng), unit(rng), unit(rng)) * reach / std::sqrt(3.f);
            const vec3 dir = glm::normalize(aim - from);

            Node& knife = world.create("Knife");
            knife.setPosition(from);
            knife.setRotation(lookRotation(dir));
            knife.addComponent<BoxCollider>().setSize(vec3(0.3f, 0.3f, 2.f));
            auto& rb = knife.addComponent<Rigidbody>();
            rb.setUseGravity(false);
            rb.setVelocity(dir * 300.f);
            auto& probe = knife.addComponent<Probe>();
            for (int s = 0; s < 60 && probe.collisions.empty() && probe.triggers.empty(); ++s) physics.step(dt);
            const size_t seen = t.trigger ? probe.triggers.size() : probe.collisions.size();
            if (seen == 1)
                ++hits;
            else
                ADD_FAILURE() << "throw " << throwIndex << " from " << from.x << "," << from.y << "," << from.z
                              << " saw " << seen << " events";
            world.destroyImmediate(&knife);
        }
        EXPECT_EQ(hits, 100);
        world.destroyImmediate(&target);
    }
}

}  // namespace physics_test

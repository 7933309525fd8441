/*
 * Gives each physics test a fresh world with its physics service, and builders that place a
 * collider and, if asked, a body. Tests advance time only through physics.step, so results depend
 * on a step count and not on the clock. Probe is attached to a node to record the contact and
 * trigger events that node receives.
 */
#pragma once
// Shared set-up for the physics tests: a world, its physics, and small builders.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace physics_test {

using namespace engine;

// Records every contact and trigger event its node receives.
struct Probe : Component {
    ENGINE_COMPONENT(Probe)
    struct Hit {
        // A copy of the name, so the record stays readable after the other node is destroyed.
        std::string other;
        std::vector<ContactPoint> contacts;
        // Not owned: it must not be followed once that body has been destroyed. Null when the
        // collision carries no body.
        Rigidbody* otherBody = nullptr;
    };
    std::vector<Hit> collisions;
    std::vector<std::string> triggers;
    std::function<void(const Collision&)> onCollision;
    std::function<void(Collider&)> onTrigger;
    void onCollisionEnter(const Collision& c) override {
        // Recorded before the callback runs, so the callback already finds this hit at the end of
        // the list.
        collisions.push_back({c.node().name(), c.contacts, c.rigidbody});
        if (onCollision) onCollision(c);
    }
    void onTriggerEnter(Collider& other) override {
        triggers.push_back(other.node().name());
        if (onTrigger) onTrigger(other);
    }
};

struct PhysicsTest : ::testing::Test {
    World world;
    // Initialised from world, so it has to stay declared after it.
    PhysicsWorld& physics = world.service<PhysicsWorld>();
    static constexpr float dt = 1.f / 60.f;

    void steps(int n) {
        for (int i = 0; i < n; ++i) physics.step(dt);
    }
    // pos is the centre and size the full edge lengths. A box that is not dynamic gets no
    // Rigidbody and so stays static.
    Node& box(const std::string& name, vec3 pos, vec3 size, bool dynamic, bool trigger = false) {
        Node& n = world.create(name);
        n.setPosition(pos);
        auto& c = n.addComponent<BoxCollider>();
        c.setSize(size);
        c.setIsTrigger(trigger);
        if (dynamic) n.addComponent<Rigidbody>();
        return n;
    }
    Node& sphere(const std::string& name, vec3 pos, float radius, bool dynamic, bool trigger = false) {
        Node& n = world.create(name);
        n.setPosition(pos);
        auto& c = n.addComponent<SphereCollider>();
        c.setRadius(radius);
        c.setIsTrigger(trigger);
        if (dynamic) n.addComponent<Rigidbody>();
        return n;
    }
    // Centred at -1 and 2 thick, which puts its top surface at y = 0.
    Node& ground() { return box("Ground", vec3(0, -1, 0), vec3(200, 2, 200), false); }
};

}  // namespace physics_test

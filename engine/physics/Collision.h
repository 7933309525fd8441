#pragma once
// Collision: what a component's onCollisionEnter receives when two solid colliders start to
// touch. Every pointer is valid for the duration of the call only; keep a Ref to hold on.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Collider;
class Node;
class Rigidbody;

struct ContactPoint {
    vec3 point{0.f};       // world position, halfway between the two surfaces
    vec3 normal{0.f};      // unit, pointing from the other collider toward this one
    float separation = 0;  // negative while the two overlap
};

struct Collision {
    std::vector<ContactPoint> contacts;  // at least one
    Collider* collider = nullptr;        // the other collider
    Collider* thisCollider = nullptr;    // ours (a body may carry several)
    Rigidbody* rigidbody = nullptr;      // the other collider's body; null when it is static
    vec3 relativeVelocity{0.f};          // the other body's velocity minus ours, before the step

    Node& node() const;  // the other collider's node
};

}  // namespace engine

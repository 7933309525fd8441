#pragma once
// Physics: scene queries and the layer collision table of the current world
// (World::current()'s PhysicsWorld). Directions need not be normalized; a zero direction
// hits nothing. Distances are world units. Triggers are skipped unless asked for.
//
// Casts start outside what they are to find: a shape that overlaps something at its
// starting point does not report it.
#include <array>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Collider;
class Node;
class Rigidbody;

struct RaycastHit {
    vec3 point{0.f};
    vec3 normal{0.f};    // surface normal at the hit, facing the caster
    float distance = 0;  // from the origin (for box casts: how far the box travelled)
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the collider's body; null when static
    Node* node() const;              // the collider's node
};

inline constexpr uint32_t kAllLayers = ~0u;
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

class Physics {
public:
    static bool raycast(const vec3& origin, const vec3& direction, float maxDistance, RaycastHit& hit,
                        uint32_t layerMask = kAllLayers, bool queryTriggers = false);
    // Every collider along the ray, nearest first.
    static std::vector<RaycastHit> raycastAll(const vec3& origin, const vec3& direction, float maxDistance = kInfinity,
                                              uint32_t layerMask = kAllLayers, bool queryTriggers = false);
    // Sweeps a box (centre, half extents, rotation) along `direction` up to `maxDistance` and
    // reports the first solid collider it meets on the layers of `layerMask`; triggers are
    // always skipped.
    static bool boxCast(const vec3& center, const vec3& halfExtents, const quat& rotation, const vec3& direction,
                        RaycastHit& hit, float maxDistance = kInfinity, uint32_t layerMask = kAllLayers);

    // Layer collision table (layers 0..31; symmetric).
    static void setLayerCollision(int a, int b, bool collide);
    static bool getLayerCollision(int a, int b);
    // Row i: the layers layer i collides with (bit j = layer j).
    static void setCollisionMatrix(const std::array<uint32_t, 32>& rows);

    static vec3 gravity();
    static void setGravity(const vec3& g);
};

}  // namespace engine

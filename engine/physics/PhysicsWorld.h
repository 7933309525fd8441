#pragma once
// PhysicsWorld: the Bullet simulation of one World, as a service:
//   auto& physics = world.service<PhysicsWorld>();
//
// On creation it registers a Stage::Fixed handler. Each fixed step it
//   1. takes in what changed in the scene (new or disabled colliders and bodies, layers,
//      kinematic bodies and static colliders whose nodes moved, nodes teleported by hand),
//   2. steps Bullet by Time::fixedDeltaTime,
//   3. writes the poses of awake dynamic bodies into their nodes (parents before children),
//   4. finds contacts that began and triggers that were entered (fast bodies also sweep
//      their path, so a thrown knife cannot skip a thin head or a key volume), and
//   5. delivers onCollisionEnter / onTriggerEnter to the components of both colliders' nodes
//      and of their bodies' nodes, after the step and outside Bullet, so a handler may
//      destroy bodies, disable colliders, add bodies or re-parent nodes.
// A pair of colliders gets one event when it starts touching, and another only after it has
// stopped touching and starts again.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSettings.h"

namespace engine {

namespace detail {
class PhysicsWorldImpl;
}

class PhysicsWorld final : public Service {
public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;

    const PhysicsSettings& settings() const;
    // Applies gravity, the fixed step (into the world's Time) and the collision table.
    void setSettings(const PhysicsSettings& settings);
    void setGravity(const vec3& g);
    void setLayerCollision(int a, int b, bool collide);
    bool layersCollide(int a, int b) const;
    void setCollisionMatrix(const std::array<uint32_t, 32>& rows);

    // One simulation step of `dt` seconds and its events. The Stage::Fixed handler calls
    // this; tests and tools may call it directly.
    void step(float dt);

    bool raycast(const vec3& origin, const vec3& direction, float maxDistance, RaycastHit& hit,
                 uint32_t layerMask = kAllLayers, bool queryTriggers = false);
    std::vector<RaycastHit> raycastAll(const vec3& origin, const vec3& direction, float maxDistance = kInfinity,
                                       uint32_t layerMask = kAllLayers, bool queryTriggers = false);
    bool boxCast(const vec3& center, const vec3& halfExtents, const quat& rotation, const vec3& direction,
                 RaycastHit& hit, float maxDistance = kInfinity, uint32_t layerMask = kAllLayers);

    // Counts of what is simulated (for tests and the debug overlay).
    size_t bodyCount() const;
    size_t colliderCount() const;
    size_t jointCount() const;  // built constraints

    detail::PhysicsWorldImpl& impl() { return *impl_; }

private:
    std::unique_ptr<detail::PhysicsWorldImpl> impl_;
    std::weak_ptr<PhysicsWorld*> aliveToken_;  // read by the Stage::Fixed handler
};

}  // namespace engine

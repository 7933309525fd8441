/*
 * Static front for game code: each Physics call looks up the current world's PhysicsWorld and
 * passes its arguments on, so nothing is cached and the target follows World::current(). Queries
 * first take in node moves and pending rebuilds, so a hit reflects the scene as it is at the call,
 * not as the last step left it.
 */
#include "engine/physics/Physics.h"

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {
PhysicsWorld& current() { return World::current().service<PhysicsWorld>(); }
}  // namespace

// Null until a query has filled the hit in, because collider starts out null.
Node* RaycastHit::node() const { return collider ? &collider->node() : nullptr; }

bool Physics::raycast(const vec3& origin, const vec3& direction, float maxDistance, RaycastHit& hit, uint32_t layerMask,
                      bool queryTriggers) {
    return current().raycast(origin, direction, maxDistance, hit, layerMask, queryTriggers);
}

std::vector<RaycastHit> Physics::raycastAll(const vec3& origin, const vec3& direction, float maxDistance,
                                            uint32_t layerMask, bool queryTriggers) {
    return current().raycastAll(origin, direction, maxDistance, layerMask, queryTriggers);
}

bool Physics::boxCast(const vec3& center, const vec3& halfExtents, const quat& rotation, const vec3& direction,
                      RaycastHit& hit, float maxDistance, uint32_t layerMask) {
    return current().boxCast(center, halfExtents, rotation, direction, hit, maxDistance, layerMask);
}

void Physics::setLayerCollision(int a, int b, bool collide) { current().setLayerCollision(a, b, collide); }
bool Physics::getLayerCollision(int a, int b) { return current().layersCollide(a, b); }
void Physics::setCollisionMatrix(const std::array<uint32_t, 32>& rows) { current().setCollisionMatrix(rows); }
vec3 Physics::gravity() { return current().settings().gravity; }
void Physics::setGravity(const vec3& g) { current().setGravity(g); }

}  // namespace engine

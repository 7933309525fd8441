/*
 * Turns a radius and a node scale into a Bullet sphere; changing the radius reports through
 * shapeChanged.
 */
#include "engine/physics/SphereCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>

#include "engine/core/Fields.h"

namespace engine {

void SphereCollider::fields(Fields& f) {
    Collider::fields(f);
    f("radius", radius_);
}

void SphereCollider::setRadius(float r) {
    radius_ = r;
    shapeChanged();
}

btCollisionShape* SphereCollider::createShape(const vec3& scale, bool) const {
    const float s = std::max({scale.x, scale.y, scale.z});
    // Radius 0.5 under scale (1, 2, 3) gives 1.5; radius zero still gives 1e-3.
    return new btSphereShape(std::max(std::abs(radius_) * s, 1e-3f));
}

}  // namespace engine

#include "engine/physics/BoxCollider.h"

#include <btBulletCollisionCommon.h>

#include "engine/core/Fields.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

void BoxCollider::fields(Fields& f) {
    Collider::fields(f);
    f("size", size_);
}

void BoxCollider::setSize(const vec3& s) {
    size_ = s;
    shapeChanged();
}

btCollisionShape* BoxCollider::createShape(const vec3& scale, bool) const {
    const vec3 half = glm::max(glm::abs(size_) * scale * 0.5f, vec3(1e-3f));
    auto* box = new btBoxShape(detail::toBt(half));
    // Bullet keeps its margin inside a box; a thin blade needs a margin thinner than itself.
    box->setMargin(std::min(btScalar(0.04), btScalar(std::min({half.x, half.y, half.z}) * 0.2f)));
    return box;
}

}  // namespace engine

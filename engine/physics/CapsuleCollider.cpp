/*
 * Turns a capsule's radius, whole height and axis into a Bullet capsule for a node's world scale.
 * The setters only store a value and call shapeChanged(); createShape reads the stored values
 * later, when the shape is rebuilt.
 */
#include "engine/physics/CapsuleCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"

namespace engine {

void CapsuleCollider::fields(Fields& f) {
    Collider::fields(f);
    f("radius", radius_);
    f("height", height_);
    int axis = static_cast<int>(direction_);
    f("direction", axis);
    if (axis < 0 || axis > 2) {
        log::warn("physics: CapsuleCollider on '{}': direction {} is not 0 (X), 1 (Y) or 2 (Z); using Y", name(), axis);
        axis = 1;
    }
    direction_ = static_cast<Axis>(axis);
}

void CapsuleCollider::setRadius(float r) {
    radius_ = r;
    shapeChanged();
}
void CapsuleCollider::setHeight(float h) {
    height_ = h;
    shapeChanged();
}
void CapsuleCollider::setDirection(Axis a) {
    direction_ = a;
    shapeChanged();
}

btCollisionShape* CapsuleCollider::createShape(const vec3& scale, bool) const {
    const int axis = static_cast<int>(direction_);
    const float along = scale[axis];
    const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    const float r = std::max(std::abs(radius_) * across, 1e-3f);
    // Bullet's capsule height leaves out the caps, so both radii come off the whole length. Radius
    // 0.5 and height 2 at scale 1 give a cylinder of 1; height 0.8 clamps to 0, which leaves a
    // sphere of radius 0.5.
    const float cylinder = std::max(std::abs(height_) * along - 2 * r, 0.f);
    switch (direction_) {
        case Axis::X:
            return new btCapsuleShapeX(r, cylinder);
        case Axis::Z:
            return new btCapsuleShapeZ(r, cylinder);
        default:
            return new btCapsuleShape(r, cylinder);
    }
}

}  // namespace engine

#pragma once
// CapsuleCollider: a capsule along one local axis. `height` is the whole length, caps
// included (never less than the diameter).
#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider : public Collider {
public:
    ENGINE_COMPONENT(CapsuleCollider)
    enum class Axis { X = 0, Y = 1, Z = 2 };
    void fields(Fields& f) override;  // Collider's fields, "radius", "height", "direction" (0 X, 1 Y, 2 Z)

    float radius() const { return radius_; }
    void setRadius(float r);
    float height() const { return height_; }
    void setHeight(float h);
    Axis direction() const { return direction_; }
    void setDirection(Axis a);
    btCollisionShape* createShape(const vec3& scale, bool convexOnly) const override;

private:
    float radius_ = 0.5f;
    float height_ = 2.f;
    Axis direction_ = Axis::Y;
};

}  // namespace engine

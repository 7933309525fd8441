#pragma once
// SphereCollider: a sphere; a non-uniform node scale uses its largest axis.
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
public:
    ENGINE_COMPONENT(SphereCollider)
    void fields(Fields& f) override;  // Collider's fields and "radius"

    float radius() const { return radius_; }
    void setRadius(float r);
    btCollisionShape* createShape(const vec3& scale, bool convexOnly) const override;

private:
    float radius_ = 0.5f;
};

}  // namespace engine

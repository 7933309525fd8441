#pragma once
// BoxCollider: an axis-aligned box in the node's local space.
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    ENGINE_COMPONENT(BoxCollider)
    void fields(Fields& f) override;  // Collider's fields and "size"

    const vec3& size() const { return size_; }
    void setSize(const vec3& s);
    btCollisionShape* createShape(const vec3& scale, bool convexOnly) const override;

private:
    vec3 size_{1.f};
};

}  // namespace engine

#pragma once
// Collider: the shape a node has for physics. A collider belongs to the nearest Rigidbody on
// its node or above it (the colliders of one body form a single compound shape); with no
// Rigidbody above it is static. Sizes are in the node's local units: the node's world scale
// is applied, so a collider under an enemy scaled by 150 grows with it.
//
// A trigger collider does not push anything: bodies pass through it and onTriggerEnter is
// sent when one enters. Something must move for a pair to meet: static colliders never meet
// each other, kinematic bodies meet static and kinematic ones only through a trigger.
//
// What is taken in when: a collider joins the nearest Rigidbody when either is enabled, and
// keeps its place inside that body's compound as it was then (re-enable it after moving it
// relative to its body, or after re-parenting it under another body). A compound uses its
// body node's layer; a static collider or a trigger uses its own node's. Layer changes, node
// moves and node scale changes are picked up before every step and query. Move colliders
// that push things with a kinematic Rigidbody: a moved static collider does not wake bodies
// asleep against it. Disabling a collider takes it out of the simulation at once: it
// touches nothing in the next step, no query sees it, and no pending contact event that
// involves it is delivered.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class btCollisionShape;

namespace engine {

class Rigidbody;
namespace detail {
struct ColliderEntry;
class PhysicsWorldImpl;
}  // namespace detail

class Collider : public Component {
public:
    // Content fields: "center", "isTrigger", "friction", "bounciness".
    void fields(Fields& f) override;

    const vec3& center() const { return center_; }
    void setCenter(const vec3& c);
    bool isTrigger() const { return isTrigger_; }
    void setIsTrigger(bool trigger);
    float friction() const { return friction_; }
    void setFriction(float f);
    float bounciness() const { return bounciness_; }
    void setBounciness(float b);

    // The body this collider moves with; null when static (or not simulated right now).
    Rigidbody* attachedRigidbody() const;

    // A new Bullet shape for a node of world scale `scale` (absolute values), centred on the
    // collider's own origin; `center` is applied by the caller. The caller owns it; null when
    // there is nothing to collide with. `convexOnly`: the shape goes on a moving body.
    virtual btCollisionShape* createShape(const vec3& scale, bool convexOnly) const = 0;
    // Triangle meshes can only be static; on a body they are replaced by their convex hull.
    virtual bool isConvex() const { return true; }

    void awake() override {}
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

protected:
    // Call after changing anything createShape reads: the shape is rebuilt before the next
    // step or query.
    void shapeChanged();

private:
    friend class detail::PhysicsWorldImpl;
    void materialChanged();

    vec3 center_{0.f};
    bool isTrigger_ = false;
    float friction_ = 0.6f;
    float bounciness_ = 0.f;
    detail::ColliderEntry* entry_ = nullptr;
};

}  // namespace engine

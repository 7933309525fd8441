#pragma once
// Joints tie the Rigidbody on their own node to `connectedBody` (another node's Rigidbody;
// empty: to a fixed point in the world). They are what holds a ragdoll together.
//
// The anchor is a point in the joint node's local space and the axes are local directions;
// both bodies are bound in the poses they have when the joint is made (when both are
// simulated), so author ragdolls in their rest pose. Jointed bodies do not collide with
// each other. Angles are degrees.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

class btTypedConstraint;
class btRigidBody;
class btTransform;

namespace engine {

class Rigidbody;
namespace detail {
struct JointEntry;
class PhysicsWorldImpl;
}  // namespace detail

class Joint : public Component {
public:
    // Content fields: "connectedBody" (a node with a Rigidbody), "anchor", "axis".
    void fields(Fields& f) override;

    Rigidbody* connectedBody() const;
    void setConnectedBody(Rigidbody* body);
    const vec3& anchor() const { return anchor_; }
    void setAnchor(const vec3& a);
    const vec3& axis() const { return axis_; }
    void setAxis(const vec3& a);

    // Whether the constraint exists in the simulation right now.
    bool isBuilt() const;

    // Makes the Bullet constraint between `a` and `b` (Bullet's fixed body when the joint is
    // tied to the world) with the frames already computed in each body's space.
    virtual btTypedConstraint* createConstraint(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                                const btTransform& frameB) const = 0;
    // Which local axis of the joint frame `axis` becomes: 0 = x (twist), 2 = z (hinge).
    virtual int frameAxis() const = 0;
    // The second local axis of the frame (y), for joints that care about it.
    virtual vec3 secondaryAxis() const { return vec3(0, 1, 0); }

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

protected:
    void jointChanged();  // rebuilt before the next step

private:
    friend class detail::PhysicsWorldImpl;
    Ref<Rigidbody> connectedBody_;
    vec3 anchor_{0.f};
    vec3 axis_{1.f, 0.f, 0.f};
    detail::JointEntry* entry_ = nullptr;
};

}  // namespace engine

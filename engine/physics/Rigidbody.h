#pragma once
// Rigidbody: makes a node move under physics.
//
// Dynamic bodies (the default) are driven by the simulation and write their pose into the
// node after every step; moving the node by hand teleports the body. Kinematic bodies follow
// their node every step (animation, tweens, code) and push dynamic bodies out of the way.
// Switching between the two is cheap and keeps the body where it is, so a ragdoll can go
// limp and come back mid-simulation; either way the body starts the switch at rest (push it
// after going limp).
//
// The body's shape is the compound of every enabled collider on its node and below it that
// has no nearer Rigidbody. Its centre of mass is the volume-weighted middle of those shapes.
// Units: positions in world units, velocities in units per second, angular velocity in
// radians per second about world axes, mass in mass units (a person's bones total ~10-80).
//
// Adding a Rigidbody to an active node at run time gives the node a body at once, so an
// impulse can follow on the next line.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

namespace detail {
struct BodyEntry;
class PhysicsWorldImpl;
}  // namespace detail

enum class ForceMode {
    Force,           // mass * distance / time^2, applied over the next step
    Acceleration,    // distance / time^2, regardless of mass, over the next step
    Impulse,         // mass * distance / time, at once
    VelocityChange,  // distance / time, at once, regardless of mass
};

// Bit flags for Rigidbody::constraints.
enum RigidbodyConstraints : int {
    FreezeNone = 0,
    FreezePositionX = 1 << 1,
    FreezePositionY = 1 << 2,
    FreezePositionZ = 1 << 3,
    FreezeRotationX = 1 << 4,
    FreezeRotationY = 1 << 5,
    FreezeRotationZ = 1 << 6,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
};

class Rigidbody : public Component {
public:
    ENGINE_COMPONENT(Rigidbody)
    // Content fields: "mass", "drag", "angularDrag", "useGravity", "isKinematic",
    // "freezeRotation", "constraints" (RigidbodyConstraints bits), "continuous".
    void fields(Fields& f) override;

    float mass() const { return mass_; }
    void setMass(float m);
    float drag() const { return drag_; }
    void setDrag(float d);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float d);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool g);
    bool isKinematic() const { return isKinematic_; }
    void setIsKinematic(bool k);
    // Rotation freezing: the body keeps its orientation whatever hits it.
    bool freezeRotation() const { return (constraints_ & FreezeRotation) == FreezeRotation; }
    void setFreezeRotation(bool freeze);
    int constraints() const { return constraints_; }
    void setConstraints(int flags);
    // Continuous collision detection for fast bodies (on by default: knives need it).
    bool continuous() const { return continuous_; }
    void setContinuous(bool c);

    vec3 velocity() const;
    void setVelocity(const vec3& v);
    vec3 angularVelocity() const;
    void setAngularVelocity(const vec3& w);
    // Velocity of the body's material at a world point (linear plus spin).
    vec3 pointVelocity(const vec3& worldPoint) const;

    void addForce(const vec3& force, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(const vec3& force, const vec3& worldPoint, ForceMode mode = ForceMode::Force);
    void addTorque(const vec3& torque, ForceMode mode = ForceMode::Force);

    // The node's pose as the body sees it (the same as the node's after each step).
    vec3 position() const;
    quat rotation() const;
    vec3 worldCenterOfMass() const;

    bool isSleeping() const;
    void sleep();
    void wakeUp();

    // Whether the physics world simulates this body right now (enabled on an active node).
    bool isSimulated() const { return entry_ != nullptr; }

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    friend class detail::PhysicsWorldImpl;
    void propertiesChanged();

    float mass_ = 1.f;
    float drag_ = 0.f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    bool continuous_ = true;
    int constraints_ = FreezeNone;
    vec3 velocity_{0.f};  // kept while not simulated, handed to the body when it is
    vec3 angularVelocity_{0.f};
    detail::BodyEntry* entry_ = nullptr;
};

}  // namespace engine

/*
 * Holds a body's authored values and forwards work to the Bullet body behind entry_ while the
 * physics world has one registered. Enabling registers the component and disabling removes it.
 * Property setters store the value first and then have the world re-apply it, so they also work
 * with no entry. Motion getters read Bullet when there is an entry and otherwise fall back to
 * stored velocities or the node's pose, while forces are dropped without an entry or on a
 * kinematic body.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

using detail::toBt;
using detail::toGlm;

void Rigidbody::fields(Fields& f) {
    f("mass", mass_);
    f("drag", drag_);
    f("angularDrag", angularDrag_);
    f("useGravity", useGravity_);
    f("isKinematic", isKinematic_);
    bool freeze = freezeRotation();
    f("freezeRotation", freeze);
    f("constraints", constraints_);
    // Merged only after constraints has been read, since that read would overwrite the bits. With
    // freezeRotation true and constraints 0, the result is FreezeRotation; a false freezeRotation
    // clears nothing.
    if (freeze) constraints_ |= FreezeRotation;
    f("continuous", continuous_);
    // Written as a negated comparison so that NaN is rejected along with zero and negative values.
    if (!(mass_ > 0)) {
        log::warn("physics: Rigidbody on '{}': mass {} must be above 0; using 1", name(), mass_);
        mass_ = 1;
    }
}

void Rigidbody::propertiesChanged() {
    if (entry_) entry_->impl->bodyPropertiesChanged(*entry_);
}

void Rigidbody::setMass(float m) {
    if (!(m > 0)) {
        log::warn("physics: Rigidbody on '{}': mass {} must be above 0; kept {}", name(), m, mass_);
        return;
    }
    mass_ = m;
    propertiesChanged();
}
void Rigidbody::setDrag(float d) {
    drag_ = d;
    propertiesChanged();
}
void Rigidbody::setAngularDrag(float d) {
    angularDrag_ = d;
    propertiesChanged();
}
void Rigidbody::setUseGravity(bool g) {
    useGravity_ = g;
    propertiesChanged();
}
void Rigidbody::setIsKinematic(bool k) {
    if (k == isKinematic_) return;
    isKinematic_ = k;
    propertiesChanged();
}
void Rigidbody::setFreezeRotation(bool freeze) {
    setConstraints(freeze ? (constraints_ | FreezeRotation) : (constraints_ & ~FreezeRotation));
}
void Rigidbody::setConstraints(int flags) {
    constraints_ = flags;
    // One frozen axis is enough to enter. With only FreezeRotationY set, a spin of (1, 2, 3)
    // becomes (1, 0, 3).
    if (entry_ && (flags & FreezeRotation)) {
        // Frozen axes stop turning at once, not only against future pushes.
        btVector3 w = entry_->body->getAngularVelocity();
        if (flags & FreezeRotationX) w.setX(0);
        if (flags & FreezeRotationY) w.setY(0);
        if (flags & FreezeRotationZ) w.setZ(0);
        entry_->body->setAngularVelocity(w);
    }
    propertiesChanged();
}
void Rigidbody::setContinuous(bool c) {
    continuous_ = c;
    propertiesChanged();
}

vec3 Rigidbody::velocity() const { return entry_ ? toGlm(entry_->body->getLinearVelocity()) : velocity_; }

// The value is stored even when it cannot be applied. A dynamic body is also activated, because
// Bullet does not move a sleeping one.
void Rigidbody::setVelocity(const vec3& v) {
    velocity_ = v;
    if (!entry_ || isKinematic_) return;
    entry_->body->setLinearVelocity(toBt(v));
    entry_->body->activate(true);
}

vec3 Rigidbody::angularVelocity() const {
    return entry_ ? toGlm(entry_->body->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::setAngularVelocity(const vec3& w) {
    angularVelocity_ = w;
    if (!entry_ || isKinematic_) return;
    // Bullet's setter does not apply the angular factor itself. A factor of (1, 0, 1) turns (2, 3,
    // 4) into (2, 0, 4).
    entry_->body->setAngularVelocity(toBt(w) * entry_->body->getAngularFactor());
    entry_->body->activate(true);
}

vec3 Rigidbody::pointVelocity(const vec3& worldPoint) const {
    if (!entry_) return velocity_ + glm::cross(angularVelocity_, worldPoint - node().position());
    const btRigidBody& b = *entry_->body;
    // Bullet wants the offset from the centre of mass along world axes, not a point in the body's
    // own frame.
    return toGlm(b.getVelocityInLocalPoint(toBt(worldPoint) - b.getCenterOfMassPosition()));
}

void Rigidbody::addForce(const vec3& force, ForceMode mode) {
    if (!entry_ || isKinematic_) return;
    entry_->impl->ensureBuilt(*entry_);
    btRigidBody& b = *entry_->body;
    const btScalar m = std::max(mass_, 1e-4f);
    switch (mode) {
        case ForceMode::Force:
            b.applyCentralForce(toBt(force));
            break;
        case ForceMode::Acceleration:
            // Bullet divides by mass, so multiplying first cancels it: at mass 4, an acceleration
            // of 10 becomes a force of 40. Forces accumulate until the step, whereas impulses
            // change the velocity at once.
            b.applyCentralForce(toBt(force) * m);
            break;
        case ForceMode::Impulse:
            b.applyCentralImpulse(toBt(force));
            break;
        case ForceMode::VelocityChange:
            b.applyCentralImpulse(toBt(force) * m);
            break;
    }
    b.activate(true);
}

void Rigidbody::addForceAtPosition(const vec3& force, const vec3& worldPoint, ForceMode mode) {
    if (!entry_ || isKinematic_) return;
    entry_->impl->ensureBuilt(*entry_);
    btRigidBody& b = *entry_->body;
    // Taken after ensureBuilt, which may move the centre of mass; an earlier offset would give the
    // wrong lever arm.
    const btVector3 rel = toBt(worldPoint) - b.getCenterOfMassPosition();
    const btScalar m = std::max(mass_, 1e-4f);
    switch (mode) {
        case ForceMode::Force:
            b.applyForce(toBt(force), rel);
            break;
        case ForceMode::Acceleration:
            b.applyForce(toBt(force) * m, rel);
            break;
        case ForceMode::Impulse:
            b.applyImpulse(toBt(force), rel);
            break;
        case ForceMode::VelocityChange:
            b.applyImpulse(toBt(force) * m, rel);
            break;
    }
    b.activate(true);
}

void Rigidbody::addTorque(const vec3& torque, ForceMode mode) {
    if (!entry_ || isKinematic_) return;
    entry_->impl->ensureBuilt(*entry_);
    btRigidBody& b = *entry_->body;
    switch (mode) {
        case ForceMode::Force:
            b.applyTorque(toBt(torque));
            break;
        case ForceMode::Acceleration:
            b.applyTorque(b.getInvInertiaTensorWorld().inverse() * toBt(torque));
            break;
        case ForceMode::Impulse:
            b.applyTorqueImpulse(toBt(torque));
            break;
        case ForceMode::VelocityChange:
            // Sets the spin directly, so inertia plays no part; the factor keeps locked axes
            // still.
            b.setAngularVelocity(b.getAngularVelocity() + toBt(torque) * b.getAngularFactor());
            break;
    }
    b.activate(true);
}

vec3 Rigidbody::position() const {
    if (!entry_) return node().position();
    // Bullet's transform sits at the centre of mass, so the com offset is undone to get the node's
    // origin. Unrotated, with com (0, 1, 0) and the body at (5, 3, 0), this gives (5, 2, 0).
    const btTransform t = entry_->body->getWorldTransform() * entry_->com.inverse();
    return toGlm(t.getOrigin());
}

quat Rigidbody::rotation() const {
    if (!entry_) return node().rotation();
    // Matches the node's rotation only as long as com is a pure translation.
    return toGlm(entry_->body->getWorldTransform().getRotation());
}

vec3 Rigidbody::worldCenterOfMass() const {
    if (!entry_) return node().position();
    entry_->impl->ensureBuilt(*entry_);
    return toGlm(entry_->body->getCenterOfMassPosition());
}

bool Rigidbody::isSleeping() const { return entry_ && !isKinematic_ && !entry_->body->isActive(); }

void Rigidbody::sleep() {
    if (!entry_ || isKinematic_) return;
    // Velocities are cleared first, otherwise the body would resume its old motion when woken.
    entry_->body->setLinearVelocity(btVector3(0, 0, 0));
    entry_->body->setAngularVelocity(btVector3(0, 0, 0));
    entry_->body->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::wakeUp() {
    if (entry_) entry_->body->activate(true);
}

void Rigidbody::onEnable() { world().service<PhysicsWorld>().impl().addBody(*this); }

void Rigidbody::onDisable() {
    if (entry_) entry_->impl->removeBody(*this);
}

void Rigidbody::onDestroy() { onDisable(); }

}  // namespace engine

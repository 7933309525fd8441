/*
 * Keeps a collider's settings and tells the physics world when one changes. entry_ is the link:
 * addCollider sets it when the component is enabled and removeCollider clears it, so while it is
 * null a setter just stores its value for the next enable.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

void Collider::fields(Fields& f) {
    f("center", center_);
    f("isTrigger", isTrigger_);
    f("friction", friction_);
    f("bounciness", bounciness_);
}

void Collider::setCenter(const vec3& c) {
    center_ = c;
    // createShape does not read the centre, but a rebuilt shape is attached again, and that takes
    // in the new offset.
    shapeChanged();
}

void Collider::setIsTrigger(bool trigger) {
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    if (entry_) entry_->impl->colliderTriggerChanged(*this);
}

void Collider::setFriction(float f) {
    friction_ = f;
    materialChanged();
}

void Collider::setBounciness(float b) {
    bounciness_ = b;
    materialChanged();
}

Rigidbody* Collider::attachedRigidbody() const {
    if (!entry_) return nullptr;
    return entry_->owner ? entry_->owner->rb : nullptr;
}

void Collider::onEnable() { world().service<PhysicsWorld>().impl().addCollider(*this); }

void Collider::onDisable() {
    if (entry_) entry_->impl->removeCollider(*this);
}

void Collider::onDestroy() { onDisable(); }

void Collider::shapeChanged() {
    if (entry_) entry_->impl->colliderShapeChanged(*this);
}

void Collider::materialChanged() {
    if (entry_) entry_->impl->colliderMaterialChanged(*this);
}

}  // namespace engine

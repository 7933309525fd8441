/*
 * Stores what a joint ties together and passes changes to the physics world through entry_, which
 * is null while the joint is not registered. Enabling only registers the joint; the constraint is
 * made later, once the bodies it needs are simulated, so isBuilt() can be false for an enabled
 * joint.
 */
#include "engine/physics/Joint.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

void Joint::fields(Fields& f) {
    f("connectedBody", connectedBody_);
    f("anchor", anchor_);
    f("axis", axis_);
}

Rigidbody* Joint::connectedBody() const { return connectedBody_.get(); }

void Joint::setConnectedBody(Rigidbody* body) {
    connectedBody_ = body;
    jointChanged();
}
void Joint::setAnchor(const vec3& a) {
    anchor_ = a;
    jointChanged();
}
void Joint::setAxis(const vec3& a) {
    axis_ = a;
    jointChanged();
}

bool Joint::isBuilt() const { return entry_ && entry_->constraint; }

void Joint::jointChanged() {
    if (entry_) entry_->impl->jointChanged(*this);
}

void Joint::onEnable() { world().service<PhysicsWorld>().impl().addJoint(*this); }

void Joint::onDisable() {
    if (entry_) entry_->impl->removeJoint(*this);
}

void Joint::onDestroy() { onDisable(); }

}  // namespace engine

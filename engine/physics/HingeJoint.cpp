/*
 * Builds Bullet's hinge constraint, with optional angle limits kept in degrees; a change of limits
 * drops the live constraint so that it is made again.
 */
#include "engine/physics/HingeJoint.h"

#include <btBulletDynamicsCommon.h>

#include "engine/core/Fields.h"

namespace engine {

void HingeJoint::fields(Fields& f) {
    Joint::fields(f);
    f("useLimits", useLimits_);
    f("min", min_);
    f("max", max_);
}

void HingeJoint::setLimits(bool use, float min, float max) {
    useLimits_ = use;
    min_ = min;
    max_ = max;
    jointChanged();
}

btTypedConstraint* HingeJoint::createConstraint(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                                const btTransform& frameB) const {
    auto* c = new btHingeConstraint(a, b, frameA, frameB);
    // Without this call the hinge turns freely, since btHingeConstraint starts with no limit.
    if (useLimits_) c->setLimit(glm::radians(min_), glm::radians(max_));
    return c;
}

}  // namespace engine

/*
 * Builds Bullet's cone-twist constraint from limits kept in degrees. A setter calls
 * jointChanged(), which drops the live constraint so that createConstraint can run again with the
 * new values at the next step or query.
 */
#include "engine/physics/ConeTwistJoint.h"

#include <btBulletDynamicsCommon.h>

#include "engine/core/Fields.h"

namespace engine {

void ConeTwistJoint::fields(Fields& f) {
    Joint::fields(f);
    f("swingAxis", swingAxis_);
    f("swing1Limit", swing1Limit_);
    f("swing2Limit", swing2Limit_);
    f("twistLimit", twistLimit_);
}

void ConeTwistJoint::setLimits(float swing1, float swing2, float twist) {
    swing1Limit_ = swing1;
    swing2Limit_ = swing2;
    twistLimit_ = twist;
    jointChanged();
}

void ConeTwistJoint::setSwingAxis(const vec3& a) {
    swingAxis_ = a;
    jointChanged();
}

btTypedConstraint* ConeTwistJoint::createConstraint(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                                    const btTransform& frameB) const {
    auto* c = new btConeTwistConstraint(a, b, frameA, frameB);
    // Bullet wants radians: the default 30, 30 and 20 degrees become about 0.52, 0.52 and 0.35.
    c->setLimit(glm::radians(swing1Limit_), glm::radians(swing2Limit_), glm::radians(twistLimit_));
    return c;
}

}  // namespace engine

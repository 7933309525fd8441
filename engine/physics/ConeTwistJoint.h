#pragma once
// ConeTwistJoint: a ball joint whose swing is limited to a cone and whose twist about `axis`
// is limited: shoulders, hips, neck, spine.
#include "engine/physics/Joint.h"

namespace engine {

class ConeTwistJoint : public Joint {
public:
    ENGINE_COMPONENT(ConeTwistJoint)
    // Joint's fields, "swingAxis", "swing1Limit", "swing2Limit", "twistLimit" (degrees).
    void fields(Fields& f) override;

    float swing1Limit() const { return swing1Limit_; }  // about axis x swingAxis
    float swing2Limit() const { return swing2Limit_; }  // about swingAxis
    float twistLimit() const { return twistLimit_; }    // about axis, either way
    void setLimits(float swing1, float swing2, float twist);
    const vec3& swingAxis() const { return swingAxis_; }
    void setSwingAxis(const vec3& a);

    btTypedConstraint* createConstraint(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                        const btTransform& frameB) const override;
    int frameAxis() const override { return 0; }
    vec3 secondaryAxis() const override { return swingAxis_; }

private:
    float swing1Limit_ = 30.f;
    float swing2Limit_ = 30.f;
    float twistLimit_ = 20.f;
    vec3 swingAxis_{0.f, 1.f, 0.f};
};

}  // namespace engine

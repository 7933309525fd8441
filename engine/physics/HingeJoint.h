#pragma once
// HingeJoint: turns about `axis` only, optionally between two angles: elbows, knees.
#include "engine/physics/Joint.h"

namespace engine {

class HingeJoint : public Joint {
public:
    ENGINE_COMPONENT(HingeJoint)
    // Joint's fields, "useLimits", "min", "max" (degrees).
    void fields(Fields& f) override;

    bool useLimits() const { return useLimits_; }
    float min() const { return min_; }
    float max() const { return max_; }
    void setLimits(bool use, float min, float max);

    btTypedConstraint* createConstraint(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                        const btTransform& frameB) const override;
    int frameAxis() const override { return 2; }

private:
    bool useLimits_ = false;
    float min_ = -90.f;
    float max_ = 90.f;
};

}  // namespace engine

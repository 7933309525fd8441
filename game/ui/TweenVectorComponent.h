#pragma once
// TweenVectorComponent: the shared body of the position, rotation and scale components. A play
// takes transition = valueTo - valueFrom, tweens f from 0 to 1 and sets the property to
// valueFrom + transition * f, so the property always runs from the start value to the end
// value whatever it was before.
#include "engine/core/Math.h"
#include "game/ui/TweenComponent.h"

class TweenVectorComponent : public TweenComponent {
public:
    engine::vec3 valueFrom{0.f};  // "valueFrom"
    engine::vec3 valueTo{1.f};    // "valueTo"

    void fields(engine::Fields& f) override;
    void tweenPlay() override;

protected:
    virtual void apply(const engine::vec3& value) = 0;

    bool applyStartAtPlay_ = true;  // set the property to valueFrom when play is asked
    bool resetAtStart_ = false;     // and again when the tween starts, before onStart
    engine::vec3 transition_{1.f};
};

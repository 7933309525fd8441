#pragma once
// TweenRotationTo: Tweens the world Euler angles; snaps back to valueFrom when the tween starts.
#include "game/ui/TweenVectorComponent.h"

class TweenRotationTo : public TweenVectorComponent {
public:
    ENGINE_COMPONENT(TweenRotationTo)
    TweenRotationTo() { resetAtStart_ = true; }

protected:
    void apply(const engine::vec3& value) override;
};

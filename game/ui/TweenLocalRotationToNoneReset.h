#pragma once
// TweenLocalRotationToNoneReset: Tweens the local Euler angles (degrees) from valueFrom to valueTo.
#include "game/ui/TweenVectorComponent.h"

class TweenLocalRotationToNoneReset : public TweenVectorComponent {
public:
    ENGINE_COMPONENT(TweenLocalRotationToNoneReset)
    TweenLocalRotationToNoneReset() {}

protected:
    void apply(const engine::vec3& value) override;
};

#pragma once
// TweenRotationToNoneReset: Tweens the world Euler angles (degrees) from valueFrom to valueTo.
#include "game/ui/TweenVectorComponent.h"

class TweenRotationToNoneReset : public TweenVectorComponent {
public:
    ENGINE_COMPONENT(TweenRotationToNoneReset)
    TweenRotationToNoneReset() {}

protected:
    void apply(const engine::vec3& value) override;
};

#pragma once
// TweenPositionToNoneReset: Tweens the local position from valueFrom to valueTo.
#include "game/ui/TweenVectorComponent.h"

class TweenPositionToNoneReset : public TweenVectorComponent {
public:
    ENGINE_COMPONENT(TweenPositionToNoneReset)
    TweenPositionToNoneReset() {}

protected:
    void apply(const engine::vec3& value) override;
};

#pragma once
// TweenScaleToNoneReset: Tweens the local scale. The scale is left alone at play: the first step sets it.
#include "game/ui/TweenVectorComponent.h"

class TweenScaleToNoneReset : public TweenVectorComponent {
public:
    ENGINE_COMPONENT(TweenScaleToNoneReset)
    TweenScaleToNoneReset() { applyStartAtPlay_ = false; }

protected:
    void apply(const engine::vec3& value) override;
};

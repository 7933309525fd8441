#pragma once
// TweenScaleTo: Tweens the local scale; sets valueFrom at play and again when the tween starts.
#include "game/ui/TweenVectorComponent.h"

class TweenScaleTo : public TweenVectorComponent {
public:
    ENGINE_COMPONENT(TweenScaleTo)
    TweenScaleTo() { resetAtStart_ = true; }

protected:
    void apply(const engine::vec3& value) override;
};

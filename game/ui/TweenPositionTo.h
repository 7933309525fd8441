#pragma once
// TweenPositionTo: Tweens the local position; when the tween starts (after its delay) the position snaps back
// to valueFrom first, wherever it was moved meanwhile.
#include "game/ui/TweenVectorComponent.h"

class TweenPositionTo : public TweenVectorComponent {
public:
    ENGINE_COMPONENT(TweenPositionTo)
    TweenPositionTo() { resetAtStart_ = true; }

protected:
    void apply(const engine::vec3& value) override;
};

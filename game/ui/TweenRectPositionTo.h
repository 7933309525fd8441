#pragma once
// TweenRectPositionTo: As TweenRectPositionToNoneReset, and snaps back to valueFrom when the tween starts.
#include "engine/core/Object.h"
#include "game/ui/TweenVectorComponent.h"

namespace engine {
class RectTransform;
}

class TweenRectPositionTo : public TweenVectorComponent {
public:
    ENGINE_COMPONENT(TweenRectPositionTo)
    TweenRectPositionTo() { resetAtStart_ = true; }

protected:
    void onCreate() override;
    void beforeEnabledPlay() override;
    void apply(const engine::vec3& value) override;

private:
    engine::Ref<engine::RectTransform> rect_;
};

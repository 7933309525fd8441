#pragma once
// TweenRectPositionToNoneReset: Tweens the local position of the object's UI rect (found at creation). The start value
// is also applied at creation and whenever the object is enabled, before playing.
#include "engine/core/Object.h"
#include "game/ui/TweenVectorComponent.h"

namespace engine {
class RectTransform;
}

class TweenRectPositionToNoneReset : public TweenVectorComponent {
public:
    ENGINE_COMPONENT(TweenRectPositionToNoneReset)
    TweenRectPositionToNoneReset() {}

protected:
    void onCreate() override;
    void beforeEnabledPlay() override;
    void apply(const engine::vec3& value) override;

private:
    engine::Ref<engine::RectTransform> rect_;
};

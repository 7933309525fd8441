#pragma once
// TweenFillAmountTo: runs the fill amount of the object's UI image from valueFrom to valueTo.
// The start value is applied at play and again when the tween starts.
#include "engine/core/Object.h"
#include "game/ui/TweenComponent.h"

namespace engine {
class Image;
}

class TweenFillAmountTo : public TweenComponent {
public:
    ENGINE_COMPONENT(TweenFillAmountTo)
    float valueFrom = 0;  // "valueFrom"
    float valueTo = 1;    // "valueTo"

    void fields(engine::Fields& f) override;
    void tweenPlay() override;
    void setFill(float amount);

protected:
    void onCreate() override;

private:
    engine::Ref<engine::Image> image_;
};

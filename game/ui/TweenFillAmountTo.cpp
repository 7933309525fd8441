/*
 * Drives an image's fill amount through playValue, looking the image up again whenever it has
 * none.
 */
#include "game/ui/TweenFillAmountTo.h"

#include "engine/core/Fields.h"
#include "engine/ui/Image.h"

using namespace engine;

void TweenFillAmountTo::fields(Fields& f) {
    TweenComponent::fields(f);
    f("valueFrom", valueFrom);
    f("valueTo", valueTo);
}

void TweenFillAmountTo::onCreate() { image_ = getComponent<Image>(); }

void TweenFillAmountTo::setFill(float amount) {
    if (!image_) image_ = getComponent<Image>();  // the image may come after this component
    if (Image* img = image_.get()) img->setFillAmount(amount);
}

void TweenFillAmountTo::tweenPlay() {
    setFill(valueFrom);
    Ref<TweenFillAmountTo> self(this);
    // Copied at play, so the reset after the delay uses the same start as the tween even if
    // valueFrom is changed meanwhile.
    const float from = valueFrom;
    playValue(
        valueFrom, valueTo,
        [self](float v) {
            if (self) self->setFill(v);
        },
        [self, from] {
            if (self) self->setFill(from);
        });
}

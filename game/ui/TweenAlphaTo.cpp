/*
 * Fades a set of graphics and a canvas group by writing one alpha to all of them. The targets are
 * looked up once at creation, and the playing tween then feeds setAlpha.
 */
#include "game/ui/TweenAlphaTo.h"

#include "engine/core/Fields.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

using namespace engine;

void TweenAlphaTo::fields(Fields& f) {
    TweenComponent::fields(f);
    f("valueFrom", valueFrom);
    f("valueTo", valueTo);
}

void TweenAlphaTo::onCreate() {
    graphics_.clear();
    for (Graphic* g : node().getComponents<Graphic>()) graphics_.emplace_back(g);
    group_ = getComponent<CanvasGroup>();
}

void TweenAlphaTo::setAlpha(float alpha) {
    for (auto& g : graphics_)
        if (Graphic* graphic = g.get()) graphic->color.a = alpha;
    if (CanvasGroup* group = group_.get()) group->alpha = alpha;
}

void TweenAlphaTo::tweenPlay() {
    // Shows the start alpha at once, so the object does not keep its old alpha during waitTime.
    setAlpha(valueFrom);
    Ref<TweenAlphaTo> self(this);
    playValue(
        valueFrom, valueTo,
        [self](float a) {
            if (self) self->setAlpha(a);
        },
        nullptr);
}

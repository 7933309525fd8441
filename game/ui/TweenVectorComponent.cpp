/*
 * Turns one 0 to 1 tween into a moving vector that subclasses write to their property.
 */
#include "game/ui/TweenVectorComponent.h"

#include "engine/core/Fields.h"

using namespace engine;

void TweenVectorComponent::fields(Fields& f) {
    TweenComponent::fields(f);
    f("valueFrom", valueFrom);
    f("valueTo", valueTo);
}

void TweenVectorComponent::tweenPlay() {
    if (applyStartAtPlay_) apply(valueFrom);
    transition_ = valueTo - valueFrom;
    Ref<TweenVectorComponent> self(this);
    const vec3 from = valueFrom, delta = transition_;  // fixed at play
    playValue(
        0.f, 1.f,
        [self, from, delta](float f) {
            // From 2 to 6, delta is 4, so f = 0.25 gives 2 + 4 * 0.25 = 3.
            if (self) self->apply(from + delta * f);
        },
        [self, from] {
            if (self && self->resetAtStart_) self->apply(from);
        });
}

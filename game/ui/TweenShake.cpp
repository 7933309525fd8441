/*
 * Starts a position, rotation or scale shake through a delayed call, then gives it the common
 * timing and events.
 */
#include "game/ui/TweenShake.h"

#include "engine/core/Fields.h"

using namespace engine;

void TweenShake::fields(Fields& f) {
    TweenComponent::fields(f);
    f("type", type);
    f("amount", amount);
}

void TweenShake::onCreate() {
    bindInvoke("shake", [this] { shake(); });
}

// This wait comes before waitTime: with waitTime 1 the shake begins about 1.2 s after play.
void TweenShake::tweenPlay() { invoke("shake", 0.2f); }

void TweenShake::onDisable() {
    TweenComponent::onDisable();
    cancelInvoke("shake");  // a hidden object should not start shaking later
}

void TweenShake::shake() {
    TweenHandle h;
    switch (type) {
        case 0:
            h = Tween::shakePosition(node(), amount, tweenTime);
            break;
        case 1:
            h = Tween::shakeRotation(node(), amount, tweenTime);
            break;
        case 2:
            h = Tween::shakeScale(node(), amount, tweenTime);
            break;
        default:
            // Leaves before the callbacks are attached, so neither event is raised and
            // hideOnComplete has no effect.
            return;
    }
    Ref<TweenShake> self(this);
    h.delay(waitTime)
        .loop(loopType)
        .ease(easeType)
        .realTime(ignoreTimescale)
        .onStart([self] {
            if (self) self->raiseStart();
        })
        .onComplete([self] {
            if (self) self->raiseComplete();
        });
}

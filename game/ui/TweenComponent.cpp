/*
 * Holds what the tween components share: timing fields, the moments at which they play, and the
 * start and complete events. A subclass finds its target in onCreate and calls playValue from
 * tweenPlay. The engine's callbacks then come back through raiseStart and raiseComplete.
 */
#include "game/ui/TweenComponent.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"

using namespace engine;

void TweenComponent::fields(Fields& f) {
    f("autoPlay", autoPlay);
    f("waitTime", waitTime);
    f("tweenTime", tweenTime);
    f("ignoreTimescale", ignoreTimescale);
    f("hideOnComplete", hideOnComplete);
    // Kinds are written by name so scenes stay readable.
    std::string loop = loopTypeName(loopType);
    f("loopType", loop);
    // When f leaves the string alone it parses back to the same kind, so one path serves reading
    // and writing.
    if (auto l = loopTypeFromName(loop))
        loopType = *l;
    else
        log::warn("{} on '{}': unknown loopType '{}'; using None", typeName(), node().name(), loop);
    std::string ease = easeName(easeType);
    f("easeType", ease);
    if (auto e = easeFromName(ease))
        easeType = *e;
    else
        log::warn("{} on '{}': unknown easeType '{}'; using Linear", typeName(), node().name(), ease);
    f("onStart", onStartCalls);
    f("onComplete", onCompleteCalls);
}

void TweenComponent::awake() {
    bindInvoke("tweenPlay", [this] { tweenPlay(); });
    // Targets must be found before autoPlay, because tweenPlay writes to them.
    onCreate();
    if (autoPlay) tweenPlay();
}

void TweenComponent::onEnable() {
    beforeEnabledPlay();
    tweenPlay();
}

void TweenComponent::onDisable() { Tween::cancel(node(), false); }

void TweenComponent::raiseStart() {
    runBoundCalls(onStartCalls);
    onStart();
}

void TweenComponent::raiseComplete() {
    runBoundCalls(onCompleteCalls);
    onComplete();
    // Hiding comes last, after both kinds of completion listeners have run.
    if (hideOnComplete) node().setActive(false);
}

TweenHandle TweenComponent::playValue(float from, float to, std::function<void(float)> step,
                                      std::function<void()> atStart) {
    Ref<TweenComponent> self(this);
    return Tween::value(&node(), from, to, tweenTime)
        .delay(waitTime)
        .loop(loopType)
        .ease(easeType)
        .realTime(ignoreTimescale)
        .onStart([self, atStart = std::move(atStart)] {
            if (!self) return;
            // Runs before the start event, so listeners already see the property put back to its
            // start value.
            if (atStart) atStart();
            self->raiseStart();
        })
        .onUpdate(std::move(step))
        .onComplete([self] {
            if (self) self->raiseComplete();
        });
}

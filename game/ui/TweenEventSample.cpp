/*
 * Offers two methods, callable by name, that write a debug line when a tween starts or completes.
 */
#include "game/ui/TweenEventSample.h"

#include "engine/core/Log.h"

void TweenEventSample::awake() {
    bindInvoke("OnStartEvent", [this] { OnStartEvent(); });
    bindInvoke("OnCompleteEvent", [this] { OnCompleteEvent(); });
}

void TweenEventSample::OnStartEvent() { engine::log::debug("Tween Started!"); }

void TweenEventSample::OnCompleteEvent() { engine::log::debug("Tween Completed!"); }

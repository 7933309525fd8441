/*
 * Moves the node of a UI rect, placing it at valueFrom as early as creation.
 */
#include "game/ui/TweenRectPositionTo.h"

#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

void TweenRectPositionTo::onCreate() {
    rect_ = getComponent<RectTransform>();
    if (!rect_) log::warn("TweenRectPositionTo on '{}': no RectTransform; nothing will move", node().name());
    apply(valueFrom);
}

void TweenRectPositionTo::beforeEnabledPlay() { apply(valueFrom); }

void TweenRectPositionTo::apply(const vec3& value) {
    // With no rect this does nothing, though the tween and its events still run.
    if (RectTransform* r = rect_.get()) r->node().setLocalPosition(value);
}

/*
 * Moves the node of a UI rect, leaving it alone between play and the first tween step.
 */
#include "game/ui/TweenRectPositionToNoneReset.h"

#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

void TweenRectPositionToNoneReset::onCreate() {
    rect_ = getComponent<RectTransform>();
    if (!rect_) log::warn("TweenRectPositionToNoneReset on '{}': no RectTransform; nothing will move", node().name());
    // Must follow the lookup above, since apply writes through rect_.
    apply(valueFrom);
}

void TweenRectPositionToNoneReset::beforeEnabledPlay() { apply(valueFrom); }

void TweenRectPositionToNoneReset::apply(const vec3& value) {
    if (RectTransform* r = rect_.get()) r->node().setLocalPosition(value);
}

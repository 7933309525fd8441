/*
 * Turns drags along the track into a value from 0 to 1 and shows that value through the handle's
 * anchors. onDrag feeds setValue, which moves the handle before telling the listeners. The handle
 * is also driven again in lateUpdate, so direct changes to size or direction show up too.
 */
#include "engine/ui/Scrollbar.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

void Scrollbar::fields(Fields& f) {
    f("handleRect", handleRect);
    f("direction", direction);
    f("size", size);
    f("numberOfSteps", numberOfSteps);
    f("interactable", interactable);
    float v = value_;
    f("value", v);
    // Goes past setValue, so loading neither snaps to the steps nor calls the listeners.
    value_ = clamp01(v);
}

void Scrollbar::setValue(float v) {
    v = clamp01(v);
    // With 5 steps the positions lie 0.25 apart: 0.3 becomes round(1.2) / 4 = 0.25.
    if (numberOfSteps > 1) v = std::round(v * float(numberOfSteps - 1)) / float(numberOfSteps - 1);
    if (v == value_) return;
    value_ = v;
    updateHandle();
    onValueChanged.invoke(value_);
}

void Scrollbar::onDrag(const PointerEvent& e) {
    if (!interactable || !CanvasGroup::effectOn(node()).interactable) return;
    const RectTransform* track = getComponent<RectTransform>();
    if (!track) return;
    const PixelRect r = track->screenRect();
    const bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    const bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    // Only the part of the track the handle leaves free counts: 300 pixels with size 0.2 give 240
    // pixels for the full range. A handle that fills the track cannot move.
    const float travel = (horizontal ? r.width : r.height) * (1.f - clamp01(size));
    if (travel <= 0) return;
    const float along = (horizontal ? e.delta.x : e.delta.y) / travel;
    setValue(value_ + (reversed ? -along : along));
}

void Scrollbar::updateHandle() {
    RectTransform* h = handleRect.get();
    if (!h) return;
    const float s = clamp01(size);
    float lo = value_ * (1.f - s), hi = lo + s;
    if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) {
        // Mirrors the span: value 0.25 with size 0.2 covers 0.2 to 0.4, which becomes 0.6 to 0.8.
        lo = 1.f - hi;
        hi = lo + s;
    }
    const bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    h->setAnchors(horizontal ? vec2(lo, 0.f) : vec2(0.f, lo), horizontal ? vec2(hi, 1.f) : vec2(1.f, hi));
    h->setSizeDelta(vec2(0.f));
    h->setAnchoredPosition(vec2(0.f));
}

}  // namespace engine

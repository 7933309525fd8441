/*
 * Slides a panel so that a chosen element comes to rest on a centre marker, shrinking elements by
 * their distance from it. start() hooks the drag events; while a drag lasts they move the panel
 * and update() leaves it alone. Ending the drag makes the nearest element the target, and update()
 * then eases toward it. Positions are compared in screen pixels but the panel moves in its
 * parent's units, so pixelsPerUnit() converts between them.
 */
#include "engine/ui/SnapScroller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/ui/EventTrigger.h"

namespace engine {

SnapScroller::SnapScroller(RectTransform* panel, const std::vector<RectTransform*>& elements, RectTransform* centre,
                           Settings settings)
    : panel_(panel), centre_(centre), settings_(settings) {
    for (RectTransform* e : elements) elements_.emplace_back(e);
}

// The trigger's lists hold lambdas that point at this scroller: they go with it, at once
// (a deferred destroy alone would leave them callable until the end of the frame).
SnapScroller::~SnapScroller() {
    // The panel may have gone first and taken the trigger with it, so the reference is checked
    // before use.
    if (EventTrigger* t = trigger_.get()) {
        t->beginDrag.clear();
        t->drag.clear();
        t->endDrag.clear();
        t->node().world().destroy(t);
    }
}

void SnapScroller::start() {
    RectTransform* panel = panel_.get();
    // A second call would hook the lambdas again and move the panel twice per drag.
    if (!panel || started_) return;
    started_ = true;
    auto& trigger = panel->node().addComponent<EventTrigger>();
    trigger_ = &trigger;
    trigger.beginDrag += [this](const PointerEvent&) { dragging_ = true; };
    trigger.drag += [this](const PointerEvent& e) {
        const float ppu = pixelsPerUnit();
        if (ppu > 0) moveBy(axisOf(e.delta) / ppu);
        rescale();
    };
    trigger.endDrag += [this](const PointerEvent&) {
        dragging_ = false;
        // Only the target changes here; the panel starts to glide on the next update().
        target_ = nearest();
    };
    snapTo(settings_.startElement, true);
}

float SnapScroller::centreOf(const RectTransform& rt) const {
    const PixelRect r = rt.screenRect();
    return axisOf({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
}

float SnapScroller::pixelsPerUnit() const {
    // The panel's own scale does not matter here: it moves in its parent's units.
    RectTransform* panel = panel_.get();
    // Without a parent, units are taken as pixels.
    if (!panel || !panel->node().parent()) return 1.f;
    PixelRect r;
    UiSpace space;
    RectTransform::locate(*panel->node().parent(), r, space);
    return std::abs(axisOf(space.scale));
}

void SnapScroller::moveBy(float units) {
    RectTransform* panel = panel_.get();
    if (!panel) return;
    vec2 p = panel->anchoredPosition();
    (settings_.axis == Axis::Horizontal ? p.x : p.y) += units;
    panel->setAnchoredPosition(p);
}

int SnapScroller::nearest() const {
    const RectTransform* centre = centre_.get();
    if (!centre) return target_;
    const float c = centreOf(*centre);
    // The current target stays when no element is active. On equal distances the earlier element
    // wins, as the comparison is strict.
    int best = target_;
    float bestDistance = 1e30f;
    for (size_t i = 0; i < elements_.size(); ++i) {
        const RectTransform* e = elements_[i].get();
        if (!e || !e->node().activeInHierarchy()) continue;
        const float d = std::abs(centreOf(*e) - c);
        if (d < bestDistance) {
            bestDistance = d;
            best = int(i);
        }
    }
    return best;
}

void SnapScroller::snapTo(int index, bool immediate) {
    if (elements_.empty()) return;
    target_ = std::clamp(index, 0, int(elements_.size()) - 1);
    // With a step this long and a positive snapSpeed the exponential falls to 0, so the whole gap
    // is covered in one call. A drag in progress still holds the panel.
    if (immediate) update(1e6f);
}

void SnapScroller::update(float deltaTime) {
    const RectTransform* centre = centre_.get();
    const RectTransform* goal = target_ < int(elements_.size()) ? elements_[target_].get() : nullptr;
    if (!dragging_ && centre && goal) {
        const float ppu = pixelsPerUnit();
        // A marker at 400 pixels and a goal at 300, with 2 pixels per unit, give a gap of 50
        // units.
        const float gap = (centreOf(*centre) - centreOf(*goal)) / (ppu > 0 ? ppu : 1.f);
        // At speed 12 and 1/60 s this is 1 - exp(-0.2), about 0.18 of the gap. Two half steps
        // leave the same remainder as one whole step, so the glide does not depend on the frame
        // rate.
        const float share = 1.f - std::exp(-settings_.snapSpeed * std::max(0.f, deltaTime));
        // The exponential alone would never quite arrive, so a gap under 0.01 units is closed at
        // once.
        moveBy(std::abs(gap) < 0.01f ? gap : gap * share);
    }
    rescale();
}

void SnapScroller::rescale() {
    const RectTransform* centre = centre_.get();
    if (!centre || elements_.size() < 2) return;
    // One element step, measured between the first two elements as they lie now (elements
    // pivot on their centres, so their own scale does not move them).
    const RectTransform* a = elements_[0].get();
    const RectTransform* b = elements_[1].get();
    if (!a || !b) return;
    const float step = std::abs(centreOf(*b) - centreOf(*a));
    // Elements lying on the same spot give no step to divide by.
    if (step <= 0) return;
    const float c = centreOf(*centre);
    for (auto& ref : elements_) {
        RectTransform* e = ref.get();
        if (!e) continue;
        const float d = std::abs(centreOf(*e) - c) / step;
        // With the default settings an element one step away gets 0.8; at three steps 0.4 is
        // raised to the minimum of 0.6.
        const float s = std::max(settings_.minCoefficient, 1.f - settings_.coefficient * d);
        e->node().setLocalScale({s, s, 1.f});
    }
}

}  // namespace engine

#pragma once
// SnapScroller: a list that a finger drags along one axis and that settles with one element
// on a centre marker; elements shrink with their distance from the marker.
//
// Not a component: a widget component owns one, calls start() once and update() every frame.
// The panel (the elements' parent) is what moves; drags arrive through an EventTrigger on the
// panel, so they work wherever the finger lands on an element. Elements pivot on their
// centres (the scroller writes their local scale). The shrink is measured in
// element steps: an element d steps from the marker is drawn at
// max(minCoefficient, 1 - coefficient * d) of its size.
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class EventTrigger;

class SnapScroller {
public:
    enum class Axis { Horizontal, Vertical };
    struct Settings {
        Axis axis = Axis::Horizontal;
        float coefficient = 0.2f;
        float minCoefficient = 0.6f;
        int startElement = 0;
        float snapSpeed = 12.f;  // per second: share of the remaining way covered (exponential)
    };

    SnapScroller(RectTransform* panel, const std::vector<RectTransform*>& elements, RectTransform* centre,
                 Settings settings);
    ~SnapScroller();
    SnapScroller(const SnapScroller&) = delete;
    SnapScroller& operator=(const SnapScroller&) = delete;

    // Hooks the drags and puts the start element on the marker at once.
    void start();
    // Moves toward the chosen element (unless a finger holds the list) and rescales.
    void update(float deltaTime);

    void scrollUp() { snapTo(target_ + 1); }    // the next element
    void scrollDown() { snapTo(target_ - 1); }  // the previous one
    // Chooses the element to settle on (clamped); `immediate` jumps there.
    void snapTo(int index, bool immediate = false);
    int target() const { return target_; }
    // The element nearest the marker right now.
    int nearest() const;
    bool dragging() const { return dragging_; }
    int elementCount() const { return int(elements_.size()); }

private:
    float axisOf(vec2 v) const { return settings_.axis == Axis::Horizontal ? v.x : v.y; }
    float centreOf(const RectTransform& rt) const;  // screen pixels along the axis
    float pixelsPerUnit() const;
    void moveBy(float units);
    void rescale();

    Ref<RectTransform> panel_, centre_;
    std::vector<Ref<RectTransform>> elements_;
    Settings settings_;
    Ref<EventTrigger> trigger_;
    int target_ = 0;
    bool dragging_ = false;
    bool started_ = false;
};

}  // namespace engine

#pragma once
// Scrollbar: a value 0..1 shown by a handle that takes `size` of the track and slides along
// it; dragging anywhere on the bar moves the value by the pointer's travel along the track.
// The handle's anchors are driven: it stretches across the track and covers
// [value * (1 - size), that + size] along it (mirrored for the reversed directions).
#include "engine/core/Component.h"
#include "engine/core/Events.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Scrollbar : public Component, public BeginDragHandler, public DragHandler {
public:
    ENGINE_COMPONENT(Scrollbar)
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    void fields(Fields& f) override;
    void onEnable() override { updateHandle(); }
    void lateUpdate() override { updateHandle(); }
    void onBeginDrag(const PointerEvent&) override {}
    void onDrag(const PointerEvent& e) override;

    Ref<RectTransform> handleRect;
    Direction direction = Direction::LeftToRight;
    float size = 0.2f;      // share of the track the handle covers, 0..1
    int numberOfSteps = 0;  // 0 or 1: continuous; else the value snaps to that many positions
    bool interactable = true;
    Event<float> onValueChanged;

    float value() const { return value_; }
    // Clamps (and snaps to the steps); tells the listeners only when the value changed.
    void setValue(float v);

private:
    void updateHandle();
    float value_ = 0.f;
};

}  // namespace engine

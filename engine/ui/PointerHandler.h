#pragma once
// Pointer events of the UI and the interfaces that receive them.
//
// The UI system finds the topmost raycast target under the pointer (a Graphic with
// raycastTarget set, under no CanvasGroup that stops raycasts) and sends each event to the
// nearest node, from the target up through its parents, that has an active component
// implementing that event's interface; every such component on that node receives it.
// A component implements only what it cares about, so a drag on a button inside a draggable
// panel reaches the panel while the button still gets its press.
//
//   down / up     the press began on this object / that press ended (wherever the pointer is)
//   click         press and release both over the same object, and no drag taken elsewhere
//   begin drag / drag / end drag   the pressed pointer moved past the drag threshold
//   enter / exit  the pointer came over / left the object or one of its children
#include "engine/core/Math.h"

namespace engine {

struct PointerEvent {
    vec2 position{0.f};       // screen pixels, bottom-left origin, y up
    vec2 delta{0.f};          // movement since the previous frame, pixels, y up
    vec2 pressPosition{0.f};  // where the current press began
};

class PointerDownHandler {
public:
    virtual ~PointerDownHandler() = default;
    virtual void onPointerDown(const PointerEvent&) = 0;
};
class PointerUpHandler {
public:
    virtual ~PointerUpHandler() = default;
    virtual void onPointerUp(const PointerEvent&) = 0;
};
class PointerClickHandler {
public:
    virtual ~PointerClickHandler() = default;
    virtual void onPointerClick(const PointerEvent&) = 0;
};
class BeginDragHandler {
public:
    virtual ~BeginDragHandler() = default;
    virtual void onBeginDrag(const PointerEvent&) = 0;
};
class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual void onDrag(const PointerEvent&) = 0;
};
class EndDragHandler {
public:
    virtual ~EndDragHandler() = default;
    virtual void onEndDrag(const PointerEvent&) = 0;
};
class PointerEnterHandler {
public:
    virtual ~PointerEnterHandler() = default;
    virtual void onPointerEnter(const PointerEvent&) = 0;
};
class PointerExitHandler {
public:
    virtual ~PointerExitHandler() = default;
    virtual void onPointerExit(const PointerEvent&) = 0;
};

// Everything at once, each with an empty default: for components that want most events.
class PointerHandler : public PointerDownHandler,
                       public PointerUpHandler,
                       public PointerClickHandler,
                       public BeginDragHandler,
                       public DragHandler,
                       public EndDragHandler,
                       public PointerEnterHandler,
                       public PointerExitHandler {
public:
    void onPointerDown(const PointerEvent&) override {}
    void onPointerUp(const PointerEvent&) override {}
    void onPointerClick(const PointerEvent&) override {}
    void onBeginDrag(const PointerEvent&) override {}
    void onDrag(const PointerEvent&) override {}
    void onEndDrag(const PointerEvent&) override {}
    void onPointerEnter(const PointerEvent&) override {}
    void onPointerExit(const PointerEvent&) override {}
};

}  // namespace engine

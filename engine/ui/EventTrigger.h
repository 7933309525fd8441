#pragma once
// EventTrigger: pointer events of its node as action lists, for code that wants to listen to
// an object without being a component on it ("register a drag listener on the object's
// event hook"). It takes every event, so it also catches drags and clicks from its children.
#include "engine/core/Component.h"
#include "engine/core/Events.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

class EventTrigger : public Component, public PointerHandler {
public:
    ENGINE_COMPONENT(EventTrigger)
    using PointerEventList = Event<const PointerEvent&>;

    PointerEventList pointerDown, pointerUp, pointerClick, beginDrag, drag, endDrag, pointerEnter, pointerExit;

    void onPointerDown(const PointerEvent& e) override { pointerDown.invoke(e); }
    void onPointerUp(const PointerEvent& e) override { pointerUp.invoke(e); }
    void onPointerClick(const PointerEvent& e) override { pointerClick.invoke(e); }
    void onBeginDrag(const PointerEvent& e) override { beginDrag.invoke(e); }
    void onDrag(const PointerEvent& e) override { drag.invoke(e); }
    void onEndDrag(const PointerEvent& e) override { endDrag.invoke(e); }
    void onPointerEnter(const PointerEvent& e) override { pointerEnter.invoke(e); }
    void onPointerExit(const PointerEvent& e) override { pointerExit.invoke(e); }
};

}  // namespace engine

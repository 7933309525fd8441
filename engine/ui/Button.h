#pragma once
// Button: runs `onClick` when a press that began on it is released over it (see
// PointerHandler.h), while it is interactable. The look follows the state: a colour tint or a
// scale of the target graphic while pressed (and a disabled tint when not interactable).
// A button that is not interactable still catches the pointer with its graphic, so a press
// on it reaches nothing below; an inactive one is not there at all.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Events.h"
#include "engine/ui/BoundCall.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

class Button : public Component,
               public PointerDownHandler,
               public PointerUpHandler,
               public PointerClickHandler,
               public PointerEnterHandler,
               public PointerExitHandler {
public:
    ENGINE_COMPONENT(Button)
    enum class Transition { None, ColorTint, Scale };

    Button();
    ~Button() override;
    // Every button that exists, active or not, in the order made (a quick look for one kind
    // of button without walking whole trees).
    static const std::vector<Button*>& all();

    void fields(Fields& f) override;
    void lateUpdate() override;
    void onDisable() override;

    void onPointerDown(const PointerEvent&) override;
    void onPointerUp(const PointerEvent&) override;
    void onPointerClick(const PointerEvent&) override;
    void onPointerEnter(const PointerEvent&) override;
    void onPointerExit(const PointerEvent&) override;

    ActionList onClick;            // code listeners, after the calls bound in content
    std::vector<BoundCall> calls;  // content: "onClick"
    bool interactable = true;
    Transition transition = Transition::ColorTint;
    Ref<Graphic> targetGraphic;  // default: the graphic on this node
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float pressedScale = 0.9f;

    // Interactable here, under no group that forbids it, and active.
    bool isInteractable() const;
    bool isPressed() const { return pressed_ && inside_; }
    // What a click does, without a pointer (harnesses, keyboard shortcuts). False when not
    // interactable.
    bool press();

private:
    Graphic* target() const { return targetGraphic ? targetGraphic.get() : getComponent<Graphic>(); }
    void applyLook(bool pressed, bool disabled);
    bool pressed_ = false;
    bool inside_ = false;
};

}  // namespace engine

/*
 * Turns pointer events into clicks and into a look for the target graphic. The handlers only
 * record whether the press is held and whether the pointer is inside; lateUpdate() reads both each
 * time it runs and repaints through applyLook(). A click goes through press(), which checks
 * interactability again and runs the content calls before the code listeners. Constructor and
 * destructor keep a shared list of existing buttons.
 */
#include "engine/ui/Button.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
std::vector<Button*>& allButtons() {
    static std::vector<Button*> buttons;
    return buttons;
}
}  // namespace

Button::Button() { allButtons().push_back(this); }

Button::~Button() {
    auto& v = allButtons();
    // Erasing in place keeps the remaining buttons in creation order. The search relies on the
    // constructor having added this pointer.
    v.erase(std::find(v.begin(), v.end(), this));
}

const std::vector<Button*>& Button::all() { return allButtons(); }

void Button::fields(Fields& f) {
    f("onClick", calls);
    f("interactable", interactable);
    f("transition", transition);
    f("targetGraphic", targetGraphic);
    f("normalColor", normalColor);
    f("pressedColor", pressedColor);
    f("disabledColor", disabledColor);
    f("pressedScale", pressedScale);
}

bool Button::isInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::effectOn(node()).interactable;
}

// True means the click was accepted, not that a bound call succeeded: the results of
// runBoundCalls() are dropped.
bool Button::press() {
    if (!isInteractable()) return false;
    // The bound calls may hide or destroy this button: hold on to what runs next by value.
    auto bound = calls;
    ActionList listeners = onClick;
    runBoundCalls(bound);
    listeners.invoke();
    return true;
}

void Button::onPointerDown(const PointerEvent&) {
    if (!isInteractable()) return;
    pressed_ = true;
    inside_ = true;
}

void Button::onPointerUp(const PointerEvent&) { pressed_ = false; }
void Button::onPointerEnter(const PointerEvent&) { inside_ = true; }
// pressed_ stays set, so sliding back in before release shows the pressed look again.
void Button::onPointerExit(const PointerEvent&) { inside_ = false; }
void Button::onPointerClick(const PointerEvent&) { press(); }

void Button::lateUpdate() {
    const bool disabled = !isInteractable();
    // Dropping the press here keeps a button that becomes interactable again under a held finger
    // from looking pressed.
    if (disabled) pressed_ = false;
    applyLook(isPressed(), disabled);
}

void Button::onDisable() {
    pressed_ = inside_ = false;
    applyLook(false, false);
}

void Button::applyLook(bool pressed, bool disabled) {
    Graphic* g = target();
    switch (transition) {
        case Transition::None:
            break;
        case Transition::ColorTint:
            if (g) g->setTint(disabled ? disabledColor : pressed ? pressedColor : normalColor);
            break;
        case Transition::Scale: {
            Node& scaled = g ? g->node() : node();
            if (auto* rt = scaled.getComponent<RectTransform>())
                rt->setFeedbackScale(vec2(pressed ? pressedScale : 1.f));
            if (g) g->setTint(disabled ? disabledColor : normalColor);
            break;
        }
    }
}

}  // namespace engine

#pragma once
// UiFocus: moving between the controls on screen without a pointer (a gamepad's d-pad), as a
// world service. The controls that can take focus are the interactable buttons and sliders
// (Scrollbar) that a tap at their middle would reach, so a popup's full-screen blocker keeps
// focus inside the popup exactly as it keeps the pointer out of what lies beneath.
//
// navigate(dir): with nothing focused, focuses the control nearest the middle of the screen;
// otherwise moves to the nearest control in that direction (x right, y up). Left and right on
// a focused slider move its value instead. activate() presses the focused button. A ring is
// drawn around the focused control, and the Aim reticle while it is shown.
//
// Made with a Gamepad present, it takes the pad's navigate / activate / leaveFocus hooks.
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/Font.h"

namespace engine {

class Node;
class UiBatch;

class UiFocus : public Service {
public:
    explicit UiFocus(World& world);
    // Hands the gamepad's hooks to this service (call once the Gamepad service exists).
    void attachGamepad();

    bool navigate(glm::ivec2 dir);
    bool activate();
    void clear() { focused_ = {}; }
    // The focused control's node while it can still take focus, else null.
    Node* focused();

    float sliderStep = 0.1f;

private:
    struct Control {
        Node* node;
        PixelRect rect;  // screen pixels, y up
        bool slider;
    };
    std::vector<Control> controls();
    std::optional<Control> current(const std::vector<Control>& all);
    void draw(UiBatch& batch);

    World& world_;
    Ref<Node> focused_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace engine

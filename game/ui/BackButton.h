#pragma once
// BackButton: marks the button of a popup that backs out of it (close, no thanks, later,
// resume). Esc (and a pad's back button) presses the one of the topmost popup, exactly as a
// finger would, so backing out never differs from what the popup's own button does.
#include "engine/core/Component.h"

namespace engine {
class Button;
class World;
}  // namespace engine

class BackButton : public engine::Component {
public:
    ENGINE_COMPONENT(BackButton)

    // The popup in front: the last shown panel, in drawing order, that has a back button
    // (shown or not yet) or holds the taps with a ShootingBlocker. Null when none is up.
    static engine::Node* topmostPopup(engine::World& world);
    // The back button of `popup` when a player could press it now, else null.
    static engine::Button* pressableIn(engine::Node& popup);
};

void registerBackButton();

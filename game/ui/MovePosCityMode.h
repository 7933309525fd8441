#pragma once
// MovePosCityMode: dragging on this object slides the camera rig over the ground, screen
// directions turned 45 degrees to the ground's axes. The rig stays within 25 units of
// (-10, 0): a drag that would carry it that far or farther leaves it where it is.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class EventTrigger;
}

class MovePosCityMode : public engine::Component {
public:
    ENGINE_COMPONENT(MovePosCityMode)
    static constexpr float limit = 25;
    static constexpr engine::vec2 centre{-10, 0};

    engine::Ref<engine::EventTrigger> trigger;
    engine::Ref<engine::Node> cameraNode;
    float offset = 3;

    void fields(engine::Fields& f) override;
    void start() override;
    // One drag event of `delta` pixels.
    void dragBy(engine::vec2 delta);
};

#pragma once
// ButtonObject: a 3D object that works as a button. A press that starts on one of its colliders
// and is released over it runs `onClick`; a press that lands on the UI, or is released
// elsewhere, does nothing.
#include "engine/core/Component.h"
#include "engine/core/Events.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class MeshRenderer;
}

class ButtonObject : public engine::Component {
public:
    ENGINE_COMPONENT(ButtonObject)
    using OnClick = engine::ActionList;

    engine::Ref<engine::MeshRenderer> cubeRenderer;
    OnClick onClick;

    void start() override;
    void update() override;

private:
    bool over(engine::vec2 screenPoint) const;
    bool pressed_ = false;
};

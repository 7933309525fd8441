#pragma once
// RotateTrigger: a horizontal drag on this object turns `dinoNode` about its vertical axis,
// `offset` degrees per pixel (dragging right turns it left).
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class EventTrigger;
}

class RotateTrigger : public engine::Component {
public:
    ENGINE_COMPONENT(RotateTrigger)
    engine::Ref<engine::EventTrigger> trigger;  // this object's event hook, found or added
    engine::Ref<engine::Node> dinoNode;
    float offset = 0.2f;

    void fields(engine::Fields& f) override;
    void start() override;
};

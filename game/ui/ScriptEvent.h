#pragma once
// ScriptEvent: a receiver for animation events that need no answer.
#include "engine/core/Component.h"

class ScriptEvent : public engine::Component {
public:
    ENGINE_COMPONENT(ScriptEvent)
    void awake() override {
        bindInvoke("eventCall", [this] { eventCall(); });
    }
    void eventCall() {}
};

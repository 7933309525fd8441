#pragma once
// TweenEventSample: a receiver to bind to tween events while trying a scene out.
#include "engine/core/Component.h"

class TweenEventSample : public engine::Component {
public:
    ENGINE_COMPONENT(TweenEventSample)
    void awake() override;
    void OnStartEvent();
    void OnCompleteEvent();
};

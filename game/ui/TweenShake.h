#pragma once
// TweenShake: shakes the position (type 0), rotation (type 1) or scale (type 2) of its object
// by `amount`, 0.2 s after play is asked. Any other type does nothing.
#include "engine/core/Math.h"
#include "game/ui/TweenComponent.h"

class TweenShake : public TweenComponent {
public:
    ENGINE_COMPONENT(TweenShake)
    int type = 0;              // "type"
    engine::vec3 amount{0.f};  // "amount"

    void fields(engine::Fields& f) override;
    void tweenPlay() override;
    void shake();
    void onDisable() override;

protected:
    void onCreate() override;
};

#pragma once
// PopText: a pooled word that pops in, rises a little and fades ("HEADSHOT!").
//
// It runs on real time, so the slow motion of a last kill does not hold it on screen, and it
// hides itself at the end, which hands it back to its pool. Its CanvasGroup (if any) carries
// the fade, so a shadow text under it fades along.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class PopText : public engine::Component {
public:
    ENGINE_COMPONENT(PopText)

    float lifetime = 0.9f;
    float popTime = 0.18f;  // from small to full size, overshooting a little
    float fadeTime = 0.3f;  // the last seconds of it
    float rise = 120.f;     // canvas units over the whole life

    void fields(engine::Fields& f) override;
    void onEnable() override;
    void update() override;

    // Shows it with its pivot at a screen point (pixels, bottom-left origin).
    void show(const engine::vec2& screenPx);
    float age() const { return age_; }

private:
    void apply();
    engine::vec2 at_{0.f};
    float age_ = 0;
};

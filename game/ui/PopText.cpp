/*
 * Animates the word from a single age: show() places it and restarts the age, update() advances
 * it, and apply() derives scale, height and alpha from it. Nothing accumulates between frames, so
 * a reused word starts afresh.
 */
#include "game/ui/PopText.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"

using engine::vec3;

void PopText::fields(engine::Fields& f) {
    f("lifetime", lifetime);
    f("popTime", popTime);
    f("fadeTime", fadeTime);
    f("rise", rise);
}

void PopText::onEnable() { age_ = 0; }

void PopText::show(const engine::vec2& screenPx) {
    at_ = screenPx;
    age_ = 0;
    if (!node().activeSelf()) node().setActive(true);
    // Applied at once, so a reused word does not keep the scale, place and alpha of its last
    // showing until the next update.
    apply();
}

void PopText::update() {
    age_ += world().time().unscaledDeltaTime;
    if (age_ >= lifetime) {
        node().setActive(false);
        return;
    }
    apply();
}

void PopText::apply() {
    // easeOutBack: past full size and back, the usual pop.
    const float t = popTime > 0 ? std::clamp(age_ / popTime, 0.f, 1.f) : 1.f;
    const float c1 = 1.70158f, c3 = c1 + 1.f;
    // At t = 0 this gives 1 - 2.70158 + 1.70158 = 0, so the scale starts at 0.3; at t = 0.5 it is
    // about 1.09, a scale of 1.06; at t = 1 both are 1.
    const float pop = 1.f + c3 * std::pow(t - 1.f, 3.f) + c1 * std::pow(t - 1.f, 2.f);
    const float s = 0.3f + 0.7f * pop;
    node().setLocalScale(vec3(s, s, 1.f));
    // Screen pixels per canvas unit, from the canvas scale above us.
    const engine::Node* p = node().parent();
    const float unit = p ? std::max(1e-4f, p->lossyScale().y) : 1.f;
    const float lift = rise * unit * (lifetime > 0 ? age_ / lifetime : 1.f);
    node().setPosition(vec3(at_.x, at_.y + lift, 0.f));
    // With the defaults the fade starts at 0.6 s, and at 0.75 s alpha is 0.5.
    const float fadeStart = lifetime - fadeTime;
    const float alpha =
        fadeTime > 0 && age_ > fadeStart ? std::clamp(1.f - (age_ - fadeStart) / fadeTime, 0.f, 1.f) : 1.f;
    if (auto* g = getComponent<engine::CanvasGroup>()) g->alpha = alpha;
}

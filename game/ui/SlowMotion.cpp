#include "game/ui/SlowMotion.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/World.h"

void SlowMotion::fields(engine::Fields& f) {
    f("slowScale", slowScale);
    f("rampIn", rampIn);
    f("hold", hold);
    f("rampOut", rampOut);
}

float SlowMotion::scaleAt(float t) const {
    const float low = std::clamp(slowScale, 0.05f, 1.f);
    auto smooth = [](float x) {
        x = std::clamp(x, 0.f, 1.f);
        return x * x * (3.f - 2.f * x);
    };
    if (t < rampIn) return 1.f + (low - 1.f) * smooth(t / rampIn);
    t -= rampIn;
    if (t < hold) return low;
    t -= hold;
    if (t < rampOut) return low + (1.f - low) * smooth(t / rampOut);
    return 1.f;
}

void SlowMotion::play() {
    const float now = world().time().timeScale;
    // A paused game (or one under an ad) is not slowed behind the player's back; a moment
    // already playing just goes on.
    if (playing_ || now <= 0.f) return;
    if (std::abs(now - 1.f) > 1e-4f) return;  // someone else holds the clock
    playing_ = true;
    elapsed_ = 0;
    set_ = now;
}

void SlowMotion::update() {
    if (!playing_) return;
    const float now = world().time().timeScale;
    if (std::abs(now - set_) > 1e-4f) {
        if (now <= 0.f) return;  // paused or under an ad: wait for the clock to come back
        playing_ = false;        // someone else set the speed: theirs wins
        return;
    }
    elapsed_ += world().time().unscaledDeltaTime;
    if (elapsed_ >= totalTime()) {
        release();
        return;
    }
    set_ = scaleAt(elapsed_);
    world().setTimeScale(set_);
}

void SlowMotion::release() {
    if (!playing_) return;
    playing_ = false;
    if (std::abs(world().time().timeScale - set_) <= 1e-4f) world().setTimeScale(1.f);
    set_ = 1.f;
}

void SlowMotion::onDisable() { release(); }

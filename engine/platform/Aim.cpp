#include "engine/platform/Aim.h"

#include <algorithm>

#include "engine/platform/Input.h"

namespace engine {

Aim::Aim(World& world) : world_(world) {
    std::weak_ptr<bool> alive = alive_;
    world.addStageHandler(Stage::Input, stageOrder::kAimKeys, [this, alive] {
        if (!alive.expired()) onKeys();
    });
}

vec2 Aim::windowPosition() const {
    const Input& in = world_.service<Input>();
    return {at_.x * float(in.screenWidth()), at_.y * float(in.screenHeight())};
}

void Aim::move(vec2 deltaPx) {
    const Input& in = world_.service<Input>();
    at_.x = std::clamp(at_.x + deltaPx.x / float(in.screenWidth()), 0.f, 1.f);
    at_.y = std::clamp(at_.y + deltaPx.y / float(in.screenHeight()), 0.f, 1.f);
    shown_ = true;
}

void Aim::centre() { at_ = {0.5f, 0.5f}; }

void Aim::throwAtReticle() {
    shown_ = true;
    world_.service<Input>().tap(windowPosition());
}

void Aim::onKeys() {
    Input& in = world_.service<Input>();
    // A pointer that moves is aimed by hand; our own taps land where the reticle is, so they
    // never move it.
    if (in.pointerDelta() != vec2(0.f)) shown_ = false;
    if (in.keyDown("Space") || in.keyDown("Return") || in.keyDown("Keypad Enter")) throwAtReticle();
}

}  // namespace engine

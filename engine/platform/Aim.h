#pragma once
// Aim: the reticle that a gamepad's stick moves and the keyboard throws at, as a world
// service. It lives at the middle of the screen until a stick moves it; Space, Enter and the
// gamepad's A throw by tapping engine::Input at the reticle, so a throw takes exactly the
// path of a finger. The reticle shows while the stick or those keys are in use and hides as
// soon as the mouse or a finger moves the pointer.
//
// Stage::Input, stageOrder::kAimKeys (after Input applied the frame's events): the throw keys. A tap
// fed then is applied at the next frame's Input stage.
#include "engine/core/Math.h"
#include "engine/core/World.h"

namespace engine {

class Aim : public Service {
public:
    explicit Aim(World& world);

    // Window pixels, top-left origin (like Input's pointer).
    vec2 windowPosition() const;
    // Moves the reticle by window pixels, kept on screen, and shows it.
    void move(vec2 deltaPx);
    void centre();
    bool shown() const { return shown_; }
    void show() { shown_ = true; }
    // A tap at the reticle (through Input); shows the reticle.
    void throwAtReticle();

private:
    void onKeys();
    World& world_;
    vec2 at_{0.5f, 0.5f};  // share of the screen, so a resize keeps the reticle in place
    bool shown_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace engine

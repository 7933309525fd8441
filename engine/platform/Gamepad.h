#pragma once
// Gamepad: game controllers through SDL's GameController layer (SDL's built-in mapping
// database, plus SDL_GAMECONTROLLERCONFIG), as a world service. open() starts it; pads are
// found as they are plugged in and forgotten as they go. Every pad drives the same controls:
//
//   left stick  moves the Aim reticle (reticleSpeed screen heights a second at full tilt)
//   A (south)   presses the focused control when `activate` takes it, else throws at the reticle
//   B (east)    `back`: backs out of a popup
//   Start       `pause`
//   d-pad       `navigate` with the direction (x right, y up): focus moves between controls
//
// The hooks are what the layers above give it (the UI's focus, the game's back and pause).
// With no `back` or `pause` given, B and Start press Escape through Input, the keyboard's
// own way back. While a pad that can rumble is connected, it is the Vibrator's motor.
//
// Stage::Input, stageOrder::kGamepadPoll: before Input applies the frame's events, so a throw fed here is
// seen by the game in this same frame.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/World.h"

namespace engine {

class Gamepad : public Service {
public:
    explicit Gamepad(World& world);
    ~Gamepad() override;

    // Starts SDL's game controller subsystem; false (with a log line) when it cannot start.
    bool open();
    void close();
    bool isOpen() const { return open_; }
    int padCount() const;
    bool canRumble() const;

    std::function<bool(glm::ivec2)> navigate;  // true when a control has focus afterwards
    std::function<bool()> activate;            // true when a focused control took the press
    std::function<void()> leaveFocus;          // the stick aims again
    std::function<void()> back;
    std::function<void()> pause;

    float reticleSpeed = 1.2f;
    float deadZone = 0.2f;  // share of the stick's travel that reads as rest

    // Plays a vibrator pattern ([wait, buzz, wait, buzz, ...] in milliseconds) on every pad.
    void rumble(const std::vector<int64_t>& pattern);

private:
    void poll();
    void refreshPads();
    void pressEscape();
    void playRumble();

    struct Pad;
    World& world_;
    bool open_ = false;
    std::vector<std::unique_ptr<Pad>> pads_;
    uint32_t held_ = 0;  // buttons held last frame, one bit per SDL button
    struct Buzz {
        double start, end;  // real time
    };
    std::vector<Buzz> buzzes_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace engine

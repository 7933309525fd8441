/*
 * Turns game controllers into aiming, focus moves, button actions and vibration. Each poll updates
 * SDL, brings the list of open pads in line with what is plugged in, starts the buzzes that are
 * due, then merges the sticks and buttons into one state. Buttons act on the change from the
 * previous poll's mask, while the stick acts for as long as it is tilted. Vibration comes the
 * other way: the Vibrator calls in with a pattern, which is queued as timed buzzes.
 */
#include "engine/platform/Gamepad.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/platform/Aim.h"
#include "engine/platform/Input.h"
#include "engine/platform/Vibrator.h"

namespace engine {

struct Gamepad::Pad {
    SDL_GameController* controller = nullptr;
    SDL_JoystickID id = -1;
    bool rumble = false;
    // The null check covers a pad whose open failed: refreshPads() drops it with no controller to
    // close.
    ~Pad() {
        if (controller) SDL_GameControllerClose(controller);
    }
};

// The handler holds a bare `this`, so it first checks a weak reference to alive_, which expires
// with this object.
Gamepad::Gamepad(World& world) : world_(world) {
    std::weak_ptr<bool> alive = alive_;
    world.addStageHandler(Stage::Input, stageOrder::kGamepadPoll, [this, alive] {
        if (!alive.expired()) poll();
    });
}

Gamepad::~Gamepad() { close(); }

bool Gamepad::open() {
    if (open_) return true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        log::warn("gamepad: SDL game controllers do not start ({}); playing without a pad", SDL_GetError());
        return false;
    }
    // The state is read each frame; events would only pile up where no window drains them.
    SDL_GameControllerEventState(SDL_IGNORE);
    SDL_JoystickEventState(SDL_IGNORE);
    open_ = true;
    refreshPads();
    return true;
}

// The motor is unset first because its callback holds `this`. The pads go before the subsystem
// quits, since their destructors still call SDL.
void Gamepad::close() {
    if (!open_) return;
    if (auto* v = world_.findService<Vibrator>()) v->setMotor(nullptr);
    pads_.clear();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    open_ = false;
    held_ = 0;
}

int Gamepad::padCount() const { return int(pads_.size()); }

bool Gamepad::canRumble() const {
    return std::any_of(pads_.begin(), pads_.end(), [](const auto& p) { return p->rumble; });
}

void Gamepad::refreshPads() {
    std::erase_if(pads_, [](const std::unique_ptr<Pad>& p) {
        if (SDL_GameControllerGetAttached(p->controller)) return false;
        log::info("gamepad: {} left", p->id);
        return true;
    });
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        // Device indexes shift as pads come and go; the instance id lasts as long as the
        // connection, so it tells which pads are already open.
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
        if (std::any_of(pads_.begin(), pads_.end(), [id](const auto& p) { return p->id == id; })) continue;
        auto pad = std::make_unique<Pad>();
        pad->controller = SDL_GameControllerOpen(i);
        if (!pad->controller) {
            log::warn("gamepad: {} cannot be opened ({})", SDL_GameControllerNameForIndex(i), SDL_GetError());
            continue;
        }
        pad->id = id;
        pad->rumble = SDL_GameControllerHasRumble(pad->controller);
        const char* name = SDL_GameControllerName(pad->controller);
        log::info("gamepad: {} connected{}", name ? name : "a pad", pad->rumble ? ", with rumble" : "");
        pads_.push_back(std::move(pad));
    }
    Vibrator& vibrator = world_.service<Vibrator>();
    if (canRumble())
        vibrator.setMotor([this](const std::vector<int64_t>& pattern) { rumble(pattern); });
    else
        vibrator.setMotor(nullptr);
}

// Odd entries longer than zero are queued as buzzes, and negative entries count as zero. Asked at
// time 10, {0, 200, 100, 300} gives buzzes from 10 to 10.2 and from 10.3 to 10.6. An empty pattern
// just stops the motors and empties the queue, which is what Vibrator::cancel() relies on.
void Gamepad::rumble(const std::vector<int64_t>& pattern) {
    // The pattern becomes absolute times; playRumble() switches the motors as they come.
    double t = world_.time().unscaledTime;
    buzzes_.clear();
    for (auto& p : pads_)
        if (p->rumble) SDL_GameControllerRumble(p->controller, 0, 0, 0);
    for (size_t i = 0; i < pattern.size(); ++i) {
        const double ms = double(std::max<int64_t>(pattern[i], 0)) / 1000.0;
        if (i % 2 == 1 && ms > 0) buzzes_.push_back({t, t + ms});
        t += ms;
    }
    playRumble();
}

void Gamepad::playRumble() {
    // Frames come every 16 ms or so, and a buzz may be shorter than that: each one plays for
    // its own length from the first frame at or after its start, a little late but never lost.
    const double now = world_.time().unscaledTime;
    while (!buzzes_.empty() && buzzes_.front().start <= now) {
        const Buzz b = buzzes_.front();
        buzzes_.erase(buzzes_.begin());
        // SDL stops the motors itself once this time runs out, so nothing here watches b.end.
        const auto ms = Uint32(std::max<long>(1, std::lround((b.end - b.start) * 1000.0)));
        // A buzz that follows one still running starts afresh (SDL would only stretch the old).
        for (auto& p : pads_)
            if (p->rumble) {
                SDL_GameControllerRumble(p->controller, 0, 0, 0);
                SDL_GameControllerRumble(p->controller, 0xC000, 0xC000, ms);
            }
    }
}

// Input holds the release back to the next frame, so the game still sees a full press.
void Gamepad::pressEscape() {
    Input& in = world_.service<Input>();
    in.feedKeyDown("Escape");
    in.feedKeyUp("Escape");
}

void Gamepad::poll() {
    if (!open_) return;
    SDL_GameControllerUpdate();
    refreshPads();
    playRumble();
    if (pads_.empty()) {
        held_ = 0;
        return;
    }

    // Every pad plays: their sticks add up and their buttons merge.
    vec2 stick{0.f};
    uint32_t held = 0;
    for (auto& p : pads_) {
        stick.x += float(SDL_GameControllerGetAxis(p->controller, SDL_CONTROLLER_AXIS_LEFTX)) / 32767.f;
        stick.y += float(SDL_GameControllerGetAxis(p->controller, SDL_CONTROLLER_AXIS_LEFTY)) / 32767.f;
        for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX && b < 32; ++b)
            if (SDL_GameControllerGetButton(p->controller, SDL_GameControllerButton(b))) held |= 1u << b;
    }
    // A bit is set only on the frame its button goes down: held 0b110 after 0b010 gives 0b100.
    const uint32_t pressed = held & ~held_;
    held_ = held;
    auto went = [pressed](SDL_GameControllerButton b) { return (pressed & (1u << b)) != 0; };

    // A radial dead zone, rescaled so the reticle starts moving slowly at its edge.
    const float tilt = std::min(glm::length(stick), 1.f);
    if (tilt > deadZone) {
        const vec2 dir = stick / glm::length(stick);
        // With the default dead zone of 0.2, a tilt of 0.6 gives 0.4 / 0.8 = 0.5. At the default
        // speed and a screen height of 960, a frame of 1/60 s then moves the reticle 0.5 * 1.2 *
        // 960 / 60 = 9.6 pixels.
        const float amount = (tilt - deadZone) / (1.f - deadZone);
        const float px =
            amount * reticleSpeed * float(world_.service<Input>().screenHeight()) * world_.time().unscaledDeltaTime;
        if (leaveFocus) leaveFocus();
        world_.service<Aim>().move(dir * px);
    }

    const struct {
        SDL_GameControllerButton button;
        glm::ivec2 dir;
    } dpad[] = {{SDL_CONTROLLER_BUTTON_DPAD_UP, {0, 1}},
                {SDL_CONTROLLER_BUTTON_DPAD_DOWN, {0, -1}},
                {SDL_CONTROLLER_BUTTON_DPAD_LEFT, {-1, 0}},
                {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, {1, 0}}};
    for (const auto& d : dpad)
        if (went(d.button) && navigate) navigate(d.dir);

    if (went(SDL_CONTROLLER_BUTTON_A) && !(activate && activate())) world_.service<Aim>().throwAtReticle();
    if (went(SDL_CONTROLLER_BUTTON_B)) back ? back() : pressEscape();
    if (went(SDL_CONTROLLER_BUTTON_START)) pause ? pause() : pressEscape();
}

}  // namespace engine

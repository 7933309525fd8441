#pragma once
// Input: the primary pointer (mouse or first finger) and the keyboard, as state per frame.
// The window feeds it from SDL events; tests and autoplay feed it the same way, so a tap from
// a test takes exactly the path of a real finger.
//
// Coordinates are window pixels with (0, 0) at the top left; `screenPosition()` gives the
// bottom-left origin that cameras and UI use (y up).
//
// Events fed during a frame are applied together at Stage::Input (order stageOrder::kInputApply, before
// the UI routes the pointer). Each frame applies at most one press or release of the pointer
// (and of each key): a tap whose press and release arrive within one frame shows as
// pointerDown() (and pointerHeld()) this frame and pointerUp() the next, so game code that
// polls pointerDown() in update never misses it and the UI sees a real press and release.
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/World.h"

namespace engine {

class Input : public Service {
public:
    explicit Input(World& world);

    // ---- fed by the window (or a test), any time during a frame; applied at Stage::Input
    void feedPointerDown(vec2 windowPx);
    void feedPointerMove(vec2 windowPx);
    void feedPointerUp(vec2 windowPx);
    void feedKeyDown(const std::string& key);  // SDL key names: "Space", "R", "Escape", "F11"
    void feedKeyUp(const std::string& key);
    // A file dropped on the window; readable through droppedFiles() for the frame it lands in.
    void feedDrop(const std::string& path);
    // A zoom gesture (mouse wheel or pinch) as a factor: > 1 grows, < 1 shrinks; readable
    // through zoom() for the frame it lands in.
    void feedZoom(float factor);
    void setScreenSize(int width, int height);  // pixels of the drawable
    // A press and a release at one spot (tests and autoplay): down this frame, up the next.
    void tap(vec2 windowPx);

    // ---- read by the game during the frame
    bool pointerDown() const { return down_; }  // went down this frame
    bool pointerHeld() const { return held_; }
    bool pointerUp() const { return up_; }                                     // went up this frame
    vec2 pointerPosition() const { return pos_; }                              // window pixels, y down
    vec2 screenPosition() const { return {pos_.x, float(height_) - pos_.y}; }  // y up
    vec2 pointerDelta() const { return delta_; }                               // window pixels since last frame
    bool keyDown(const std::string& key) const { return keysDown_.count(key) != 0; }
    bool keyHeld(const std::string& key) const { return keysHeld_.count(key) != 0; }
    // Every key press fed since the last frame, in the order pressed, repeats included (typing).
    const std::vector<std::string>& keysDownInOrder() const { return keysDownInOrder_; }
    // Files dropped on the window this frame, in the order they came.
    const std::vector<std::string>& droppedFiles() const { return dropped_; }
    float zoom() const { return zoom_; }  // product of this frame's zoom gestures; 1 for none
    int screenWidth() const { return width_; }
    int screenHeight() const { return height_; }
    // Real seconds since the last pointer or key activity (idle interstitials read this).
    float secondsSinceActivity() const;

    // A consumer (the UI) marks the pointer-down of this frame as taken, e.g. by a button.
    // It stays set for that press, up to and including the frame of its release.
    void setPointerOverUi(bool over) { overUi_ = over; }
    bool pointerOverUi() const { return overUi_; }

private:
    void applyFrame();
    struct Pending {
        enum Kind { Down, Move, Up, KeyDown, KeyUp } kind;
        vec2 pos;
        std::string key;
    };
    std::vector<Pending> pending_;
    std::vector<std::string> pendingDrops_, dropped_;
    float pendingZoom_ = 1.f, zoom_ = 1.f;
    bool down_ = false, held_ = false, up_ = false, overUi_ = false;
    vec2 pos_{0.f}, lastPos_{0.f}, delta_{0.f};
    int width_ = 540, height_ = 960;
    double lastActivity_ = 0;
    World& world_;
    std::unordered_set<std::string> keysDown_, keysHeld_;
    std::vector<std::string> keysDownInOrder_, typed_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace engine

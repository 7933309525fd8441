#include "engine/platform/Input.h"

#include <algorithm>
#include <cmath>

namespace engine {

Input::Input(World& world) : world_(world) {
    // The handler only reaches this object while it is the world's Input: a test that swaps
    // in a fresh Input must not leave the old one's handler applying frames into freed memory.
    std::weak_ptr<bool> alive = alive_;
    world.addStageHandler(Stage::Input, stageOrder::kInputApply, [this, alive] {
        if (!alive.expired()) applyFrame();
    });
}

void Input::feedPointerDown(vec2 windowPx) { pending_.push_back({Pending::Down, windowPx, {}}); }
void Input::feedPointerMove(vec2 windowPx) { pending_.push_back({Pending::Move, windowPx, {}}); }
void Input::feedPointerUp(vec2 windowPx) { pending_.push_back({Pending::Up, windowPx, {}}); }
void Input::feedKeyDown(const std::string& key) {
    pending_.push_back({Pending::KeyDown, {}, key});
    typed_.push_back(key);
}
void Input::feedKeyUp(const std::string& key) { pending_.push_back({Pending::KeyUp, {}, key}); }

void Input::feedDrop(const std::string& path) { pendingDrops_.push_back(path); }
void Input::feedZoom(float factor) {
    if (factor > 0.f && std::isfinite(factor)) pendingZoom_ *= factor;
}

void Input::setScreenSize(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
}

float Input::secondsSinceActivity() const { return static_cast<float>(world_.time().unscaledTime - lastActivity_); }

void Input::tap(vec2 windowPx) {
    feedPointerDown(windowPx);
    feedPointerUp(windowPx);
}

void Input::applyFrame() {
    // A press belongs to the UI only for as long as it lasts: once the pointer is up (and the
    // frame that reported the release is over) the next press starts undecided.
    if (!held_) overUi_ = false;
    down_ = up_ = false;
    keysDown_.clear();
    // Typing reads every press since the last frame in arrival order, repeats included, even
    // where the per-key rule spreads them over frames ("cool", not "col" and a late "o").
    keysDownInOrder_ = std::move(typed_);
    typed_.clear();
    dropped_ = std::move(pendingDrops_);
    pendingDrops_.clear();
    if (!dropped_.empty()) lastActivity_ = world_.time().unscaledTime;
    zoom_ = pendingZoom_;
    pendingZoom_ = 1.f;
    if (zoom_ != 1.f) lastActivity_ = world_.time().unscaledTime;

    const vec2 frameStart = pos_;
    vec2 baseline = frameStart;  // where this frame's delta is measured from
    bool pointerEdge = false;    // at most one press or release per frame
    std::unordered_set<std::string> keyEdges;
    std::vector<Pending> later;
    bool pointerBlocked = false;

    for (Pending& e : pending_) {
        const bool pointerEvent = e.kind == Pending::Down || e.kind == Pending::Move || e.kind == Pending::Up;
        if (pointerEvent) {
            // Once a pointer event waits for the next frame, every later one waits behind it so
            // the order of presses, moves and releases is never shuffled.
            const bool edge = e.kind != Pending::Move;
            if (pointerBlocked || (edge && pointerEdge)) {
                pointerBlocked = true;
                later.push_back(std::move(e));
                continue;
            }
            lastActivity_ = world_.time().unscaledTime;
            switch (e.kind) {
                case Pending::Down:
                    if (held_) break;  // a second finger or a lost release: the press already holds
                    pointerEdge = true;
                    down_ = held_ = true;
                    overUi_ = false;
                    pos_ = e.pos;
                    // A finger lands where it lands: the jump from the last known spot is no motion.
                    baseline = e.pos;
                    break;
                case Pending::Move:
                    pos_ = e.pos;
                    break;
                case Pending::Up:
                    if (!held_) break;
                    pointerEdge = true;
                    up_ = true;
                    held_ = false;
                    pos_ = e.pos;
                    break;
                default:
                    break;
            }
            continue;
        }
        // Keys follow the same rule per key: a press and release of one key inside a frame
        // shows as down this frame and up the next.
        if (keyEdges.count(e.key)) {
            later.push_back(std::move(e));
            continue;
        }
        lastActivity_ = world_.time().unscaledTime;
        if (e.kind == Pending::KeyDown) {
            if (!keysHeld_.count(e.key)) {
                keysDown_.insert(e.key);
                keysHeld_.insert(e.key);
                keyEdges.insert(e.key);
            }
        } else if (keysHeld_.erase(e.key)) {
            keyEdges.insert(e.key);
        }
    }
    pending_ = std::move(later);

    lastPos_ = frameStart;
    delta_ = pos_ - baseline;
}

}  // namespace engine

#pragma once
// The fluent face of the tween engine:
//
//   Tween::move(node, target, 0.5f).ease(Ease::OutBack).delay(0.2f).onComplete([] { ... });
//   TweenHandle h = Tween::value(&node, 0.f, 1.f, 2.f).onUpdate([](float v) { ... });
//   h.kill();
//   Tween::cancel(node);  // this node's tweens and its children's
//
// A tween takes its start value when it starts (after its delay), so a tween that waits picks
// up wherever the node is by then. Settings are read when the tween runs, so chaining them right
// after the factory call is always in time. Handles are weak: using one after its tween ended
// does nothing. Tweens run on World::current().
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenSystem.h"

namespace engine {

class Node;

// "None", "Restart", "PingPong" (content also says "Loop" for Restart).
const char* loopTypeName(LoopType type);
std::optional<LoopType> loopTypeFromName(std::string_view name);

class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(uint64_t id) : id_(id) {}

    TweenHandle& ease(Ease e);
    TweenHandle& delay(float seconds);
    // Restart or PingPong, `count` legs of the full duration each (-1: forever).
    TweenHandle& loop(LoopType type, int count = -1);
    // Real time instead of game time: runs on while the time scale is 0.
    TweenHandle& realTime(bool on = true);
    TweenHandle& onStart(std::function<void()> action);
    TweenHandle& onUpdate(std::function<void(float)> action);
    TweenHandle& onComplete(std::function<void()> action);

    void kill();
    bool active() const;
    uint64_t id() const { return id_; }
    explicit operator bool() const { return active(); }

private:
    TweenState* state() const;
    uint64_t id_ = 0;
};

class Tween {
public:
    static TweenHandle move(Node& node, const vec3& worldTarget, float duration);
    static TweenHandle moveLocal(Node& node, const vec3& localTarget, float duration);
    static TweenHandle rotate(Node& node, const quat& worldTarget, float duration);
    static TweenHandle rotate(Node& node, const vec3& worldEulerDegrees, float duration);
    static TweenHandle rotateLocal(Node& node, const quat& localTarget, float duration);
    static TweenHandle rotateLocal(Node& node, const vec3& localEulerDegrees, float duration);
    static TweenHandle scale(Node& node, const vec3& localTarget, float duration);
    // Random jitter of up to `amount` on each axis that dies down over the duration; the node
    // is put back where it was when the shake ends (not when it is cancelled).
    static TweenHandle shakePosition(Node& node, const vec3& amount, float duration);
    static TweenHandle shakeRotation(Node& node, const vec3& amountDegrees, float duration);
    static TweenHandle shakeScale(Node& node, const vec3& amount, float duration);
    // Turns the node about the vertical axis only until it faces `worldPoint`.
    static TweenHandle turnToward(Node& node, const vec3& worldPoint, float duration);
    // A number from `from` to `to`, handed to onUpdate each frame. `owner` (may be null) ties
    // the tween's life to a node so it can be cancelled with it.
    static TweenHandle value(Node* owner, float from, float to, float duration);

    static void cancel(const Node& node, bool includeChildren = true);
    static bool isTweening(const Node& node);
};

}  // namespace engine

#pragma once
// TweenSystem: runs every tween of a world once per frame, in Stage::Tween.
//
// A tween belongs to a node (value tweens may have none). Its clock starts in the first tween
// stage after it was created, at 0, so a tween made during `update` shows its start value in
// that same frame; each later frame adds the frame's game time (or real time). A tween whose
// node has been destroyed ends quietly: no step, no completion callback.
//
// Make tweens through the fluent API in engine/tween/Tween.h; this header is for the system
// itself and for code that needs to count or cancel tweens.
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/tween/Ease.h"

namespace engine {

class Node;

enum class LoopType { None, Restart, PingPong };

enum class TweenKind {
    Move,
    MoveLocal,
    Rotate,
    RotateLocal,
    Scale,
    ShakePosition,
    ShakeRotation,
    ShakeScale,
    TurnToward,
    Value
};

struct TweenState {
    uint64_t id = 0;
    TweenKind kind = TweenKind::Value;
    Ref<Node> node;
    bool hasNode = false;  // a value tween may have no node; the others end when theirs is gone
    vec3 to{0.f};          // target position / scale / Euler degrees / shake amount / look point
    quat toRotation{1, 0, 0, 0};
    float valueFrom = 0, valueTo = 1;
    float duration = 0, delay = 0;
    Ease ease = Ease::Linear;
    LoopType loop = LoopType::None;
    int loopCount = 1;  // legs to play; -1 plays forever
    bool realTime = false;
    std::function<void()> onStart;
    std::function<void(float)> onUpdate;  // the tweened value (value tweens) or eased fraction
    std::function<void()> onComplete;

    // Run-time state.
    bool alive = true;
    bool fresh = true;
    bool started = false;
    double elapsed = 0;  // since creation, delay included
    vec3 startVec{0.f};
    quat startRotation{1, 0, 0, 0};
    quat endRotation{1, 0, 0, 0};
};

class TweenSystem final : public Service {
public:
    explicit TweenSystem(World& world);
    ~TweenSystem() override;

    // Adds a tween and returns its id (never 0).
    uint64_t add(TweenState state);
    // The tween with this id while it is running; null once it ended or was cancelled.
    TweenState* find(uint64_t id);
    void kill(uint64_t id);
    // Cancels every tween on `node` and, with includeChildren, on every node below it.
    // Cancelled tweens call nothing and leave their property where it is.
    void cancel(const Node& node, bool includeChildren = true);
    void cancelAll();
    // Running tweens on this node (and below it, with includeChildren).
    int count(const Node& node, bool includeChildren = false) const;
    int count() const;

    // One frame of tweens; World runs it in Stage::Tween.
    void update();

private:
    void step(TweenState& t, float dt);
    void startTween(TweenState& t, Node* node);
    void apply(TweenState& t, Node* node, float f);
    void finish(TweenState& t, Node* node, float f);

    World& world_;
    StageHandlerId handler_;
    std::vector<std::unique_ptr<TweenState>> running_;
    std::vector<std::unique_ptr<TweenState>> added_;  // made during update; join next frame
    bool updating_ = false;
    std::minstd_rand shakeRandom_{20240611u};  // own generator: shakes never disturb game draws
};

}  // namespace engine

#include "engine/tween/TweenSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Node.h"

namespace engine {
namespace {

uint64_t nextTweenId() {
    // One counter for the whole process, so a handle from an earlier world never finds a
    // tween of a later one.
    static uint64_t next = 0;
    return ++next;
}

bool isShake(TweenKind k) {
    return k == TweenKind::ShakePosition || k == TweenKind::ShakeRotation || k == TweenKind::ShakeScale;
}

bool belongsTo(const TweenState& t, const Node& node, bool includeChildren) {
    Node* n = t.node.get();
    if (!n) return false;
    return n == &node || (includeChildren && n->isChildOf(&node));
}

}  // namespace

TweenSystem::TweenSystem(World& world) : world_(world) {
    handler_ = world_.addStageHandler(Stage::Tween, stageOrder::kTweens, [this] { update(); });
}

TweenSystem::~TweenSystem() { world_.removeStageHandler(handler_); }

uint64_t TweenSystem::add(TweenState state) {
    state.id = nextTweenId();
    state.alive = true;
    state.fresh = true;
    state.started = false;
    state.elapsed = 0;
    if (state.loop == LoopType::None)
        state.loopCount = 1;
    else if (state.loopCount == 0 || state.loopCount < -1)
        state.loopCount = 1;
    uint64_t id = state.id;
    auto owned = std::make_unique<TweenState>(std::move(state));
    (updating_ ? added_ : running_).push_back(std::move(owned));
    return id;
}

TweenState* TweenSystem::find(uint64_t id) {
    if (id == 0) return nullptr;
    for (auto* list : {&running_, &added_})
        for (auto& t : *list)
            if (t->id == id) return t->alive ? t.get() : nullptr;
    return nullptr;
}

void TweenSystem::kill(uint64_t id) {
    if (TweenState* t = find(id)) t->alive = false;
}

void TweenSystem::cancel(const Node& node, bool includeChildren) {
    for (auto* list : {&running_, &added_})
        for (auto& t : *list)
            if (t->alive && belongsTo(*t, node, includeChildren)) t->alive = false;
}

void TweenSystem::cancelAll() {
    for (auto* list : {&running_, &added_})
        for (auto& t : *list) t->alive = false;
}

int TweenSystem::count(const Node& node, bool includeChildren) const {
    int n = 0;
    for (auto* list : {&running_, &added_})
        for (auto& t : *list)
            if (t->alive && belongsTo(*t, node, includeChildren)) ++n;
    return n;
}

int TweenSystem::count() const {
    int n = 0;
    for (auto* list : {&running_, &added_})
        for (auto& t : *list) n += t->alive ? 1 : 0;
    return n;
}

void TweenSystem::update() {
    updating_ = true;
    const Time& time = world_.time();
    // Index loop: callbacks may kill or cancel tweens (they only flip `alive`), and tweens they
    // create go to added_, so running_ never reallocates under us.
    for (size_t i = 0; i < running_.size(); ++i) {
        TweenState& t = *running_[i];
        if (!t.alive) continue;
        step(t, t.realTime ? time.unscaledDeltaTime : time.deltaTime);
    }
    updating_ = false;
    std::erase_if(running_, [](const std::unique_ptr<TweenState>& t) { return !t->alive; });
    for (auto& t : added_) running_.push_back(std::move(t));
    added_.clear();
}

void TweenSystem::step(TweenState& t, float dt) {
    Node* node = t.node.get();
    if (t.hasNode && !node) {
        t.alive = false;  // its node is gone: end without a word
        return;
    }
    if (t.fresh)
        t.fresh = false;
    else
        t.elapsed += dt;
    if (t.elapsed < t.delay) return;

    if (!t.started) {
        t.started = true;
        startTween(t, node);
        if (t.onStart) t.onStart();
        if (!t.alive) return;  // the start callback may cancel its own tween
    }

    const double run = t.elapsed - t.delay;
    const double legs = t.duration > 0 ? run / t.duration : INFINITY;
    if (t.loopCount >= 0 && legs >= t.loopCount) {
        // Last leg done: a ping-pong with an even number of legs ends where it began.
        bool backward = t.loop == LoopType::PingPong && t.loopCount % 2 == 0;
        finish(t, node, backward ? 0.f : 1.f);
        return;
    }
    const double leg = std::floor(legs);
    float legT = static_cast<float>(legs - leg);
    bool backward = t.loop == LoopType::PingPong && static_cast<int64_t>(leg) % 2 == 1;
    float f = evaluateEase(t.ease, backward ? 1 - legT : legT);
    apply(t, node, f);
}

void TweenSystem::startTween(TweenState& t, Node* node) {
    if (!node) return;
    switch (t.kind) {
        case TweenKind::Move:
        case TweenKind::ShakePosition:
            t.startVec = t.kind == TweenKind::Move ? node->position() : node->localPosition();
            break;
        case TweenKind::MoveLocal:
            t.startVec = node->localPosition();
            break;
        case TweenKind::Scale:
        case TweenKind::ShakeScale:
            t.startVec = node->localScale();
            break;
        case TweenKind::Rotate:
            t.startRotation = node->rotation();
            t.endRotation = t.toRotation;
            break;
        case TweenKind::RotateLocal:
        case TweenKind::ShakeRotation:
            t.startRotation = node->localRotation();
            t.endRotation = t.toRotation;
            break;
        case TweenKind::TurnToward: {
            t.startRotation = node->rotation();
            t.endRotation = t.startRotation;
            vec3 want = t.to - node->position();
            vec3 fwd = node->forward();
            want.y = 0;
            fwd.y = 0;
            if (glm::length(want) < 1e-6f || glm::length(fwd) < 1e-6f) break;
            want = glm::normalize(want);
            fwd = glm::normalize(fwd);
            // Signed yaw from where it looks to where it should look (+Z toward +X is positive).
            float yaw = std::atan2(fwd.z * want.x - fwd.x * want.z, glm::dot(fwd, want));
            t.endRotation = glm::angleAxis(yaw, vec3(0, 1, 0)) * t.startRotation;
            break;
        }
        case TweenKind::Value:
            break;
    }
}

void TweenSystem::apply(TweenState& t, Node* node, float f) {
    if (node) {
        switch (t.kind) {
            case TweenKind::Move:
                node->setPosition(glm::mix(t.startVec, t.to, f));
                break;
            case TweenKind::MoveLocal:
                node->setLocalPosition(glm::mix(t.startVec, t.to, f));
                break;
            case TweenKind::Scale:
                node->setLocalScale(glm::mix(t.startVec, t.to, f));
                break;
            case TweenKind::Rotate:
            case TweenKind::TurnToward:
                node->setRotation(glm::slerp(t.startRotation, t.endRotation, f));
                break;
            case TweenKind::RotateLocal:
                node->setLocalRotation(glm::slerp(t.startRotation, t.endRotation, f));
                break;
            case TweenKind::ShakePosition:
            case TweenKind::ShakeRotation:
            case TweenKind::ShakeScale: {
                std::uniform_real_distribution<float> d(-1.f, 1.f);
                vec3 offset = t.to * vec3(d(shakeRandom_), d(shakeRandom_), d(shakeRandom_)) * (1.f - f);
                if (t.kind == TweenKind::ShakePosition)
                    node->setLocalPosition(t.startVec + offset);
                else if (t.kind == TweenKind::ShakeScale)
                    node->setLocalScale(t.startVec + offset);
                else
                    node->setLocalRotation(t.startRotation * eulerToQuat(offset));
                break;
            }
            case TweenKind::Value:
                break;
        }
    }
    if (t.onUpdate) t.onUpdate(t.kind == TweenKind::Value ? lerp(t.valueFrom, t.valueTo, f) : f);
}

void TweenSystem::finish(TweenState& t, Node* node, float f) {
    if (isShake(t.kind) && node) {
        // A finished shake leaves the node exactly where it started.
        if (t.kind == TweenKind::ShakePosition)
            node->setLocalPosition(t.startVec);
        else if (t.kind == TweenKind::ShakeScale)
            node->setLocalScale(t.startVec);
        else
            node->setLocalRotation(t.startRotation);
        if (t.onUpdate) t.onUpdate(f);
    } else {
        apply(t, node, f);
    }
    if (!t.alive) return;  // the last step's callback cancelled it
    t.alive = false;
    if (t.onComplete) t.onComplete();
}

}  // namespace engine

#include "engine/tween/Tween.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"

namespace engine {
namespace {

TweenSystem* systemOrNull() {
    World* w = World::currentOrNull();
    return w ? w->findService<TweenSystem>() : nullptr;
}

TweenHandle make(Node* node, TweenKind kind, float duration, const vec3& to = vec3(0.f),
                 const quat& rot = quat(1, 0, 0, 0)) {
    World* w = World::currentOrNull();
    if (!w) {
        log::error("tween: no world is running; the tween is dropped");
        return {};
    }
    TweenState s;
    s.kind = kind;
    s.node = node;
    s.hasNode = node != nullptr;
    s.duration = duration < 0 ? 0 : duration;
    s.to = to;
    s.toRotation = rot;
    return TweenHandle(w->service<TweenSystem>().add(std::move(s)));
}

}  // namespace

const char* loopTypeName(LoopType type) {
    switch (type) {
        case LoopType::Restart:
            return "Restart";
        case LoopType::PingPong:
            return "PingPong";
        case LoopType::None:
            break;
    }
    return "None";
}

std::optional<LoopType> loopTypeFromName(std::string_view name) {
    if (name == "None") return LoopType::None;
    if (name == "Restart" || name == "Loop") return LoopType::Restart;
    if (name == "PingPong") return LoopType::PingPong;
    return std::nullopt;
}

TweenState* TweenHandle::state() const {
    TweenSystem* s = systemOrNull();
    return s ? s->find(id_) : nullptr;
}

TweenHandle& TweenHandle::ease(Ease e) {
    if (auto* s = state()) s->ease = e;
    return *this;
}

TweenHandle& TweenHandle::delay(float seconds) {
    if (auto* s = state()) s->delay = seconds < 0 ? 0 : seconds;
    return *this;
}

TweenHandle& TweenHandle::loop(LoopType type, int count) {
    if (auto* s = state()) {
        s->loop = type;
        s->loopCount = type == LoopType::None ? 1 : (count == -1 ? -1 : (count < 1 ? 1 : count));
    }
    return *this;
}

TweenHandle& TweenHandle::realTime(bool on) {
    if (auto* s = state()) s->realTime = on;
    return *this;
}

TweenHandle& TweenHandle::onStart(std::function<void()> action) {
    if (auto* s = state()) s->onStart = std::move(action);
    return *this;
}

TweenHandle& TweenHandle::onUpdate(std::function<void(float)> action) {
    if (auto* s = state()) s->onUpdate = std::move(action);
    return *this;
}

TweenHandle& TweenHandle::onComplete(std::function<void()> action) {
    if (auto* s = state()) s->onComplete = std::move(action);
    return *this;
}

void TweenHandle::kill() {
    if (auto* s = state()) s->alive = false;
    id_ = 0;
}

bool TweenHandle::active() const { return state() != nullptr; }

TweenHandle Tween::move(Node& node, const vec3& worldTarget, float duration) {
    return make(&node, TweenKind::Move, duration, worldTarget);
}
TweenHandle Tween::moveLocal(Node& node, const vec3& localTarget, float duration) {
    return make(&node, TweenKind::MoveLocal, duration, localTarget);
}
TweenHandle Tween::rotate(Node& node, const quat& worldTarget, float duration) {
    return make(&node, TweenKind::Rotate, duration, vec3(0.f), worldTarget);
}
TweenHandle Tween::rotate(Node& node, const vec3& worldEulerDegrees, float duration) {
    return rotate(node, eulerToQuat(worldEulerDegrees), duration);
}
TweenHandle Tween::rotateLocal(Node& node, const quat& localTarget, float duration) {
    return make(&node, TweenKind::RotateLocal, duration, vec3(0.f), localTarget);
}
TweenHandle Tween::rotateLocal(Node& node, const vec3& localEulerDegrees, float duration) {
    return rotateLocal(node, eulerToQuat(localEulerDegrees), duration);
}
TweenHandle Tween::scale(Node& node, const vec3& localTarget, float duration) {
    return make(&node, TweenKind::Scale, duration, localTarget);
}
TweenHandle Tween::shakePosition(Node& node, const vec3& amount, float duration) {
    return make(&node, TweenKind::ShakePosition, duration, amount);
}
TweenHandle Tween::shakeRotation(Node& node, const vec3& amountDegrees, float duration) {
    return make(&node, TweenKind::ShakeRotation, duration, amountDegrees);
}
TweenHandle Tween::shakeScale(Node& node, const vec3& amount, float duration) {
    return make(&node, TweenKind::ShakeScale, duration, amount);
}
TweenHandle Tween::turnToward(Node& node, const vec3& worldPoint, float duration) {
    return make(&node, TweenKind::TurnToward, duration, worldPoint);
}

TweenHandle Tween::value(Node* owner, float from, float to, float duration) {
    TweenHandle h = make(owner, TweenKind::Value, duration);
    if (TweenSystem* s = systemOrNull())
        if (TweenState* st = s->find(h.id())) {
            st->valueFrom = from;
            st->valueTo = to;
        }
    return h;
}

void Tween::cancel(const Node& node, bool includeChildren) {
    if (TweenSystem* s = systemOrNull()) s->cancel(node, includeChildren);
}

bool Tween::isTweening(const Node& node) {
    TweenSystem* s = systemOrNull();
    return s && s->count(node) > 0;
}

}  // namespace engine

/*
 * Each public call stops the running move of its kind, resets that kind's progress and starts a
 * routine that advances it frame by frame. Progress lives in the component, not in the routine, so
 * two moves of one kind would push the same counter. On arrival the target is set exactly on the
 * destination, then the callback runs, then the target may be destroyed. A target that vanishes
 * mid-flight ends the routine without the callback.
 */
#include "game/level/SkillsGun.h"

#include <cmath>
#include <exception>

#include "engine/core/Log.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

// A broken arrival callback must not take the move (or the frame) down with it.
void runSafely(const ActionList& e) {
    try {
        e.invoke();
    } catch (const std::exception& ex) {
        log::error("SkillsGun: arrival action failed: {}", ex.what());
    } catch (...) {
        log::error("SkillsGun: arrival action failed");
    }
}

}  // namespace

void SkillsGun::Jump(Node* target, vec3 destination, float maxOffset, float time, int type, ActionList e,
                     float delayTime, bool isDontDestroy) {
    if (isRunning(jumpRoutine)) stopRoutine(jumpRoutine);
    JumpProgress = 0;
    isStartJump = true;
    jumpRoutine =
        startRoutine(jumpMove(target, destination, maxOffset, time, type, std::move(e), delayTime, isDontDestroy));
}

void SkillsGun::Throw(Node* target, vec3 destination, float maxOffset, float time, ActionList e) {
    if (isRunning(throwRoutine)) stopRoutine(throwRoutine);
    ThrowProgress = 0;
    isStartThrow = true;
    throwRoutine = startRoutine(throwMove(target, destination, maxOffset, time, std::move(e)));
}

Routine SkillsGun::jumpMove(Ref<Node> target, vec3 destination, float maxOffset, float time, int type, ActionList e,
                            float delayTime, bool isDontDestroy) {
    co_await waitSeconds(delayTime);
    if (!target) co_return;
    // The start is read after the delay, so a target moved meanwhile leaves from where it is now.
    const vec3 start = target->position();
    const float duration = time > 0 ? time : 1e-3f;
    while (JumpProgress <= 1) {
        Node* t = target.get();
        if (!t) co_return;
        float p = JumpProgress;
        // Speed grows from 1/duration to 2/duration, so `time` is a scale, not the flight length:
        // with time 1 the arrival comes after about 0.61 s.
        p += world().time().deltaTime * (std::sqrt(p) + 1) / duration;
        JumpProgress = p;
        // Past progress 1 the sine turns negative; the clamp keeps the last step from bending the
        // other way.
        const float lift = std::max(0.f, std::sin(p * glm::pi<float>()) * maxOffset);
        const vec3 base = glm::mix(start, destination, std::min(p, 1.f));
        vec3 next;
        if (type == 0)
            next = start.y <= destination.y ? base + vec3(0, lift, 0) : base - vec3(0, lift, 0);
        else
            next = start.x <= destination.x ? base - vec3(lift, 0, 0) : base + vec3(lift, 0, 0);
        const vec3 previous = t->position();
        t->setPosition(next);
        const vec2 back(previous.x - next.x, previous.y - next.y);
        const float a = glm::degrees(std::atan2(back.y, back.x));
        // Turns the target's local up axis along its travel: moving right gives back = (-1, 0), a
        // = 180, and a rotation of 270 degrees.
        t->setLocalEulerAngles(vec3(0, 0, a + 90));
        co_await nextFrame();
    }
    isStartJump = false;
    if (Node* t = target.get()) t->setPosition(destination);
    runSafely(e);
    // The target is looked up again because the callback may have destroyed it.
    if (!isDontDestroy)
        if (Node* t = target.get()) world().destroy(t);
}

Routine SkillsGun::throwMove(Ref<Node> target, vec3 destination, float maxOffset, float time, ActionList e) {
    if (!target) co_return;
    const vec3 start = target->position();
    const vec3 scale0 = target->localScale();
    const float duration = time > 0 ? time : 1e-3f;
    while (ThrowProgress <= 1) {
        Node* t = target.get();
        if (!t) co_return;
        float p = ThrowProgress;
        const float dt = world().time().deltaTime;
        if (p <= 0.5f)
            p += dt * (p * p + 1) / duration;
        else
            p += dt * (std::sqrt(p - 0.5f) + 1) / duration;
        ThrowProgress = p;
        t->setPosition(glm::mix(start, destination, std::min(p, 1.f)));
        // With maxOffset 0.5 the scale factor is 1.25 at progress 0.25, peaks at 1.5 half-way and
        // is back to 1 at the end.
        if (p < 0.5f)
            t->setLocalScale(scale0 * (1 + 2 * maxOffset * p));
        else
            t->setLocalScale(scale0 * (1 + maxOffset - 2 * maxOffset * (p - 0.5f)));
        co_await nextFrame();
    }
    // The last step overshoots 1, which leaves the scale slightly off, so the original is
    // restored.
    if (Node* t = target.get()) t->setLocalScale(scale0);
    isStartThrow = false;
    if (Node* t = target.get()) t->setPosition(destination);
    runSafely(e);
    if (Node* t = target.get()) world().destroy(t);
}

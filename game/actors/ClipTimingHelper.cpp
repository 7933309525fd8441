/*
 * Switches animation states by name after a delay and answers questions about clip lengths and
 * event times. loadAnimClipDuration() must run after `anim` is known, since it builds the table
 * that the lookups and the timed second switch read. setAnim() and setAnimHand() share one routine
 * handle, so at most one request is pending, and delaySetAnim() passes each of its switches
 * through switchTo().
 */
#include "game/actors/ClipTimingHelper.h"

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/core/Fields.h"

using namespace engine;

void ClipTimingHelper::fields(Fields& f) { f("anim", anim); }

void ClipTimingHelper::awake() {
    // An animator that is already set is kept, even if the node has one of its own.
    if (anim || !timingStyle.findAnimAtCreation) return;
    if (auto* a = getComponent<Animator>())
        anim = a;
    else
        anim = getComponentInChildren<Animator>(true);
}

void ClipTimingHelper::loadAnimClipDuration() {
    Animator* a = anim.get();
    // With no animator the table stays empty, and the length and event lookups answer -1.
    if (!a) return;
    for (auto& clip : a->animationClips()) {
        AnimClipRecord r;
        r.name = clip->name;
        r.length = clip->length;
        for (auto& e : clip->events) r.events.emplace_back(e.functionName, e.time);
        r.clip = clip;
        // Records are added without clearing the table, so a second call doubles it; lookups by
        // name still find the earlier record.
        animationClipDurationList.push_back(std::move(r));
    }
}

void ClipTimingHelper::setAnim(Animator* animator, std::string nameAnimation, bool loop, float delay, bool isNextAnim,
                               std::string nextAnimation, bool loopNextAnimation) {
    setAnimHand(animator, std::move(nameAnimation), loop, delay, isNextAnim, std::move(nextAnimation),
                loopNextAnimation, 0);
}

void ClipTimingHelper::setAnimHand(Animator* animator, std::string nameAnimation, bool loop, float delay,
                                   bool isNextAnim, std::string nextAnimation, bool loopNextAnimation,
                                   float delayNextAnim) {
    // The last request wins: a switch still waiting (and its chained state) is dropped.
    if (animRoutine_) stopRoutine(animRoutine_);
    animRoutine_ = startRoutine(delaySetAnimHand(animator, std::move(nameAnimation), loop, delay, isNextAnim,
                                                 std::move(nextAnimation), loopNextAnimation, delayNextAnim));
}

// The animator travels as a Ref and is resolved at each switch, not held as a raw pointer across
// the waits.
Routine ClipTimingHelper::delaySetAnim(Ref<Animator> animator, std::string nameAnimation, bool loop, float delay,
                                       bool isNextAnim, std::string nextAnimation, bool loopNextAnimation,
                                       float delayNextAnim) {
    // Even with a delay of 0 the switch happens after the current frame, so `animCurrentStatus`
    // still shows the old state right after setAnim().
    co_await endOfFrame();
    co_await waitSeconds(delay);
    // A copy is taken, so the length used below does not depend on the table staying unchanged
    // during the wait. A 1.5 s clip with no extra delay gives a wait of 1.54 s.
    AnimClipRecord first = getClipByName(nameAnimation);
    switchTo(animator.get(), nameAnimation, loop, timingStyle.firstSwitch);
    if (!isNextAnim) co_return;
    // A missing clip reads -1 long, so the wait ends on the next frame.
    co_await waitSeconds(first.length + 0.04f + delayNextAnim);
    switchTo(animator.get(), nextAnimation, loopNextAnimation, timingStyle.secondSwitch);
}

void ClipTimingHelper::switchTo(Animator* animator, const std::string& name, bool loop, ClipTimingStyle::Switch how) {
    AnimClipRecord r = getClipByName(name);
    if (r.clip) {
        // The mode is written to the clip object itself, so everything that shares the clip sees
        // the change. Modes other than Once and Loop are left alone.
        if (r.clip->wrapMode == WrapMode::Once && loop)
            r.clip->wrapMode = WrapMode::Loop;
        else if (r.clip->wrapMode == WrapMode::Loop && !loop)
            r.clip->wrapMode = WrapMode::Once;
    }
    // The state is requested whatever the lookup found; an unknown state is the animator's to
    // report.
    if (animator) {
        if (how == ClipTimingStyle::Switch::CrossFade)
            animator->crossFade(name, timingStyle.transition, 0, 0);
        else
            animator->play(name, 0, 0);
    }
    // Records the last state requested, even when the animator is null or the clip is not in the
    // table.
    animCurrentStatus = name;
}

// Returns a copy that shares the clip pointer. A miss gives an empty name, length -1 and a null
// clip, so callers test `clip`.
AnimClipRecord ClipTimingHelper::getClipByName(std::string_view animationKey) const {
    for (auto& r : animationClipDurationList)
        if (r.name == animationKey) return r;
    return AnimClipRecord{};
}

float ClipTimingHelper::getDurationClipByName(std::string_view animationKey) const {
    for (auto& r : animationClipDurationList)
        if (r.name == animationKey) return r.length;
    return -1;
}

float ClipTimingHelper::getDurationEventClipByName(std::string_view animationKey) const {
    for (auto& r : animationClipDurationList)
        if (r.name == animationKey && !r.events.empty()) return r.events.front().second;
    return -1;
}

float ClipTimingHelper::getDurationEventClipByName(std::string_view animationKey,
                                                   std::string_view eventAnimationKey) const {
    for (auto& r : animationClipDurationList) {
        // The search goes on to further records of the same name when this one lacks the event.
        if (r.name != animationKey || r.events.empty()) continue;
        for (auto& [name, time] : r.events)
            if (name == eventAnimationKey) return time;
    }
    return -1;
}

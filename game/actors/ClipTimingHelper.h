#pragma once
// ClipTimingHelper: what every animated character keeps to switch its animation states by
// name and to ask how long its clips last (Enemy, PeopleHelp, WomanTroll, ManAdsScript,
// HandControll, Test). A character class derives from it instead of straight from Component
// and picks its row of the family table with `timingStyle` in its constructor:
//
//   class Enemy : public ClipTimingHelper {
//   public:
//       ENGINE_COMPONENT(Enemy)
//       Enemy() : ClipTimingHelper(ClipTimingStyle::enemy()) {}
//       void awake() override { ClipTimingHelper::awake(); ... }   // takes `anim`
//       void start() override { loadAnimClipDuration(); setAnim(anim, "Idle", true, 0, false, "", false); }
//   };
//
// State and clip names are the member names of the character's animation-key enumeration;
// the controller holds one state per name, playing the clip of the same name.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/anim/Animator.h"  // complete, so users can call anim.get()
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/data/EnumNames.h"

namespace engine {
class AnimationClip;
}  // namespace engine

// One row of the clip table: clip name, length in seconds, events (operation name, time in
// seconds) in the clip's order, and the clip itself (null in the not-found record).
struct AnimClipRecord {
    std::string name;
    float length = -1;
    std::vector<std::pair<std::string, float>> events;
    std::shared_ptr<engine::AnimationClip> clip;
};

// How a member of the family switches states.
struct ClipTimingStyle {
    enum class Switch { CrossFade, Immediate };
    Switch firstSwitch = Switch::CrossFade;
    Switch secondSwitch = Switch::CrossFade;
    float transition = 0.1f;         // normalized cross-fade time
    bool findAnimAtCreation = true;  // take the animator from this node or its children

    static ClipTimingStyle enemy() { return {}; }
    static ClipTimingStyle peopleHelp() { return {}; }
    static ClipTimingStyle manAdsScript() { return {}; }
    static ClipTimingStyle womanTroll() { return {Switch::CrossFade, Switch::CrossFade, 0.04f, true}; }
    // The hand plays its states from the beginning with no blending; `anim` is set in the scene.
    static ClipTimingStyle handControll() { return {Switch::Immediate, Switch::Immediate, 0.1f, false}; }
    // The debug character blends into the first state and jumps into the second.
    static ClipTimingStyle test() { return {Switch::CrossFade, Switch::Immediate, 0.1f, true}; }
};

class ClipTimingHelper : public engine::Component {
public:
    explicit ClipTimingHelper(ClipTimingStyle style = {}) : timingStyle(style) {}

    // ---- fields
    engine::Ref<engine::Animator> anim;  // "anim"
    std::vector<AnimClipRecord> animationClipDurationList;
    std::string animCurrentStatus;
    ClipTimingStyle timingStyle;

    void fields(engine::Fields& f) override;
    // Takes `anim` from this node, or else from the first child that has one, unless the
    // scene set it (or the style says the scene always does). Subclasses call it from awake.
    void awake() override;

    // ---- operations
    // Appends one record per clip of `anim`'s controller, in the controller's clip order.
    void loadAnimClipDuration();
    // Cancels the pending switch and schedules this one (see delaySetAnim).
    void setAnim(engine::Animator* animator, std::string nameAnimation, bool loop, float delay, bool isNextAnim,
                 std::string nextAnimation, bool loopNextAnimation);
    // After the end of this frame and `delay` seconds: fit the clip's play mode to `loop`,
    // switch to `nameAnimation`; then, with isNextAnim, once that clip has played (its length +
    // 0.04 s + delayNextAnim), the same for `nextAnimation`.
    engine::Routine delaySetAnim(engine::Ref<engine::Animator> animator, std::string nameAnimation, bool loop,
                                 float delay, bool isNextAnim, std::string nextAnimation, bool loopNextAnimation,
                                 float delayNextAnim = 0);
    // The hand's form: delayNextAnim is added to the wait before the second state.
    void setAnimHand(engine::Animator* animator, std::string nameAnimation, bool loop, float delay, bool isNextAnim,
                     std::string nextAnimation, bool loopNextAnimation, float delayNextAnim);
    engine::Routine delaySetAnimHand(engine::Ref<engine::Animator> animator, std::string nameAnimation, bool loop,
                                     float delay, bool isNextAnim, std::string nextAnimation, bool loopNextAnimation,
                                     float delayNextAnim) {
        return delaySetAnim(animator, std::move(nameAnimation), loop, delay, isNextAnim, std::move(nextAnimation),
                            loopNextAnimation, delayNextAnim);
    }

    float getDurationClipByName(std::string_view animationKey) const;
    AnimClipRecord getClipByName(std::string_view animationKey) const;
    // Time of the first event of the first record of that name that has events; -1 if none.
    float getDurationEventClipByName(std::string_view animationKey) const;
    // Time of the first event named `eventAnimationKey` in the records of that name; -1 if none.
    float getDurationEventClipByName(std::string_view animationKey, std::string_view eventAnimationKey) const;

    template <NamedEnum Key>
    float getDurationEventClipByName(Key animationKey) const {
        return getDurationEventClipByName(enumName(animationKey));
    }
    template <NamedEnum Key, NamedEnum EventKey>
    float getDurationEventClipByName(Key animationKey, EventKey eventAnimationKey) const {
        return getDurationEventClipByName(enumName(animationKey), enumName(eventAnimationKey));
    }

    bool animPending() const { return isRunning(animRoutine_); }

private:
    void switchTo(engine::Animator* animator, const std::string& name, bool loop, ClipTimingStyle::Switch how);
    engine::RoutineHandle animRoutine_;
};

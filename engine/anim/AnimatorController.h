#pragma once
// AnimatorController: the state machine an Animator runs. States are named (by convention
// like the clip they play), parameters are bools and triggers, and transitions move from one
// state (or from any state) to another when all their conditions hold and, if they have one,
// once the source state has played to its exit time.
//
// Controllers come from content (engine/anim/AnimationLoader.h) or are built in code; the
// same controller object is shared by every Animator that uses it.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AnimationClip;

enum class AnimatorParameterType { Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    bool defaultValue = false;
};

struct AnimatorCondition {
    enum class Mode { If, IfNot };  // parameter true / false (a trigger only knows If)
    std::string parameter;
    Mode mode = Mode::If;
};

struct AnimatorTransition {
    std::string from;  // a state name, or kAnyState
    std::string to;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;     // normalized time of the source state
    float duration = 0.1f;  // of the source state's length, or seconds with fixedDuration
    bool fixedDuration = false;
    float offset = 0;                  // normalized start time in the target state
    bool canTransitionToSelf = false;  // only for transitions from kAnyState
};

struct AnimatorState {
    std::string name;
    std::shared_ptr<AnimationClip> clip;  // may be null: the state then poses nothing
    std::string clipPath;                 // where the clip came from (for writing content back)
    float speed = 1;
};

class AnimatorController {
public:
    static constexpr const char* kAnyState = "Any";

    std::string name;
    std::vector<AnimatorState> states;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorTransition> transitions;  // tried in this order
    std::string defaultState;                     // empty: the first state

    const AnimatorState* findState(std::string_view stateName) const;
    int stateIndex(std::string_view stateName) const;  // -1 when missing
    int defaultStateIndex() const;                     // -1 when there are no states
    const AnimatorParameter* findParameter(std::string_view parameterName) const;
    int parameterIndex(std::string_view parameterName) const;

    // Every clip the states play, in state order, each clip object once.
    std::vector<std::shared_ptr<AnimationClip>> animationClips() const;

    // Convenience for building controllers in code.
    AnimatorState& addState(std::string stateName, std::shared_ptr<AnimationClip> clip, float speed = 1);
    void addParameter(std::string parameterName, AnimatorParameterType type, bool defaultValue = false);
    AnimatorTransition& addTransition(std::string from, std::string to);
};

}  // namespace engine

/*
 * Finds an AnimatorController's states and parameters by name and appends new ones for controllers
 * built in code. Lookups scan the public vectors, so an index is simply a position there, and the
 * find functions turn that index into a pointer, with -1 becoming null.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>

#include "engine/anim/AnimationClip.h"

namespace engine {

const AnimatorState* AnimatorController::findState(std::string_view stateName) const {
    int i = stateIndex(stateName);
    return i < 0 ? nullptr : &states[static_cast<size_t>(i)];
}

int AnimatorController::stateIndex(std::string_view stateName) const {
    // With duplicate names the earliest state wins.
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return static_cast<int>(i);
    return -1;
}

int AnimatorController::defaultStateIndex() const {
    if (states.empty()) return -1;
    if (defaultState.empty()) return 0;
    int i = stateIndex(defaultState);
    // An unknown default name falls back to state 0, so -1 comes back only for a controller
    // without states.
    return i < 0 ? 0 : i;
}

const AnimatorParameter* AnimatorController::findParameter(std::string_view parameterName) const {
    int i = parameterIndex(parameterName);
    return i < 0 ? nullptr : &parameters[static_cast<size_t>(i)];
}

int AnimatorController::parameterIndex(std::string_view parameterName) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == parameterName) return static_cast<int>(i);
    return -1;
}

std::vector<std::shared_ptr<AnimationClip>> AnimatorController::animationClips() const {
    std::vector<std::shared_ptr<AnimationClip>> out;
    // Clips are compared by pointer: states playing A, B, A give {A, B}, and states without a clip
    // add nothing.
    for (auto& s : states)
        if (s.clip && std::find(out.begin(), out.end(), s.clip) == out.end()) out.push_back(s.clip);
    return out;
}

AnimatorState& AnimatorController::addState(std::string stateName, std::shared_ptr<AnimationClip> clip, float speed) {
    states.push_back(AnimatorState{std::move(stateName), std::move(clip), {}, speed});
    // The reference points into the vector, so a later addState may reallocate and leave it
    // dangling.
    return states.back();
}

void AnimatorController::addParameter(std::string parameterName, AnimatorParameterType type, bool defaultValue) {
    parameters.push_back(AnimatorParameter{std::move(parameterName), type, defaultValue});
}

AnimatorTransition& AnimatorController::addTransition(std::string from, std::string to) {
    AnimatorTransition t;
    t.from = std::move(from);
    t.to = std::move(to);
    transitions.push_back(std::move(t));
    // Conditions and timing are filled in through this reference, which must be done before the
    // next addTransition can move the element.
    return transitions.back();
}

}  // namespace engine

/*
 * Hooks update() into the world's stages for as long as the service lives, and walks the list that
 * Animator::onEnable and onDisable maintain.
 */
#include "engine/anim/AnimationSystem.h"

#include <algorithm>

#include "engine/anim/Animator.h"

namespace engine {

AnimationSystem::AnimationSystem(World& world) : world_(world) {
    handler_ = world_.addStageHandler(Stage::Animate, stageOrder::kAnimators, [this] { update(); });
}

AnimationSystem::~AnimationSystem() { world_.removeStageHandler(handler_); }

void AnimationSystem::add(Animator& animator) {
    Ref<Animator> r(&animator);
    // Adding twice must not evaluate an animator twice in a frame.
    if (std::find(animators_.begin(), animators_.end(), r) == animators_.end()) animators_.push_back(r);
}

void AnimationSystem::remove(Animator& animator) {
    Ref<Animator> r(&animator);
    std::erase(animators_, r);
}

void AnimationSystem::update() {
    std::erase_if(animators_, [](const Ref<Animator>& a) { return !a; });
    // Animation events may enable or disable animators: walk a copy.
    const auto snapshot = animators_;
    const Time& t = world_.time();
    for (const auto& ref : snapshot) {
        Animator* a = ref.get();
        // Checked again here because an event fired earlier in this walk may have destroyed or
        // disabled it.
        if (!a || !a->isActiveAndEnabled()) continue;
        a->evaluate(a->unscaledTime ? t.unscaledDeltaTime : t.deltaTime);
    }
}

}  // namespace engine

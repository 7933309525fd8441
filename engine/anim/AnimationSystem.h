#pragma once
// AnimationSystem: evaluates every enabled Animator of a world once per frame, in
// Stage::Animate, in the order they were enabled.
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace engine {

class Animator;

class AnimationSystem final : public Service {
public:
    explicit AnimationSystem(World& world);
    ~AnimationSystem() override;

    void add(Animator& animator);
    void remove(Animator& animator);
    size_t count() const { return animators_.size(); }
    void update();

private:
    World& world_;
    StageHandlerId handler_;
    std::vector<Ref<Animator>> animators_;
};

}  // namespace engine

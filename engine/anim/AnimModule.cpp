/*
 * A static flag, set before any registering, makes the first call do the work and later ones
 * return.
 */
#include "engine/anim/AnimModule.h"

#include "engine/anim/AnimationLoader.h"
#include "engine/anim/Animator.h"
#include "engine/core/ComponentRegistry.h"

namespace engine {

void registerAnimComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    ComponentRegistry::instance().add<Animator>();
    registerAnimLoaders();
}

}  // namespace engine

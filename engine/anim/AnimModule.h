#pragma once
// Start-up wiring of the animation module.

namespace engine {

// Registers Animator with the component registry and the clip and controller loaders with
// Assets (registerAnimLoaders). Safe to call more than once.
void registerAnimComponents();

}  // namespace engine

#pragma once
// One call at start-up that makes every engine type nameable from content: the component types
// of each module (physics, animation, rendering, UI, audio) and the asset loaders of this
// module (Prefab, TextAsset). Safe to call more than once. The game registers its own
// components after this.
namespace engine {

void registerEngineComponents();
// Just the loaders of engine/content (Prefab, TextAsset); registerEngineComponents calls it.
void registerContentLoaders();

}  // namespace engine

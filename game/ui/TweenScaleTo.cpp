/*
 * Writes each tweened value to the node's local scale.
 */
#include "game/ui/TweenScaleTo.h"

void TweenScaleTo::apply(const engine::vec3& value) { node().setLocalScale(value); }

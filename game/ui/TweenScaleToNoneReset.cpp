/*
 * Writes each tweened value to the node's local scale.
 */
#include "game/ui/TweenScaleToNoneReset.h"

void TweenScaleToNoneReset::apply(const engine::vec3& value) { node().setLocalScale(value); }

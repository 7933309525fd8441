/*
 * Writes each tweened value to the node's local position.
 */
#include "game/ui/TweenPositionToNoneReset.h"

void TweenPositionToNoneReset::apply(const engine::vec3& value) { node().setLocalPosition(value); }

/*
 * Writes each tweened value to the node's local position.
 */
#include "game/ui/TweenPositionTo.h"

void TweenPositionTo::apply(const engine::vec3& value) { node().setLocalPosition(value); }

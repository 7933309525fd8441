/*
 * Writes each tweened value to the node's world Euler angles.
 */
#include "game/ui/TweenRotationTo.h"

void TweenRotationTo::apply(const engine::vec3& value) { node().setEulerAngles(value); }

/*
 * Writes each tweened value to the node's world Euler angles.
 */
#include "game/ui/TweenRotationToNoneReset.h"

void TweenRotationToNoneReset::apply(const engine::vec3& value) { node().setEulerAngles(value); }

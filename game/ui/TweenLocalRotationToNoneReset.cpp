/*
 * Writes each tweened value to the node's local Euler angles.
 */
#include "game/ui/TweenLocalRotationToNoneReset.h"

void TweenLocalRotationToNoneReset::apply(const engine::vec3& value) { node().setLocalEulerAngles(value); }

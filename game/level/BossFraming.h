#pragma once
// Where the boss is for the camera: the middle of what it draws, and the turn of the camera
// rig that brings it into the picture before the rocket is fired.
#include "engine/core/Math.h"

namespace engine {
class Node;
}

namespace bossframing {

// The middle of the boss's drawn meshes (its node's position when it draws nothing).
engine::vec3 centreOf(const engine::Node& boss);
// Turns `rig` about the vertical axis until it faces the boss, over `time` seconds.
void turnToward(engine::Node& rig, const engine::Node& boss, float time);

}  // namespace bossframing

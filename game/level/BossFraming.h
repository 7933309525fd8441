#pragma once
// Where the boss is for the camera: the middle of what it draws, and the framing that brings
// it into the picture before the rocket is fired: the camera rig turns to it and closes in on
// it, and the boss turns its face to the camera, so it fills the picture.
#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

namespace engine {
class Camera;
class Node;
}  // namespace engine

namespace bossframing {

// The world box round the boss's drawn meshes (a point at its node when it draws nothing).
engine::Bounds boundsOf(const engine::Node& boss);
// The middle of that box.
engine::vec3 centreOf(const engine::Node& boss);
// Turns `rig` about the vertical axis until it faces the boss, over `time` seconds.
void turnToward(engine::Node& rig, const engine::Node& boss, float time);

// How far (a fraction of today's distance) the camera closes in on a boss of `width` x
// `height` units, `distance` away and `aboveAxis` units over the camera's level line, so that
// it fills about 60% of the picture's width while all of it stays in the picture; a camera of
// vertical field of view `fieldOfView` (degrees) and `aspect` (width / height). Never farther
// than today, never closer than a fifth.
float closingFactor(float fieldOfView, float aspect, float width, float height, float distance, float aboveAxis);

// Over `time` seconds, beside `turnToward`: the rig moves along the camera's line to the
// boss's middle until the boss fills the picture (the boss stays where it is in the picture,
// only larger), and the boss turns its face (its +Z) to the camera, then hovers. The hand and
// the rocket ride on the rig, so they look as before.
void closeIn(engine::Node& rig, const engine::Camera& camera, engine::Node& boss, float time);

// Before the turn: the wrecks of the fight (dead mini-bosses and enemies under `map`) that lie
// behind the camera and nearer than the boss stop drawing. The turn to the boss would bring
// them into the bottom of the picture, cut by its edges, right under the boss; being behind
// the camera, none of them vanishes before the player's eyes. Their bodies stay as they are.
// Returns how many were put out of sight.
int hideWrecksBehind(const engine::Camera& camera, const engine::Node& boss, engine::Node& map);

}  // namespace bossframing

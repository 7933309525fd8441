#pragma once
// The render sample scene: a lit ground, a few coloured primitives and a gradient sky, seen
// from a portrait camera. Used by the rendering smoke test, the frame benchmark and
// `--scene` style tools to check the renderer end to end. Colours are pure enough that a
// test can find each object in the picture.
#include "engine/core/Math.h"

namespace engine {

class World;
class Node;
class Camera;

struct SampleScene {
    Camera* camera = nullptr;
    Node* ground = nullptr;
    Node* redCube = nullptr;      // left of the picture's centre
    Node* greenSphere = nullptr;  // centre
    Node* blueCapsule = nullptr;  // right of the centre
    Node* yellowCylinder = nullptr;
    Node* light = nullptr;
};

SampleScene buildSampleScene(World& world);

}  // namespace engine

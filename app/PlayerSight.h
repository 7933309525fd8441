#pragma once
// What a player sees and may tap, read off the running game: the gameplay camera, the live
// targets of the chapter (heads of enemies, the mini-bosses, led by how far they walk while
// a knife flies), whether a shot is clear of hostages, and the buttons of open panels.
// Autoplay and the scenario tests both play through this; neither calls a game operation:
// they turn what is seen here into taps on engine::Input.
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class Button;
class Camera;
class Node;
class World;
}  // namespace engine
class GameplayController;

namespace sight {

engine::Camera* gameplayCamera();

// The window pixel (top-left origin) of a world point in the gameplay camera; false when it
// is behind the camera or off screen.
bool toWindow(const engine::vec3& world, engine::vec2& windowPx);

// The first collider a tap at `windowPx` would meet belongs to `target`, or at least not to a
// hostage.
bool clearShot(engine::Camera& cam, engine::vec2 windowPx, const engine::Node& target);

struct Target {
    engine::vec3 aim;
    engine::Node* owner;
    float distance;
};
// The live targets of the chapter, nearest first; before the first tap (no chapter yet) the
// enemies of the whole map. Walkers are led by the way they go while a knife reaches them.
std::vector<Target> targets(GameplayController& gc, const engine::vec3& eye);

// The first target that is on screen with a clear shot, as a window pixel.
bool pickShot(GameplayController& gc, engine::vec2& windowPx);

// The button of an open `panel` whose press runs `method` (interactable and shown).
engine::Button* buttonFor(engine::Node* panel, const char* method);
// The first option button of a prank scene's open choice panel.
engine::Button* prankChoice(engine::World& world);
// The window pixel (top-left origin) of a button's middle.
engine::vec2 buttonCenter(engine::Button& button, int screenHeight);

}  // namespace sight

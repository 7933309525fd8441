#pragma once
// Physics set-up from content: gravity, the fixed step, solver settings and the layer pairs
// that never collide, read from a JSON file (content/Physics.json in the game) and applied to
// the current world's physics.
//
//   {
//     "gravity": [0, -54.5, 0],
//     "fixedDeltaTime": 0.016666668,
//     "layerNames": {"Ground": 9, "Walker": 16},
//     "ignore": [{"layers": ["Walker", 10], "why": "..."}]
//   }
//
// Every key is optional. A key left out keeps the world's current value, except the layer
// table: the file states all of it, so every pair it does not list collides. Layers in
// "ignore" are numbers 0..31 or names from "layerNames". Each pair should say why in "why".
#include <optional>
#include <string>
#include <string_view>

#include "engine/physics/PhysicsSettings.h"

namespace engine {

// Reads `contentPath` (e.g. "Physics", resolved like every content path) and applies it to
// World::current()'s physics. A missing or broken file is logged and changes nothing, so the
// world keeps the settings it had; returns whether the file was applied.
bool applyPhysicsSettings(const std::string& contentPath);

// The settings a file's text describes, starting from `base`; nullopt with `error` saying
// what is wrong and where when the text is broken.
std::optional<PhysicsSettings> parsePhysicsSettings(std::string_view text, const PhysicsSettings& base,
                                                    std::string& error);

}  // namespace engine

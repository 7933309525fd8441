#pragma once
// PhysicsSettings: the knobs of the simulation that content or the game sets once.
//
// World scale: people are about 10 units tall and knives fly at 200-300 units per second, so
// gravity is ten times the real one and the sleep thresholds are scaled to match.
#include <array>
#include <cstdint>
#include <limits>

#include "engine/core/Math.h"

namespace engine {

struct PhysicsSettings {
    vec3 gravity{0.f, -98.1f, 0.f};     // units per second squared
    float fixedDeltaTime = 1.f / 60.f;  // seconds per physics step (copied into Time::fixedDeltaTime)
    int solverIterations = 10;
    float sleepLinearThreshold = 1.5f;   // units per second below which a body may fall asleep
    float sleepAngularThreshold = 1.0f;  // radians per second
    // A dynamic body whose centre falls below this height has left the world for good (off the
    // edge of the map): it is held still and leaves the simulation, instead of falling and
    // being solved for ever. Moving its node by hand, or changing the body, brings it back.
    float fallLimit = -std::numeric_limits<float>::infinity();
    // Row i holds the layers that layer i collides with (bit j = layer j). Two layers collide
    // only when each row allows the other, so an asymmetric table errs on the side of "no".
    std::array<uint32_t, 32> collisionMatrix = allLayers();

    static constexpr std::array<uint32_t, 32> allLayers() {
        std::array<uint32_t, 32> rows{};
        for (auto& r : rows) r = ~0u;
        return rows;
    }
};

}  // namespace engine

#pragma once
// RenderSettings: the look of the whole scene: ambient light, the default sky, shadow range.
// A Skybox component on a camera overrides the sky for that camera.
#include "engine/core/Math.h"
#include "engine/core/World.h"

namespace engine {

// A vertical gradient drawn behind everything: horizon colour at eye level, blending to the
// top colour above and the bottom colour below; `exponent` < 1 widens the horizon band.
struct SkyGradient {
    Color top{0.25f, 0.5f, 0.9f, 1.f};
    Color horizon{0.75f, 0.87f, 1.f, 1.f};
    Color bottom{0.45f, 0.5f, 0.55f, 1.f};
    float exponent = 0.6f;
};

class RenderSettings : public Service {
public:
    explicit RenderSettings(World&) {}

    Color ambient{0.45f, 0.47f, 0.52f, 1.f};
    SkyGradient sky;
    bool shadows = true;           // master switch (a Light still needs its own flag)
    float shadowDistance = 120.f;  // world units in front of the camera that receive shadows
    int shadowResolution = 2048;
};

}  // namespace engine

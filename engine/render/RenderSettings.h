#pragma once
// RenderSettings: the look of the whole scene: ambient light, the default sky, shadow range.
// A Skybox component on a camera overrides the sky for that camera.
#include <memory>

#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"

namespace engine {

class RenderSettings : public Service {
public:
    explicit RenderSettings(World&) {}

    Color ambient{0.45f, 0.47f, 0.52f, 1.f};
    SkyGradient sky;
    // The scene's sky material (a theme picked by the game); when set it is drawn instead of
    // `sky` (see Material::skyGradient).
    std::shared_ptr<Material> skybox;
    SkyGradient currentSky() const { return skybox ? skybox->skyGradient() : sky; }
    bool shadows = true;           // master switch (a Light still needs its own flag)
    float shadowDistance = 120.f;  // world units in front of the camera that receive shadows
    // Texels a side. The map is fitted to what the camera sees up to shadowDistance, so
    // 1024 keeps a person's shadow crisp at a quarter of 2048's memory and fill.
    int shadowResolution = 1024;
};

}  // namespace engine

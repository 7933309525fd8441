#pragma once
// RenderSettings: the look of the whole scene: ambient light, the default sky, fog, shadow
// range. An Environment component in a scene sets the ambient and the fog.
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
    // Hemisphere ambient: 0 keeps `ambient` flat; toward 1, surfaces facing up take `ambient`
    // tinted by the sky and surfaces facing down take `groundAmbient` (light bounced off the
    // ground), so shapes read even in shadow.
    float hemisphere = 0.f;
    Color groundAmbient{0.3f, 0.28f, 0.24f, 1.f};
    // Distance fog toward the sky's horizon colour, so far scenery melts into the sky instead
    // of ending at a hard edge. Off while fogEnd <= fogStart or fogStrength is 0.
    float fogStart = 0.f, fogEnd = 0.f;  // view depth, world units
    float fogStrength = 1.f;             // the most of a colour the fog replaces, 0..1
    bool fog() const { return fogEnd > fogStart && fogStrength > 0.f; }
    bool shadows = true;           // master switch (a Light still needs its own flag)
    float shadowDistance = 120.f;  // world units in front of the camera that receive shadows
    int shadowResolution = 2048;
};

}  // namespace engine

#pragma once
// RenderSettings: the look of the whole scene: ambient light, the default sky, fog, shadow
// range. An Environment component in a scene sets the ambient and the fog.
// A Skybox component on a camera overrides the sky for that camera.
#include <algorithm>
#include <cmath>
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
    // Texels a side. The map is fitted to what the camera sees up to shadowDistance, so
    // 1024 keeps a person's shadow crisp at a quarter of 2048's memory and fill.
    int shadowResolution = 1024;

    // The 3D scene is drawn at this fraction of the window's size, then scaled up to it with
    // a filtered pass; the UI is drawn on top at the window's own size, so text stays crisp.
    // 0 picks for the machine: the whole size on a GPU, kSoftwareRenderScale where a CPU
    // rasterises (every pixel is shaded by the CPU there, so the frame's cost follows the pixel
    // count). Values outside kMinRenderScale..1 are held to it; anything not a number is 0.
    float renderScale = 0.f;
    // A fixed scale, not one that follows the frame time: a frame's picture then depends only
    // on the game, and screenshots and counts repeat from run to run.
    static constexpr float kSoftwareRenderScale = 0.6f;
    static constexpr float kMinRenderScale = 0.25f;
    // How much the upscale sharpens (0 plain bilinear, 1 strong); only used below 1.
    float upscaleSharpness = 0.35f;

    // The scale in use: renderScale resolved and held to its range.
    float effectiveRenderScale(bool softwareRasteriser) const {
        const float s = std::isnan(renderScale) ? 0.f : renderScale;
        if (s <= 0.f) return softwareRasteriser ? kSoftwareRenderScale : 1.f;
        return std::clamp(s, kMinRenderScale, 1.f);
    }
    // The scene's size in pixels for a window (or camera rect) of `size`: never below one pixel,
    // and the whole size at scale 1.
    static glm::ivec2 sceneSize(vec2 size, float scale) {
        if (size.x <= 0.f || size.y <= 0.f) return {0, 0};
        return {std::max(1, int(std::lround(size.x * scale))), std::max(1, int(std::lround(size.y * scale)))};
    }
};

}  // namespace engine

#pragma once
// Renderer: the world's drawing service (world.service<Renderer>()).
//
// Made while a GL context is current (Window::open made one), it draws with OpenGL 3.3 core
// or OpenGL ES 3.0. Made without one (headless runs, most tests) it is the null renderer:
// nothing is drawn, but cameras, screen maths, the UI batch and particles work the same.
//
// Each frame, in Stage::Render: at stageOrder::kCameras every active, enabled Camera draws
// in depth order (sky, opaque meshes batched with instancing — renderers of one mesh whose
// materials draw alike (Material::sameLook) are one draw — then
// particles and blended meshes back to front, then the camera's command buffers); UI
// components push into the UiBatch; at stageOrder::kUiFlush the batch is drawn on top; at
// stageOrder::kCapture queued screenshots are read back. F12 (from Input) queues a screenshot into the user's
// pictures folder (XDG). The app swaps buffers after World::step.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "engine/render/Texture.h"

namespace engine {

struct RenderStats {
    int cameras = 0;
    int drawCalls = 0;  // every glDraw* of the frame (sky, shadows, meshes, particles, UI)
    int meshDraws = 0;  // instanced mesh batches in colour passes
    int instances = 0;  // mesh instances drawn in colour passes
    int triangles = 0;
    int particles = 0;
    int uiCommands = 0;
    int shadowTriangles = 0;       // submitted to the shadow map
    int effectDepthTriangles = 0;  // camera depth drawn into command-buffer images
    // The work the driver did for the frame before (with countWork on, where the driver can
    // count it; -1 otherwise): vertex shader runs and fragment shader runs. Unlike times,
    // these do not change with the machine's load.
    int64_t vertexShaderRuns = -1;
    int64_t fragmentShaderRuns = -1;
};

class Renderer : public Service {
public:
    explicit Renderer(World& world);
    ~Renderer() override;

    // True when drawing with GL; false for the null renderer.
    bool gpu() const;
    // The drawable in pixels: the GL window's drawable, else what Input was told, else 540 x 960.
    vec2 screenSize() const;
    static vec2 screenSizeOf(World& world);

    // Queues a PNG of the finished frame (3D and UI) to `path`; written at the end of this
    // frame's Render stage, or of the next frame's when called after it. The null renderer
    // logs and writes nothing. Each PNG of a large frame costs ~200 ms: not for every frame.
    void screenshot(std::string path);
    // The default framebuffer as it is now (call after World::step, before the swap), top row
    // first. Alpha reads as opaque unless `keepAlpha` (icons: a SolidColor camera with a
    // transparent backgroundColor leaves the background at alpha 0). Null for the null renderer.
    std::shared_ptr<Texture> readPixels(bool keepAlpha = false) const;
    // Waits until GL has drawn everything asked of it (glFinish): a software rasteriser does
    // much of a frame's work on its own threads after the calls return. Nothing for the null
    // renderer.
    void finish() const;
    // Draws the cameras and the UI batch now, outside World::step (tools, benchmarks).
    void renderFrame();

    const RenderStats& stats() const;  // of the last frame drawn
    // The fraction of the window's size the 3D scene was last drawn at
    // (RenderSettings::renderScale as resolved for this driver; 1 before the first frame), and
    // the size in pixels it was drawn at. The UI and readPixels are always the window's size.
    float renderScale() const;
    vec2 sceneSize() const;
    // Counts the driver's work each frame (RenderStats::vertexShaderRuns, fragmentShaderRuns).
    void countWork(bool on);

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

}  // namespace engine

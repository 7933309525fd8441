// Frame cost of the render sample scene at phone resolution (1080 x 1920), drawn offscreen,
// beside a bare frame (one camera clearing the screen, then the swap) measured in the same
// run, so the difference is what the scene itself costs. glFinish closes each frame: without
// it the driver could queue frames and the numbers would flatter us.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <memory>

#include "engine/core/World.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/SampleScene.h"
#include "engine/render/UiBatch.h"

using namespace engine;

namespace {

Window* window() {
    static std::unique_ptr<Window> w = [] {
        auto win = std::make_unique<Window>();
        WindowOptions o;
        o.width = 1080;
        o.height = 1920;
        o.offscreen = true;
        o.vsync = false;
        if (!win->open(o)) win.reset();
        return win;
    }();
    return w.get();
}

// A panel like the game's: a backdrop, an image, a half-filled bar, a text and a button.
void pushPanel(UiBatch& ui) {
    static auto font = Font::get(64, true);
    static auto small = Font::get(40);
    ui.drawQuad({90, 1200, 900, 500}, Color(0, 0, 0, 0.6f));
    ui.drawQuad({140, 1450, 200, 200}, Color(1, 0.8f, 0.2f, 1));
    ui.drawQuad({390, 1500, 550, 60}, Color(0.2f, 0.2f, 0.2f, 1));
    ui.drawQuad({390, 1500, 275, 60}, Color(0.2f, 0.9f, 0.3f, 1));
    ui.drawText(*font, "LEVEL 12", {390, 1580, 550, 80}, TextAlign::MiddleLeft, false, Color(1, 1, 1, 1));
    ui.drawQuad({340, 1250, 400, 140}, Color(0.1f, 0.6f, 1, 1));
    ui.drawText(*small, "NEXT", {340, 1250, 400, 140}, TextAlign::MiddleCenter, false, Color(1, 1, 1, 1));
}

void runFrames(benchmark::State& state, bool scene, bool shadows = true) {
    Window* w = window();
    if (!w) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    World world;
    auto& renderer = world.service<Renderer>();
    if (scene) {
        buildSampleScene(world);
        world.service<RenderSettings>().shadows = shadows;
        UiBatch& ui = world.service<UiBatch>();
        world.addStageHandler(Stage::Render, UiBatch::kOrderUi, [&ui] { pushPanel(ui); });
    } else {
        Node& n = world.create("Camera");
        auto& cam = n.addComponent<Camera>();
        cam.clearFlags = CameraClear::SolidColor;
    }
    world.step(1 / 60.0);  // first frame uploads meshes, textures and glyph atlases
    glFinish();
    for (auto _ : state) {
        world.step(1 / 60.0);
        w->swap();
        glFinish();
    }
    const RenderStats& st = renderer.stats();
    state.counters["drawCalls"] = st.drawCalls;
    state.counters["triangles"] = st.triangles;
    state.counters["width"] = w->drawableSize().x;
    state.counters["height"] = w->drawableSize().y;
}

void BM_BareClearAndSwap(benchmark::State& state) { runFrames(state, false); }
void BM_SampleSceneFrame(benchmark::State& state) { runFrames(state, true); }
void BM_SampleSceneFrameNoShadows(benchmark::State& state) { runFrames(state, true, false); }

}  // namespace

BENCHMARK(BM_BareClearAndSwap)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SampleSceneFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SampleSceneFrameNoShadows)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_MAIN();

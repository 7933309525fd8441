// Frame cost of the render sample scene at phone resolution (1080 x 1920), drawn offscreen,
// beside a bare frame (one camera clearing the screen, then the swap) measured in the same
// run, so the difference is what the scene itself costs (the GL work runs on the driver's
// threads, hence real time); a busy level (400 meshes, effects)
// shows what batching keeps it at. glFinish closes each frame: without
// it the driver could queue frames and the numbers would flatter us.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <memory>

#include "engine/core/World.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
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

void addBusyLevel(World& world);

void runFrames(benchmark::State& state, bool scene, bool shadows = true, bool busy = false) {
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
        if (busy) addBusyLevel(world);
        UiBatch& ui = world.service<UiBatch>();
        world.addStageHandler(Stage::Render, stageOrder::kUi, [&ui] { pushPanel(ui); });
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
    state.counters["instances"] = st.instances;
    state.counters["width"] = w->drawableSize().x;
    state.counters["height"] = w->drawableSize().y;
}

// A busy level: 30 characters of 12 rigid parts each in 6 skins, 60 crates and two effects
// bursting, on top of the sample scene.
void addBusyLevel(World& world) {
    std::vector<std::shared_ptr<Material>> skins;
    for (int i = 0; i < 6; ++i) skins.push_back(Material::create(Color(0.2f + 0.13f * i, 0.5f, 0.9f - 0.12f * i, 1)));
    auto box = Mesh::box();
    auto capsule = Mesh::capsule();
    for (int c = 0; c < 30; ++c) {
        Node& root = world.create("enemy");
        root.setLocalPosition({float(c % 6) * 2.f - 5.f, 0, 4.f + float(c / 6) * 4.f});
        for (int p = 0; p < 12; ++p) {
            Node& part = root.createChild("part");
            part.setLocalPosition({0.f, 0.3f + 0.25f * float(p), 0.f});
            part.setLocalScale(vec3(0.35f, 0.2f, 0.35f));
            auto& r = part.addComponent<MeshRenderer>();
            r.mesh = p % 3 == 0 ? capsule : box;
            r.materials = {skins[size_t(c) % skins.size()]};
        }
    }
    auto crate = Material::create(Color(0.6f, 0.4f, 0.2f, 1));
    for (int i = 0; i < 60; ++i) {
        Node& n = world.create("crate");
        n.setLocalPosition({float(i % 10) * 1.5f - 7.f, 0.5f, 26.f + float(i / 10) * 1.5f});
        auto& r = n.addComponent<MeshRenderer>();
        r.mesh = box;
        r.materials = {crate};
    }
    for (int i = 0; i < 2; ++i) {
        Node& n = world.create("fx");
        n.setLocalPosition({i ? 3.f : -3.f, 2, 2});
        auto& fx = n.addComponent<ParticleSystem>();
        fx.looping = true;
        fx.rate = 200;
        fx.lifetime = 1;
        fx.maxParticles = 300;
    }
}

void BM_BareClearAndSwap(benchmark::State& state) { runFrames(state, false); }
void BM_SampleSceneFrame(benchmark::State& state) { runFrames(state, true); }
void BM_SampleSceneFrameNoShadows(benchmark::State& state) { runFrames(state, true, false); }
void BM_BusyLevelFrame(benchmark::State& state) { runFrames(state, true, true, true); }

}  // namespace

BENCHMARK(BM_BareClearAndSwap)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_SampleSceneFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_SampleSceneFrameNoShadows)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_BusyLevelFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK_MAIN();

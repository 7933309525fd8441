#include "app/GameApp.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/Autoplay.h"
#include "app/ContentFolder.h"
#include "app/FrameTimes.h"
#include "app/InputScript.h"
#include "app/SampleScene.h"
#include "app/UiDump.h"
#include "engine/audio/Audio.h"
#include "engine/content/EngineModules.h"
#include "engine/content/PhysicsSetup.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/platform/Aim.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Gamepad.h"
#include "engine/platform/Input.h"
#include "engine/platform/Window.h"
#include "engine/render/Font.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/UiFocus.h"
#include "game/GameModule.h"
#include "game/data/DevKeys.h"
#include "game/data/Preferences.h"
#include "game/data/Settings.h"
#include "game/ui/PlayerOptions.h"

namespace {

bool parseSize(const std::string& text, int& w, int& h) {
    return std::sscanf(text.c_str(), "%dx%d", &w, &h) == 2 && w > 0 && h > 0 && w <= 8192 && h <= 8192;
}

// The scene to open when none is named: the loading scene when the content has it.
std::string startScene(const GameOptions& opt) {
    if (!opt.scene.empty()) return opt.scene;
    for (const char* name : {"LoadingScene", "Gameplay"})
        if (engine::Assets::resolve(std::string("Scenes/") + name, {".json"})) return name;
    return "Sample";
}

// Writes the frame just drawn, making the folder when it is missing.
bool writeScreenshot(engine::Renderer& renderer, const std::string& path) {
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    if (ec) {
        engine::log::error("screenshot {}: the folder cannot be made ({})", path, ec.message());
        return false;
    }
    auto image = renderer.readPixels(false);
    if (!image || !image->writePng(path)) {
        engine::log::error("screenshot {}: cannot be written", path);
        return false;
    }
    engine::log::info("screenshot written to {}", path);
    return true;
}

// The window as the desktop shows it: the player's stored choices (screen mode, volumes) in
// effect before the first frame, and play with a keyboard. The icon, the sound device and the
// gamepads come after the first frame (finishDesktopWindow).
void showDesktopWindow(engine::World& world) {
    PlayerOptions::applyStored(world);
    world.service<engine::Aim>();
    world.service<engine::UiFocus>();
}

// Once the first frame is out: the game's icon; the sound device, which opens beside the next
// frames (its plugin's libraries took a core and the loader beside the first frame, which then
// came about 10 ms later on a busy machine; a sound asked for meanwhile waits for the device);
// and the pads once the device's opening has left SDL (SDL's subsystems start one at a time).
// A frame of a menu is too short to be heard or played with a pad. True once done (or never
// to be done).
bool finishDesktopWindow(engine::World& world, engine::Window& window, bool& started) {
    if (window.headless()) return true;
    if (!started) {
        started = true;
        if (auto icon = engine::Texture::fromFile((engine::Assets::contentRoot() / "Textures/AppIcon.png").string()))
            window.setIcon(icon->width(), icon->height(), icon->pixels());
        world.service<engine::Audio>().openDeviceSoon();
    }
    if (world.service<engine::Audio>().deviceOpening()) return false;
    if (world.service<engine::Gamepad>().open()) world.service<engine::UiFocus>().attachGamepad();
    return true;
}

// Sanitizer builds tear everything down, as their leak checks expect.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kQuickExit = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer) || \
    __has_feature(leak_sanitizer)
constexpr bool kQuickExit = false;
#else
constexpr bool kQuickExit = true;
#endif
#else
constexpr bool kQuickExit = true;
#endif

// CPU time of every thread of the process (the driver's too): a frame's work, however busy
// the machine is.
double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

// CPU time of the calling thread: the main thread's own share (with a software rasteriser,
// its vertex work and draw submission, which the driver's threads cannot take over).
double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

}  // namespace

int runGame(const GameOptions& opt) {
    using namespace engine;
    int width = 540, height = 960;
    if (!parseSize(opt.size, width, height)) {
        log::error("--size '{}' is not WxH (for example 540x960)", opt.size);
        return 2;
    }

    // A script or a dump that cannot work is refused before anything starts.
    std::unique_ptr<InputScript> script;
    if (!opt.inputFile.empty()) {
        script = std::make_unique<InputScript>();
        std::string error;
        if (!script->load(opt.inputFile, error)) {
            log::error("--input {}", error);
            return 2;
        }
    }
    if (opt.headless && !opt.screenshot.empty()) {
        log::error("--screenshot needs pictures: drop --headless (with no display the game draws offscreen)");
        return 2;
    }
    if (!opt.dumpUi.empty()) {
        if (opt.dumpAt.empty()) {
            log::error("--dump-ui needs --dump-at F1,F2,... (the frames to dump)");
            return 2;
        }
        std::ofstream probe(opt.dumpUi, std::ios::app);
        if (!probe) {
            log::error("--dump-ui {}: cannot be written", opt.dumpUi);
            return 2;
        }
    }
    // A scripted run with dumps and no other end stops after its last dump.
    int lastDumpFrame = -1;
    if (!opt.dumpUi.empty() && opt.frames == 0 && opt.seconds == 0 && opt.autoplay == 0)
        lastDumpFrame = *std::max_element(opt.dumpAt.begin(), opt.dumpAt.end());

    const ContentFound content = findContent(contentSearchForThisProcess(opt.contentDir));
    if (content.folder.empty()) {
        log::error("{}", content.error);
        return 2;
    }
    Assets::setContentRoot(content.folder);
    log::info("content from {}", content.folder.string());
    // A folder with Scenes/ but not the game's scenes is said at once too, rather than played as
    // the built-in sample scene.
    if (opt.scene.empty() && startScene(opt) == "Sample") {
        log::error(
            "the content folder '{}' has no Scenes/LoadingScene.json or Scenes/Gameplay.json; pass the "
            "game's content folder with --content (or --scene Sample for the built-in test scene)",
            content.folder.string());
        return 2;
    }
    // Saves kept somewhere else than asked are as good as lost.
    std::error_code ec;
    if (!opt.dataDir.empty() && std::filesystem::exists(opt.dataDir, ec) &&
        !std::filesystem::is_directory(opt.dataDir, ec)) {
        log::error("--data-dir '{}' is a file, not a folder", opt.dataDir);
        return 2;
    }
    if (!opt.dataDir.empty()) DataFolder::setOverride(opt.dataDir);
    Preferences::setDataFolder(DataFolder::path());
    if (opt.seed) Random::seed(*opt.seed);
    devkeys::setEnabled(opt.devKeys);

    registerEngineComponents();
    registerGameComponents();

    World world;
    applyPhysicsSettings("Physics");  // needs the world: the settings live in its physics
    Window window;
    WindowOptions wo;
    wo.width = width;
    wo.height = height;
    wo.headless = opt.headless;
    if (!window.open(wo)) {
        log::error("no window could be opened; run with --headless to play without one");
        return 1;
    }
    showDesktopWindow(world);
    // The sound device, opened beside the frames after the first, is settled before the rest goes.
    struct SettleAudio {
        Audio& audio;
        ~SettleAudio() { audio.settleDevice(); }
    } settleAudio{world.service<Audio>()};
    if (window.offscreen() && !opt.headless && !opt.autoplay && !std::getenv("SDL_VIDEODRIVER"))
        log::warn("no display: rendering offscreen; use --headless --autoplay N to watch it play");
    auto& input = world.service<Input>();
    auto size = window.drawableSize();
    input.setScreenSize(size.x, size.y);
    if (!opt.headless) ProgramCache::setFolder(DataFolder::cacheFolder() / "programs");
    auto& renderer = world.service<Renderer>();
    {
        const double scale = opt.renderScale ? *opt.renderScale : Settings::getNumber("renderScale");
        auto& settings = world.service<RenderSettings>();
        settings.renderScale = float(scale);
        if (scale != 0 && settings.effectiveRenderScale(false) != float(scale))
            log::warn("render scale {} is outside {}..1 (0 picks for the driver); drawing at {}", scale,
                      RenderSettings::kMinRenderScale, settings.effectiveRenderScale(false));
    }
    Font::setBitmaps(!opt.headless);       // nothing draws glyphs without GL
    Texture::setKeepContentPixels(false);  // decoded when first drawn, if ever

    std::unique_ptr<Autoplay> autoplay;
    if (opt.autoplay > 0) autoplay = std::make_unique<Autoplay>(world, opt.autoplay);

    const std::string scene = startScene(opt);
    if (scene == "Sample") {
        world.beginScene("Sample");
        buildSampleWithUi(world);
    } else if (scene == "Empty") {
        world.beginScene("Empty");
        buildEmptyScene(world);
    } else if (!world.service<SceneLoader>().loadScene(scene)) {
        log::error("scene '{}' could not be loaded", scene);
        return 1;
    }

    // Headless and offscreen runs step exactly 1/60 s per frame, so they are repeatable.
    const bool fixedStep = opt.headless || window.offscreen();
    const double fixedDt = 1.0 / 60.0;
    auto last = std::chrono::steady_clock::now();
    // Frames are presented no faster than the display shows them: without vsync (software GL,
    // offscreen) the loop would otherwise draw flat out and spin a core. If vsync works, the
    // swap has already waited and this waits no more. Headless runs, autoplay and timed runs
    // go flat out.
    const bool paced = !opt.headless && !autoplay && !opt.frameStats;
    // --frame-stats: a frame is the step, the swap and the GL work still queued behind it (a
    // software rasteriser does much of it on its own threads after the swap), so what is
    // timed is what a player would wait for. The first frame is start-up, not counted.
    FrameTimes frameMs, frameStepMs, frameCpuMs, frameMainCpuMs;
    double drawCalls = 0, triangles = 0, shadowTriangles = 0;  // summed over the timed frames
    double vertexRuns = 0, fragmentRuns = 0;
    renderer.countWork(opt.frameStats);
    const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(1.0 / std::max(1, window.refreshRate())));
    auto nextPresent = std::chrono::steady_clock::now();
    int exitCode = 0;
    bool desktopDone = false, desktopStarted = false;
    for (int frame = 0;; ++frame) {
        if (frame > 0 && !desktopDone) desktopDone = finishDesktopWindow(world, window, desktopStarted);
        if (!window.pumpEvents(world) || world.quitRequested()) break;
        if (script) script->feed(frame, window, world);
        // Real frames and real time: game time stands still under a house ad or a pause.
        bool lastFrame = (opt.frames > 0 && frame + 1 >= opt.frames) ||
                         (opt.seconds > 0 && world.time().unscaledTime + fixedDt >= opt.seconds) ||
                         frame == lastDumpFrame;

        double dt = fixedDt;
        if (!fixedStep) {
            auto now = std::chrono::steady_clock::now();
            dt = std::chrono::duration<double>(now - last).count();
            last = now;
        }
        auto stepStart = std::chrono::steady_clock::now();
        const double cpuStart = opt.frameStats ? processCpuMs() : 0;
        const double mainCpuStart = opt.frameStats ? threadCpuMs() : 0;
        world.step(dt);
        const double stepMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - stepStart).count();
        if (!opt.dumpUi.empty() && std::find(opt.dumpAt.begin(), opt.dumpAt.end(), frame) != opt.dumpAt.end()) {
            std::ofstream dump(opt.dumpUi, std::ios::app);
            dump << uiDumpLine(world, frame) << '\n';
            if (!dump) {
                log::error("--dump-ui {}: cannot be written", opt.dumpUi);
                exitCode = 1;
                break;
            }
        }
        if (autoplay) {
            autoplay->afterFrame(stepMs);
            if (autoplay->finished()) {
                exitCode = autoplay->exitCode();
                lastFrame = true;
            }
        }
        // Shots are read from the frame just drawn, before it is presented, so the last one is
        // there however the run ends.
        if (!opt.screenshot.empty() &&
            std::find(opt.screenshotFrames.begin(), opt.screenshotFrames.end(), frame) != opt.screenshotFrames.end()) {
            std::filesystem::path base(opt.screenshot);
            auto shot =
                base.parent_path() / (base.stem().string() + "_" + std::to_string(frame) + base.extension().string());
            if (!writeScreenshot(renderer, shot.string())) exitCode = exitCode ? exitCode : 1;
        }
        if (lastFrame && !opt.screenshot.empty() && !writeScreenshot(renderer, opt.screenshot))
            exitCode = exitCode ? exitCode : 1;
        if (lastFrame) break;
        const auto swapStart = std::chrono::steady_clock::now();
        window.swap();
        if (opt.frameStats && frame > 0 && (!autoplay || autoplay->playing())) {
            // The bot's own look at the screen and any dump or shot in between are not the game's.
            renderer.finish();
            frameMs.add(
                stepMs +
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - swapStart).count());
            frameStepMs.add(stepMs);
            frameCpuMs.add(processCpuMs() - cpuStart);
            frameMainCpuMs.add(threadCpuMs() - mainCpuStart);
            const RenderStats& rs = renderer.stats();
            drawCalls += rs.drawCalls;
            triangles += rs.triangles;
            shadowTriangles += rs.shadowTriangles;
            vertexRuns += double(rs.vertexShaderRuns);
            fragmentRuns += double(rs.fragmentShaderRuns);
        }
        if (paced) {
            nextPresent += period;
            const auto now = std::chrono::steady_clock::now();
            if (nextPresent + period < now)
                nextPresent = now;  // far behind (a slow frame): no catching up
            else
                std::this_thread::sleep_until(nextPresent);
        }
    }
    if (autoplay) autoplay->printSummary();
    if (opt.frameStats) {
        const double n = double(std::max<size_t>(frameMs.count(), 1));
        // Means a frame; the shader runs are -1 where the driver cannot count them.
        std::printf("{\"frame_stats\":true,\"frames\":%zu,\"frame_ms_median\":%.3f,\"frame_ms_p99\":%.3f,",
                    frameMs.count(), frameMs.percentile(0.5), frameMs.percentile(0.99));
        std::printf("\"step_ms_median\":%.3f,\"cpu_ms_median\":%.3f,\"main_cpu_ms_median\":%.3f,",
                    frameStepMs.percentile(0.5), frameCpuMs.percentile(0.5), frameMainCpuMs.percentile(0.5));
        const vec2 scene = renderer.sceneSize();
        std::printf("\"render_scale\":%.3f,\"scene_size\":\"%.0fx%.0f\",", renderer.renderScale(), scene.x, scene.y);
        std::printf("\"draw_calls\":%.0f,\"triangles\":%.0f,", drawCalls / n, triangles / n);
        std::printf("\"shadow_triangles\":%.0f,\"vertex_shader_runs\":%.0f,\"fragment_shader_runs\":%.0f}\n",
                    shadowTriangles / n, vertexRuns / n, fragmentRuns / n);
        std::fflush(stdout);
    }
    if (kQuickExit) window.leaveToProcessExit();
    return exitCode;
}

void endProcess(int code) {
    if (!kQuickExit) std::exit(code);
    Preferences::close();
    engine::log::closeFile();
    engine::log::flush();
    std::fflush(nullptr);
    std::_Exit(code);
}

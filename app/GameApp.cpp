#include "app/GameApp.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "app/Autoplay.h"
#include "app/ContentFolder.h"
#include "app/SampleScene.h"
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
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/UiFocus.h"
#include "game/GameModule.h"
#include "game/data/DevKeys.h"
#include "game/data/Preferences.h"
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

// The window as the desktop shows it: the game's icon, the player's stored choices (screen
// mode, volumes) in effect before the first frame, and play with a keyboard or a gamepad.
void showDesktopWindow(engine::World& world, engine::Window& window) {
    if (auto icon = engine::Texture::fromFile((engine::Assets::contentRoot() / "Textures/AppIcon.png").string()))
        window.setIcon(icon->width(), icon->height(), icon->pixels());
    PlayerOptions::applyStored(world);
    world.service<engine::Aim>();
    auto& focus = world.service<engine::UiFocus>();
    if (!window.headless() && world.service<engine::Gamepad>().open()) focus.attachGamepad();
}

}  // namespace

int runGame(const GameOptions& opt) {
    using namespace engine;
    int width = 540, height = 960;
    if (!parseSize(opt.size, width, height)) {
        log::error("--size '{}' is not WxH (for example 540x960)", opt.size);
        return 2;
    }

    const ContentFound content = findContent(contentSearchForThisProcess(opt.contentDir));
    if (content.folder.empty()) {
        log::error("{}", content.error);
        return 2;
    }
    Assets::setContentRoot(content.folder);
    log::info("content from {}", content.folder.string());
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
    showDesktopWindow(world, window);
    auto& input = world.service<Input>();
    auto size = window.drawableSize();
    input.setScreenSize(size.x, size.y);
    auto& renderer = world.service<Renderer>();
    if (!opt.headless) world.service<Audio>().openDevice();
    Font::setBitmaps(!opt.headless);  // nothing draws glyphs without GL

    std::unique_ptr<Autoplay> autoplay;
    if (opt.autoplay > 0) autoplay = std::make_unique<Autoplay>(world, opt.autoplay);

    const std::string scene = startScene(opt);
    if (scene == "Sample") {
        world.beginScene("Sample");
        buildSampleWithUi(world);
    } else if (!world.service<SceneLoader>().loadScene(scene)) {
        log::error("scene '{}' could not be loaded", scene);
        return 1;
    }

    // Headless and offscreen runs step exactly 1/60 s per frame, so they are repeatable.
    const bool fixedStep = opt.headless || window.offscreen();
    const double fixedDt = 1.0 / 60.0;
    auto last = std::chrono::steady_clock::now();
    int exitCode = 0;
    for (int frame = 0;; ++frame) {
        if (!window.pumpEvents(world) || world.quitRequested()) break;
        // Real frames and real time: game time stands still under a house ad or a pause.
        bool lastFrame = (opt.frames > 0 && frame + 1 >= opt.frames) ||
                         (opt.seconds > 0 && world.time().unscaledTime + fixedDt >= opt.seconds);
        if (lastFrame && !opt.screenshot.empty()) renderer.screenshot(opt.screenshot);
        if (!opt.screenshot.empty() &&
            std::find(opt.screenshotFrames.begin(), opt.screenshotFrames.end(), frame) != opt.screenshotFrames.end()) {
            std::filesystem::path base(opt.screenshot);
            auto shot = base.parent_path() / (base.stem().string() + "_" + std::to_string(frame) + base.extension().string());
            renderer.screenshot(shot.string());
        }

        double dt = fixedDt;
        if (!fixedStep) {
            auto now = std::chrono::steady_clock::now();
            dt = std::chrono::duration<double>(now - last).count();
            last = now;
        }
        auto stepStart = std::chrono::steady_clock::now();
        world.step(dt);
        if (autoplay) {
            autoplay->afterFrame(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - stepStart).count());
            if (autoplay->finished()) {
                exitCode = autoplay->exitCode();
                break;
            }
        }
        window.swap();
        if (lastFrame) break;
    }
    if (autoplay) autoplay->printSummary();
    return exitCode;
}

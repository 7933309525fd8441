#include "tests/support/GameHarness.h"

#include <atomic>
#include <random>

#include "engine/content/EngineModules.h"
#include "engine/content/PhysicsSetup.h"
#include "engine/content/Prefab.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Assets.h"
#include "engine/core/Random.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Input.h"
#include "engine/platform/Window.h"
#include "engine/render/Mesh.h"
#include "engine/store/PreferenceStore.h"
#include "game/GameModule.h"
#include "game/data/DevKeys.h"
#include "game/data/Preferences.h"
#include "game/data/Settings.h"

namespace {
std::filesystem::path freshFolder() {
    static std::atomic<int> counter{0};
    std::random_device rd;
    auto dir = std::filesystem::temp_directory_path() /
               ("throwline-test-" + std::to_string(rd()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(dir);
    return dir;
}
}  // namespace

GameHarness::GameHarness(uint64_t seed) : dataDir_(freshFolder()) {
    engine::Assets::setContentRoot(THROWLINE_CONTENT_DIR);
    engine::DataFolder::setOverride(dataDir_);
    Preferences::setDataFolder(dataDir_);
    engine::Random::seed(seed);
    // A player's game: the developer keys are off unless a test turns them on.
    devkeys::setEnabled(false);
    // Tests never leave the machine: the time server is a closed port on loopback.
    Settings::reset();
    Settings::apply(R"({"timeServerUrl": "http://127.0.0.1:9/", "timeServerRetrySeconds": 5})");
    // Ads come from the scripted network: a shown ad closes unrewarded on the next frame, so
    // nothing is granted by accident and no flow waits on it (ServiceBackends::scripted()).
    Settings::apply(R"({"adNetwork": "scripted"})");
    engine::registerEngineComponents();
    registerGameComponents();
    // Every harness of a test program builds the same content: its checked prefab trees and
    // its meshes are parsed once (each harness still starts with an empty asset cache).
    engine::Prefab::sharePlans(true);
    engine::Mesh::shareParsed(true);
    world_ = std::make_unique<engine::World>();
    engine::applyPhysicsSettings("Physics");
    window_ = std::make_unique<engine::Window>();
    engine::WindowOptions wo;
    wo.width = 1080;
    wo.height = 1920;
    wo.headless = true;
    window_->open(wo);
    world_->service<engine::Input>().setScreenSize(1080, 1920);
    // A player who has told the game their birth year: the first-start question would hold
    // every tap of a test that is about something else (its own tests delete this).
    prefs().setInt("BirthYear", 2000);
}

GameHarness::~GameHarness() {
    window_.reset();
    world_.reset();
    Preferences::close();
    engine::DataFolder::setOverride({});
    engine::Assets::clearCache();
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
}

engine::Input& GameHarness::input() { return world_->service<engine::Input>(); }
engine::PreferenceStore& GameHarness::prefs() { return Preferences::store(); }

bool GameHarness::loadScene(const std::string& name) { return world_->service<engine::SceneLoader>().loadScene(name); }

void GameHarness::step(int frames) {
    for (int i = 0; i < frames; ++i) world_->step(1.0 / 60.0);
}

void GameHarness::stepSeconds(double seconds) { step(static_cast<int>(seconds * 60.0 + 0.5)); }

void GameHarness::send(const engine::WindowEvent& event) { window_->dispatch(*world_, event); }

void GameHarness::tap(engine::vec2 windowPx) {
    engine::WindowEvent e;
    e.kind = engine::WindowEvent::Kind::PointerDown;
    e.position = windowPx;
    send(e);
    step();
    e.kind = engine::WindowEvent::Kind::PointerUp;
    send(e);
    step();
}

void GameHarness::resize(int width, int height) {
    engine::WindowEvent e;
    e.kind = engine::WindowEvent::Kind::Resize;
    e.size = {width, height};
    send(e);
}

void GameHarness::pressKey(const std::string& key) {
    engine::WindowEvent e;
    e.kind = engine::WindowEvent::Kind::KeyDown;
    e.text = key;
    send(e);
    step();
    e.kind = engine::WindowEvent::Kind::KeyUp;
    send(e);
    step();
}

void GameHarness::enableDevKeys() { devkeys::setEnabled(true); }

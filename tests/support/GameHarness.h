#pragma once
// The headless harness for game tests: a fresh world with the null renderer and audio, every
// component type registered, content from the source tree and a temporary data folder that
// is removed afterwards. Taps go through engine::Input, the same path as a finger.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/World.h"

namespace engine {
class Input;
class PreferenceStore;
class Window;
struct WindowEvent;
}  // namespace engine

class GameHarness {
public:
    explicit GameHarness(uint64_t seed = 1);
    ~GameHarness();
    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;

    engine::World& world() { return *world_; }
    engine::Input& input();
    // A headless window: events sent to it take the path of SDL's (and of --input).
    engine::Window& window() { return *window_; }
    void send(const engine::WindowEvent& event);
    engine::PreferenceStore& prefs();
    const std::filesystem::path& dataDir() const { return dataDir_; }

    // Loads content/Scenes/<name>.json and switches to it; false when it is broken.
    bool loadScene(const std::string& name);

    void step(int frames = 1);
    void stepSeconds(double seconds);  // whole frames of 1/60 s
    // Steps until `done` returns true or `maxSeconds` of frames have run; true when done.
    template <class F>
    bool stepUntil(F&& done, double maxSeconds) {
        int frames = static_cast<int>(maxSeconds * 60.0 + 0.5);
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            step();
        }
        return done();
    }
    // A finger down and up at a window pixel (top-left origin): down this frame, up the next.
    void tap(engine::vec2 windowPx);
    // The window to this size, as a player's resize or rotation would.
    void resize(int width, int height);
    void pressKey(const std::string& key);
    // Turns the developer keys on (off in a fresh harness, as for a player).
    void enableDevKeys();

private:
    std::filesystem::path dataDir_;
    std::unique_ptr<engine::World> world_;
    std::unique_ptr<engine::Window> window_;
};

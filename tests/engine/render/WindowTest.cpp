// The window and the data folder (engine/platform), tested with the renderer because they
// meet there: the window's context is what the renderer draws into.
#include "engine/platform/Window.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>

#include "engine/core/Component.h"
#include "engine/core/World.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Input.h"
#include "engine/render/Renderer.h"

using namespace engine;

namespace {
// Keeps every call in order rather than a single flag, so a pause reported twice would show up as
// an extra entry.
struct PauseProbe : Component {
    ENGINE_COMPONENT(PauseProbe)
    std::vector<bool> calls;
    void onApplicationPause(bool paused) override { calls.push_back(paused); }
};

// SDL_PushEvent returns 1 only when the event was queued; 0 means a filter dropped it. The
// assertion ends this helper alone, so the calling test records the failure but runs on. A pushed
// event waits in SDL's queue until pumpEvents takes it out.
void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
SDL_Event windowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}
}  // namespace

TEST(Window, HeadlessHasNoVideoButKeepsInputSizedAndHonoursQuit) {
    Window w;
    WindowOptions o;
    o.headless = true;
    o.width = 1080;
    o.height = 1920;
    ASSERT_TRUE(w.open(o));
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    // With no real window to measure, the size asked for in the options is what drawableSize
    // reports, and Input gets the same width from the pump.
    EXPECT_EQ(w.drawableSize(), glm::ivec2(1080, 1920));
    World world;
    EXPECT_TRUE(w.pumpEvents(world));
    EXPECT_EQ(world.service<Input>().screenWidth(), 1080);
    EXPECT_FALSE(world.service<Renderer>().gpu());
    world.requestQuit();
    // pumpEvents answers false once the world wants to quit, even with no SDL event behind it, so
    // a main loop can use its result as the loop condition.
    EXPECT_FALSE(w.pumpEvents(world));
    w.swap();  // harmless
}

TEST(Window, OffscreenEventsFeedInputAndPause) {
    Window w;
    WindowOptions o;
    o.offscreen = true;
    ASSERT_TRUE(w.open(o));
    EXPECT_TRUE(w.offscreen());
    World world;
    auto& probe = world.create("probe").addComponent<PauseProbe>();
    Input& input = world.service<Input>();
    ASSERT_TRUE(w.pumpEvents(world));
    const glm::ivec2 size = w.drawableSize();
    EXPECT_EQ(input.screenWidth(), size.x);

    // Mouse: a press at window (10, 20).
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 10;
    e.button.y = 20;
    push(e);
    ASSERT_TRUE(w.pumpEvents(world));
    // The input checks here follow the same order: push, pump, then one world step, and only then
    // is the pointer or key state read.
    world.step(1 / 60.0);
    EXPECT_TRUE(input.pointerDown());
    // Mouse events come in window coordinates while Input works in drawable pixels. With a
    // drawable twice as wide as the window, the press at (10, 20) must read as (20, 40).
    EXPECT_EQ(input.pointerPosition(), vec2(10, 20) * (float(size.x) / float(w.windowSize().x)));
    e.type = SDL_MOUSEBUTTONUP;
    push(e);
    w.pumpEvents(world);
    world.step(1 / 60.0);
    EXPECT_TRUE(input.pointerUp());

    // Touch: the first finger is the pointer, a second finger is ignored.
    SDL_Event f{};
    f.type = SDL_FINGERDOWN;
    f.tfinger.fingerId = 1;
    // SDL gives touch positions as fractions of the window, so they are scaled by the drawable
    // size: on 1080 x 1920, (0.5, 0.25) becomes (540, 480).
    f.tfinger.x = 0.5f;
    f.tfinger.y = 0.25f;
    push(f);
    f.tfinger.fingerId = 2;
    // A clearly different x: if the second finger were followed, the pointer would move to 0.9 of
    // the width and the position check would fail.
    f.tfinger.x = 0.9f;
    push(f);
    w.pumpEvents(world);
    world.step(1 / 60.0);
    EXPECT_TRUE(input.pointerDown());
    EXPECT_EQ(input.pointerPosition(), vec2(size.x * 0.5f, size.y * 0.25f));
    f.type = SDL_FINGERUP;
    push(f);  // finger 2 lifts: nothing happens
    w.pumpEvents(world);
    world.step(1 / 60.0);
    EXPECT_TRUE(input.pointerHeld());

    // Keys arrive by SDL name.
    SDL_Event k{};
    k.type = SDL_KEYDOWN;
    k.key.keysym.sym = SDLK_SPACE;
    push(k);
    w.pumpEvents(world);
    world.step(1 / 60.0);
    EXPECT_TRUE(input.keyDown("Space"));

    // Losing focus or minimising pauses once; coming back resumes once.
    push(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    push(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
    push(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    w.pumpEvents(world);
    // Three events in one pump leave a single entry. Focus loss pauses, minimising adds nothing,
    // and regaining focus does not resume because the window is still minimised. Only the restore
    // below clears the last cause and appends false.
    EXPECT_EQ(probe.calls, std::vector<bool>{true});
    push(windowEvent(SDL_WINDOWEVENT_RESTORED));
    w.pumpEvents(world);
    EXPECT_EQ(probe.calls, (std::vector<bool>{true, false}));

    SDL_Event q{};
    q.type = SDL_QUIT;
    push(q);
    EXPECT_FALSE(w.pumpEvents(world));
    EXPECT_TRUE(world.quitRequested());
}

TEST(DataFolder, FollowsXdgAndOverrides) {
    namespace fs = std::filesystem;
    const fs::path tmp = fs::temp_directory_path() / ("throwline_data_" + std::to_string(::getpid()));
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    // Copied because setenv may invalidate the text that getenv returned. After this the old
    // pointer only tells whether the variable was set at all, so that an unset variable is unset
    // again and not left as an empty one.
    const std::string saved = oldXdg ? oldXdg : "";
    setenv("XDG_DATA_HOME", (tmp / "xdg").c_str(), 1);
    EXPECT_EQ(DataFolder::defaultPath(), tmp / "xdg" / "throwline");
    setenv("XDG_DATA_HOME", "relative/not/allowed", 1);  // XDG says: ignore relative paths
    EXPECT_NE(DataFolder::defaultPath(), fs::path("relative/not/allowed/throwline"));
    if (oldXdg)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");

    DataFolder::setOverride(tmp / "override");
    EXPECT_EQ(DataFolder::path(), tmp / "override");
    EXPECT_TRUE(fs::is_directory(tmp / "override"));
    // Asking for a file path also creates the folders above it, so a caller can open the file for
    // writing straight away.
    const fs::path f = DataFolder::file("screenshots/a.png");
    EXPECT_EQ(f, tmp / "override" / "screenshots" / "a.png");
    EXPECT_TRUE(fs::is_directory(f.parent_path()));
    DataFolder::setOverride({});
    fs::remove_all(tmp);
}

/*
 * Opens an SDL window with a GL context, or only remembers a size in headless runs, and carries
 * SDL's events to Input, ScreenMode and World. Control starts in open(), which leaves its results
 * in Impl; the frame loop then calls pumpEvents(), which turns window, pointer, key and drop
 * events into WindowEvents for dispatch() to act on. A null window pointer is the sign of a
 * headless or closed window, so most methods test it and fall back to the stored options or do
 * nothing. Fullscreen runs the other way: ScreenMode holds the wish, and pumpEvents() applies it
 * once the queue is empty.
 */
#include "engine/platform/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#if defined(__linux__)
#include <dlfcn.h>
#include <link.h>
#endif

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Input.h"
#include "engine/platform/ScreenMode.h"

namespace engine {

namespace {

// SDL unloads the GL driver when the last window closes. The driver keeps some allocations
// to process exit, and once its code is unmapped a leak checker can no longer name it, so
// the leak cannot be told apart from ours. Keeping every library loaded now keeps them
// nameable (tests/lsan.supp lists them). Costs nothing: they would stay until exit anyway.
void pinLoadedLibraries() {
#if defined(__linux__)
    // The callback returns 0 to go on to the next library; any other value would end the walk
    // early.
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) -> int {
            // The main program is usually listed with an empty name and is skipped. RTLD_NOLOAD
            // keeps dlopen from loading anything new, and RTLD_NODELETE marks the library it finds
            // as never to be unmapped, so the handle need not be kept.
            if (info->dlpi_name && *info->dlpi_name) dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
#endif
}

}  // namespace

// In a headless run `open` is true while window and context stay null, so code that needs SDL has
// to test the pointers and not the flag.
struct Window::Impl {
    WindowOptions options;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    // Pairs the one SDL_InitSubSystem in open() with one SDL_QuitSubSystem in close(), since SDL
    // counts the calls.
    bool videoInit = false;
    bool offscreen = false;
    bool gles = false;
    bool open = false;
    bool leftToExit = false;
    // The last mode SDL accepted, not the one wished for; pumpEvents() compares it with
    // ScreenMode.
    bool fullscreen = false;
    bool minimised = false;
    bool focused = true;
    // The pause state the world was last told, so that only changes are sent.
    bool pausedSent = false;
    // Has a meaning only while fingerDown is true.
    SDL_FingerID primaryFinger = -1;
    bool fingerDown = false;

    // SDL gives mouse positions in window coordinates, while Input works in drawable pixels. With
    // a window 540 wide and a drawable 1080 wide, sx is 2 and x = 100 becomes 200. A side of zero
    // length takes the scale 1 instead of dividing by zero.
    vec2 toDrawable(float wx, float wy) const {
        int ww = 0, wh = 0, dw = 0, dh = 0;
        SDL_GetWindowSize(window, &ww, &wh);
        SDL_GL_GetDrawableSize(window, &dw, &dh);
        const float sx = ww > 0 ? float(dw) / float(ww) : 1.f, sy = wh > 0 ? float(dh) / float(wh) : 1.f;
        return {wx * sx, wy * sy};
    }

    // Either cause alone pauses. Minimising and then losing focus sends one pause, and restoring
    // the window sends nothing until the focus is back as well.
    void updatePause(World& world) {
        const bool paused = minimised || !focused;
        if (paused != pausedSent) {
            // Recorded before the call, so a dispatch() made from inside it compares with the new
            // state.
            pausedSent = paused;
            world.sendApplicationPause(paused);
        }
    }
};

Window::Window() : impl_(std::make_unique<Impl>()) {}
Window::~Window() { close(); }

bool Window::isOpen() const { return impl_->open; }
bool Window::headless() const { return impl_->options.headless; }
bool Window::offscreen() const { return impl_->offscreen; }
bool Window::gles() const { return impl_->gles; }

// Without a window only the stored options change, and those are what drawableSize() and
// windowSize() then report. Sides below 1 are raised to 1 in both cases.
void Window::setSize(int width, int height) {
    if (!impl_->window) {
        impl_->options.width = std::max(width, 1);
        impl_->options.height = std::max(height, 1);
        return;
    }
    SDL_SetWindowSize(impl_->window, std::max(width, 1), std::max(height, 1));
}

bool Window::open(const WindowOptions& options) {
    // Lets go of an earlier window first, because the pointers in Impl are about to be
    // overwritten.
    close();
    Impl& m = *impl_;
    m.options = options;
    m.options.width = std::max(options.width, 1);
    m.options.height = std::max(options.height, 1);
    // Returns before the first SDL video call, so there is no subsystem to shut down later.
    if (options.headless) {
        m.open = true;
        return true;
    }

    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    // A variable that is set but empty counts as not set.
    const bool noDisplay = !(display && *display) && !(wayland && *wayland);
    // With no display, a driver named in SDL_VIDEODRIVER is left for SDL to use, and the other
    // branch only notes whether it is the offscreen one. The hint has to be set before
    // SDL_InitSubSystem, which is where SDL picks its driver.
    if (options.offscreen || (noDisplay && !(driver && *driver))) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        m.offscreen = true;
    } else {
        m.offscreen = driver && std::string(driver) == "offscreen";
    }
    // Touches drive the pointer themselves; without these SDL would also send a made-up
    // mouse click for each finger (and a finger for each click), and a tap would count twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");

    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        log::error("window: SDL video does not start ({}); try --headless", SDL_GetError());
        return false;
    }
    // Set only after success, so that close() also undoes the start when no context can be made
    // further down.
    m.videoInit = true;

    int w = m.options.width, h = m.options.height;
    if (!m.offscreen) {
        // Keep the portrait shape on small screens: shrink to 90% of the usable height.
        SDL_Rect usable;
        // On 800 usable rows the limit is 720. A 540 x 960 window exceeds it, so s = 720 / 960 =
        // 0.75 and the window becomes 405 x 720. One factor serves both sides, and only the height
        // is tested.
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 && h > usable.h * 9 / 10) {
            const float s = float(usable.h) * 0.9f / float(h);
            w = std::max(1, int(float(w) * s));
            h = std::max(1, int(float(h) * s));
        }
    }

    // ALLOW_HIGHDPI lets the drawable have more pixels than the window has coordinates, which is
    // why toDrawable() and the two size queries exist.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (m.offscreen) flags |= SDL_WINDOW_HIDDEN;

    struct Attempt {
        int profile, major, minor;
        const char* name;
    };
    const Attempt desktop{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, "OpenGL 3.3 core"};
    const Attempt es{SDL_GL_CONTEXT_PROFILE_ES, 3, 0, "OpenGL ES 3.0"};
    // The preference only sets the order; both kinds of context are tried either way.
    const Attempt attempts[] = {options.preferGles ? es : desktop, options.preferGles ? desktop : es};
    // On success window and context are both left in Impl; on failure the window is null again,
    // ready for the next attempt.
    auto tryCreate = [&](const Attempt& a, int samples) {
        // GL attributes are global to SDL and outlast a failed attempt. Without the reset, the
        // round without multisampling would still ask for the samples of the round before.
        SDL_GL_ResetAttributes();
        if (samples > 0) {
            SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
            SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
        }
        // These must all be set before SDL_CreateWindow, since the window's pixel format is chosen
        // from them.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a.profile);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a.major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.minor);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
        m.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
        if (!m.window) return false;
        m.context = SDL_GL_CreateContext(m.window);
        if (m.context) {
            m.gles = a.profile == SDL_GL_CONTEXT_PROFILE_ES;
            log::info("window: {} x {} with {}{} ({})", w, h, a.name,
                      samples > 0 ? fmt::format(", {}x multisampling", samples) : "",
                      m.offscreen ? "offscreen" : SDL_GetCurrentVideoDriver());
            return true;
        }
        // The window was made for this attempt's attributes, so it cannot serve the next one.
        SDL_DestroyWindow(m.window);
        m.window = nullptr;
        return false;
    };
    // Multisampling when asked for, and without it when the driver refuses.
    bool made = false;
    // With 4 samples and desktop GL preferred, the order is desktop with 4, ES with 4, desktop
    // with 0, ES with 0: multisampling is given up only after both kinds of context have failed
    // with it.
    for (int samples : {std::max(options.samples, 0), 0}) {
        for (const Attempt& a : attempts)
            if ((made = tryCreate(a, samples))) break;
        // The inner break leaves only the loop over attempts. When 0 samples were asked for, the
        // list is {0, 0}, and the second test stops the same round from running twice.
        if (made || samples == 0) break;
    }
    if (!m.window || !m.context) {
        // The SDL message is read before close(), whose own SDL calls could replace it.
        log::error("window: no OpenGL 3.3 or ES 3.0 context ({}); try --headless", SDL_GetError());
        close();
        return false;
    }
    SDL_GL_MakeCurrent(m.window, m.context);
    // Comes after the context is made, because only then has the GL driver been loaded; an earlier
    // call would not find it in the list.
    pinLoadedLibraries();
    // The interval belongs to the current context, so it follows SDL_GL_MakeCurrent. Offscreen
    // asks for 0, and a refusal is worth a warning only when vsync was wanted on a real display.
    if (SDL_GL_SetSwapInterval(options.vsync && !m.offscreen ? 1 : 0) != 0 && options.vsync && !m.offscreen)
        log::warn("window: vsync is not available ({})", SDL_GetError());
    m.open = true;
    m.minimised = false;
    m.focused = true;
    m.pausedSent = false;
    return true;
}

void Window::leaveToProcessExit() {
    Impl& m = *impl_;
    if (m.context) SDL_GL_MakeCurrent(m.window, nullptr);
    m.leftToExit = true;
    m.open = false;
}

void Window::close() {
    Impl& m = *impl_;
    // After leaveToProcessExit() the handles are kept but never released here, and that holds for
    // the destructor's call too.
    if (m.leftToExit) return;
    // The context goes before its window, and both before the video subsystem they depend on.
    // Clearing the pointers and videoInit lets a second close() find nothing left to release.
    if (m.context) SDL_GL_DeleteContext(m.context);
    if (m.window) SDL_DestroyWindow(m.window);
    m.context = nullptr;
    m.window = nullptr;
    if (m.videoInit) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    m.videoInit = false;
    m.open = false;
}

// Asked of SDL on each call, so it follows resizes and a move to a display of another density.
glm::ivec2 Window::drawableSize() const {
    const Impl& m = *impl_;
    if (!m.window) return {m.options.width, m.options.height};
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m.window, &w, &h);
    return {w, h};
}

glm::ivec2 Window::windowSize() const {
    const Impl& m = *impl_;
    if (!m.window) return {m.options.width, m.options.height};
    int w = 0, h = 0;
    SDL_GetWindowSize(m.window, &w, &h);
    return {w, h};
}

// The flag changes only when SDL reports success, which is how pumpEvents() notices a refusal.
// Without a window, or offscreen, nothing happens and the flag stays as it was.
void Window::setFullscreen(bool on) {
    Impl& m = *impl_;
    if (!m.window || m.offscreen) return;
    if (SDL_SetWindowFullscreen(m.window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0)
        m.fullscreen = on;
    else
        log::warn("window: cannot switch fullscreen ({})", SDL_GetError());
}

bool Window::fullscreen() const { return impl_->fullscreen; }

void Window::setTitle(const std::string& title) {
    if (impl_->window) SDL_SetWindowTitle(impl_->window, title.c_str());
}

int Window::refreshRate() const {
    const Impl& m = *impl_;
    if (!m.window || m.offscreen) return 60;
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(m.window);
    // The order matters: a negative index means SDL could not tell the display and must not reach
    // the mode query, and SDL gives a rate of 0 when it is unspecified.
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
        return mode.refresh_rate;
    return 60;
}

void Window::setIcon(int width, int height, const std::vector<uint8_t>& rgba) {
    // The casts make the product a size_t, so large sides do not overflow an int. A 64 x 64 icon
    // needs 16384 bytes; a shorter buffer is ignored, because SDL would read past its end.
    if (!impl_->window || width <= 0 || height <= 0 || rgba.size() < size_t(width) * size_t(height) * 4) return;
    // SDL copies the pixels; the surface only borrows them for the call.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), width, height, 32,
                                                              width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return;
    SDL_SetWindowIcon(impl_->window, surface);
    SDL_FreeSurface(surface);
}

void Window::swap() {
    if (impl_->window) SDL_GL_SwapWindow(impl_->window);
}

// Goes from name to keycode and back, so the result is spelled just as the key events from
// pumpEvents() are, and can be compared with their text.
std::string Window::keyName(const std::string& name) {
    const SDL_Keycode k = SDL_GetKeyFromName(name.c_str());
    return k == SDLK_UNKNOWN ? std::string() : std::string(SDL_GetKeyName(k));
}

// Expects pointer positions already in drawable pixels and does no scaling of its own.
void Window::dispatch(World& world, const WindowEvent& e) {
    Impl& m = *impl_;
    Input& input = world.service<Input>();
    using K = WindowEvent::Kind;
    switch (e.kind) {
        case K::PointerDown:
            input.feedPointerDown(e.position);
            break;
        case K::PointerMove:
            input.feedPointerMove(e.position);
            break;
        case K::PointerUp:
            input.feedPointerUp(e.position);
            break;
        case K::KeyDown:
            // Only the wish in ScreenMode flips here; the window follows at the end of
            // pumpEvents(). The key still goes on to Input like the others.
            if (e.text == "F11") world.service<ScreenMode>().toggle();
            input.feedKeyDown(e.text);
            break;
        case K::KeyUp:
            input.feedKeyUp(e.text);
            break;
        case K::Drop:
            input.feedDrop(e.text);
            break;
        // Nothing stops at once: the events left in the queue are still handled, and then
        // pumpEvents() returns false.
        case K::Quit:
            world.requestQuit();
            break;
        case K::Focus:
            m.focused = e.on;
            m.updatePause(world);
            break;
        case K::Minimise:
            m.minimised = e.on;
            m.updatePause(world);
            break;
        case K::Resize: {
            // SDL's own resizes have already happened; a script's is made here.
            const glm::ivec2 now = m.window ? windowSize() : drawableSize();
            // A size of 0 x 0 marks a resize that has already happened, so only Input is told. A
            // size equal to the present one is not asked for again.
            if (e.size.x > 0 && e.size.y > 0 && now != e.size) setSize(e.size.x, e.size.y);
            // Read after setSize(), so a headless resize to 800 x 600 reaches Input as 800 x 600
            // within the same call.
            const glm::ivec2 d = drawableSize();
            input.setScreenSize(d.x, d.y);
            break;
        }
    }
}

bool Window::pumpEvents(World& world) {
    Impl& m = *impl_;
    Input& input = world.service<Input>();
    const glm::ivec2 size = drawableSize();
    // Catches size changes that came without an event, such as setSize() in a headless run, before
    // this frame's events are handled.
    if (input.screenWidth() != size.x || input.screenHeight() != size.y) input.setScreenSize(size.x, size.y);
    if (!m.window) return !world.quitRequested();

    using K = WindowEvent::Kind;
    auto send = [&](K kind, vec2 pos = vec2(0.f), std::string text = {}) {
        WindowEvent we;
        we.kind = kind;
        we.position = pos;
        we.text = std::move(text);
        dispatch(world, we);
    };
    auto toggle = [&](K kind, bool on) {
        WindowEvent we;
        we.kind = kind;
        we.on = on;
        dispatch(world, we);
    };
    // SDL gives touch positions as fractions of the window from 0 to 1, so they are scaled
    // straight to the drawable and bypass toDrawable(): 0.5 across 1080 pixels is 540.
    auto finger = [&](const SDL_TouchFingerEvent& f) { return vec2(f.x * float(size.x), f.y * float(size.y)); };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                send(K::Quit);
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    // SDL sends this one for resizes made by the program as well as by the user,
                    // so both reach Input.
                    case SDL_WINDOWEVENT_SIZE_CHANGED: {
                        WindowEvent we;
                        we.kind = K::Resize;
                        dispatch(world, we);  // no size: take the one SDL has made
                        break;
                    }
                    case SDL_WINDOWEVENT_MINIMIZED:
                        toggle(K::Minimise, true);
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                    case SDL_WINDOWEVENT_SHOWN:
                        toggle(K::Minimise, false);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        toggle(K::Focus, false);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        toggle(K::Focus, true);
                        break;
                    case SDL_WINDOWEVENT_CLOSE:
                        send(K::Quit);
                        break;
                    default:
                        break;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                    send(K::PointerDown, m.toDrawable(float(e.button.x), float(e.button.y)));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                    send(K::PointerUp, m.toDrawable(float(e.button.x), float(e.button.y)));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID)
                    send(K::PointerMove, m.toDrawable(float(e.motion.x), float(e.motion.y)));
                break;
            case SDL_FINGERDOWN:
                // The first finger down is the pointer until it lifts; other fingers are ignored.
                if (!m.fingerDown) {
                    m.fingerDown = true;
                    m.primaryFinger = e.tfinger.fingerId;
                    send(K::PointerDown, finger(e.tfinger));
                }
                break;
            case SDL_FINGERMOTION:
                if (m.fingerDown && e.tfinger.fingerId == m.primaryFinger) send(K::PointerMove, finger(e.tfinger));
                break;
            case SDL_FINGERUP:
                // Only the finger that began the press can end it. One still resting on the screen
                // is not promoted; the next SDL_FINGERDOWN starts a new press.
                if (m.fingerDown && e.tfinger.fingerId == m.primaryFinger) {
                    m.fingerDown = false;
                    send(K::PointerUp, finger(e.tfinger));
                }
                break;
            case SDL_KEYDOWN:
                // A held key gives one KeyDown and, later, one KeyUp.
                if (e.key.repeat) break;
                send(K::KeyDown, {}, SDL_GetKeyName(e.key.keysym.sym));
                break;
            case SDL_KEYUP:
                send(K::KeyUp, {}, SDL_GetKeyName(e.key.keysym.sym));
                break;
            case SDL_DROPFILE:
                // SDL hands over the ownership of this string. send() has copied it into a
                // std::string, so it is freed after the dispatch.
                if (e.drop.file) {
                    send(K::Drop, {}, e.drop.file);
                    SDL_free(e.drop.file);
                }
                break;
            case SDL_MOUSEWHEEL: {
                // preciseY carries the fractions of smooth scrolling; the whole steps in y stand
                // in when it is zero.
                const float y = e.wheel.preciseY != 0.f ? e.wheel.preciseY : float(e.wheel.y);
                // A power makes opposite scrolls cancel: one step up gives 1.1, two give 1.21 and
                // one down about 0.91. Flipped wheels report the opposite sign, which is turned
                // back here. WindowEvent has no zoom kind, so this goes to Input directly.
                input.feedZoom(std::pow(1.1f, e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -y : y));
                break;
            }
            // A dDist of 0.05 gives the factor 1.1, and -0.05 gives 0.9.
            case SDL_MULTIGESTURE:
                // two fingers spreading apart (dDist > 0) grow what they hold
                if (e.mgesture.numFingers == 2) input.feedZoom(1.f + 2.f * e.mgesture.dDist);
                break;
            default:
                break;
        }
    }
    // The wish (F11, the settings panel, the last session's choice) becomes the window's mode;
    // when the window manager refuses, the wish goes back so the panel shows the truth.
    ScreenMode& mode = world.service<ScreenMode>();
    // Runs after the queue is empty, so two F11 presses in one call cancel out. Offscreen is left
    // out because setFullscreen() does nothing there, and the wish would be taken back.
    if (!m.offscreen && mode.fullscreen() != m.fullscreen) {
        setFullscreen(mode.fullscreen());
        if (m.fullscreen != mode.fullscreen()) mode.setFullscreen(m.fullscreen);
    }
    return !world.quitRequested();
}

}  // namespace engine

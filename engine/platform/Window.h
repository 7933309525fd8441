#pragma once
// Window: the SDL window with its GL context, or nothing at all in headless runs.
//
// open() makes a window of the asked size (portrait 540 x 960 by default, shrunk to fit the
// display, drawn at the display's pixel density) with an OpenGL 3.3 core context, falling
// back to OpenGL ES 3.0. With no DISPLAY and no WAYLAND_DISPLAY (or `offscreen`) it uses
// SDL's offscreen video driver (EGL), so the same renderer draws with no display at all.
// `headless` opens no SDL video whatsoever: the Renderer made afterwards is the null one.
//
// pumpEvents() turns SDL's events into WindowEvents and hands each to dispatch(), which
// feeds engine::Input: mouse and the first finger both drive the primary pointer, in
// drawable pixels (top-left origin); keys by SDL key name; dropped files. It keeps Input's
// screen size equal to the drawable, toggles fullscreen on F11, and tells the world when
// the window is minimised or loses focus (World::sendApplicationPause). F12 reaches Input
// like any key; the Renderer takes the screenshot. Anything else that speaks for the player
// (an input script, a test) calls dispatch() too, so there is one way in, with or without
// a real window.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class World;

struct WindowOptions {
    int width = 540;
    int height = 960;
    std::string title = "Throwline";
    bool offscreen = false;  // force SDL's offscreen driver even with a display
    bool headless = false;   // no SDL video, no GL
    bool vsync = true;
    bool resizable = true;
    bool preferGles = false;  // try OpenGL ES 3.0 before desktop 3.3 core (what phones get)
    int samples = 0;          // multisampling (4 smooths edges; costly on software GL)
};

// One thing that happened to the window, from SDL or from a script.
struct WindowEvent {
    enum class Kind { PointerDown, PointerMove, PointerUp, KeyDown, KeyUp, Focus, Minimise, Resize, Drop, Quit };
    Kind kind = Kind::PointerMove;
    vec2 position{0.f};     // pointer events: drawable pixels, top-left origin
    std::string text;       // the key's SDL name, or the dropped file's path
    bool on = true;         // Focus: gained; Minimise: minimised
    glm::ivec2 size{0, 0};  // Resize: the new size in pixels
};

class Window {
public:
    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // False (with a log line) when no window or context could be made.
    bool open(const WindowOptions& options);
    void close();
    // For a process about to end: no GL context is current any more (so nothing frees its GL
    // objects one by one), and close() leaves the window, the context and SDL's video for the
    // process's end to take with it. Fullscreen here is the desktop's own mode, so nothing of
    // the display is left changed. The window is closed as far as the game can tell.
    void leaveToProcessExit();
    bool isOpen() const;
    bool headless() const;
    bool offscreen() const;  // drawing with the offscreen driver
    bool gles() const;       // the context is OpenGL ES

    // Handles every pending event; false once the user (or the world) asked to quit.
    bool pumpEvents(World& world);
    // Handles one event as if SDL had sent it (headless too: a resize sets the size).
    void dispatch(World& world, const WindowEvent& event);
    // SDL's own spelling of a key name ("escape" -> "Escape"), or empty for no such key.
    static std::string keyName(const std::string& name);
    void swap();

    // Pixels of the GL drawable (headless: the asked size).
    glm::ivec2 drawableSize() const;
    // Window size in screen coordinates (differs from the drawable on high-density displays).
    glm::ivec2 windowSize() const;
    // Resizes the window (the drawable follows; Input learns it at the next pumpEvents).
    void setSize(int width, int height);
    void setFullscreen(bool on);
    bool fullscreen() const;
    void setTitle(const std::string& title);
    // Frames a second the display shows (60 when it does not say, offscreen, or headless).
    int refreshRate() const;
    // The window's icon, from RGBA pixels (rows top first); ignored without a window.
    void setIcon(int width, int height, const std::vector<uint8_t>& rgba);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine

#pragma once
// The game application: sets up the world with every engine service, opens the window (or
// runs headless), loads the first scene and runs the frame loop until asked to stop.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct GameOptions {
    bool headless = false;
    int frames = 0;          // 0: no limit
    double seconds = 0;      // 0: no limit
    std::string dataDir;     // empty: the XDG default
    std::string contentDir;  // empty: the source tree's content/
    std::optional<uint64_t> seed;
    std::string scene;                  // empty: the start scene
    std::string screenshot;             // empty: none
    std::vector<int> screenshotFrames;  // extra shots during the run, named <screenshot>_<frame>.png
    std::string size = "540x960";
    int autoplay = 0;         // levels to play; 0: a human plays
    bool frameStats = false;  // --frame-stats: unpaced, each frame timed to its end, a JSON line at exit
    bool devKeys = false;     // the developer keys (D wipes the store, W wins, ...)
    std::string inputFile;    // --input: a JSON-lines script of events (app/InputScript.h)
    std::string dumpUi;       // --dump-ui: where the UI dump lines go (app/UiDump.h)
    std::vector<int> dumpAt;  // the frames to dump
    // --render-scale: the 3D scene's share of the window's size; unset: the "renderScale"
    // setting (0 there lets the engine pick for the driver)
    std::optional<double> renderScale;
};

// Runs the game; returns the process exit code. After a run that ended normally the window is
// left to endProcess() (when that exits quickly).
int runGame(const GameOptions& options);

// Ends the process with `code` once all that must last is on disk: the world is gone (every
// component's teardown ran), the save store is closed, the log file is closed and stdio is
// flushed. What lives only in memory (the driver's GL objects, the window, the libraries'
// static state) goes with the process instead of being freed piece by piece, as games do:
// that was about a fifth of a short run. Sanitizer builds exit the ordinary way, so their leak
// checks see the whole teardown.
[[noreturn]] void endProcess(int code);

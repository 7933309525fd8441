// throwline: the game executable. Parses the command line, then hands over to GameApp.
#include <CLI/CLI.hpp>

#include <cstdio>

#include "app/DesktopLog.h"
#include "app/GameApp.h"
#include "engine/core/Log.h"
#include "game/data/BuildVersion.h"

// Every option below is bound by reference to a field of `opt` or `logChoice` and is written while
// CLI11_PARSE runs, so both structs must outlive the parse, and an option left out keeps the
// default its struct gives it. Nothing starts until the parse has succeeded: first the log, then
// the game.
int main(int argc, char** argv) {
    GameOptions opt;
    CLI::App cli{"Throwline: tap to throw, save the hostages, beat the boss."};
    // Shown by --help below the option list, for what no single option can explain: the controls,
    // the environment variable and the settings files.
    cli.footer(
        "How to play: click or tap where the knife should go; the first tap on the menu starts the level.\n"
        "Keys: Esc pauses (and backs out of a popup), F11 fullscreen, F12 screenshot into the data folder.\n"
        "With no display the game draws offscreen: use --headless --autoplay N to watch it play.\n"
        "THROWLINE_LOG=debug|info|warn|error sets the log level (default info).\n"
        "Settings: content/settings.json, then settings.json in the data folder, when present (flat JSON objects).");
    cli.add_flag("--headless", opt.headless, "No window, no GL, no audio device (null renderer and audio)");
    // PositiveNumber turns down 0 and negative values during the parse, so `--frames 0` ends with
    // an error message instead of a run without frames. --seconds follows the same rule.
    cli.add_option("--frames", opt.frames, "Run N frames, then exit cleanly")->check(CLI::PositiveNumber);
    cli.add_option("--seconds", opt.seconds,
                   "Run S seconds of real time (frames of 1/60 s when headless), then exit cleanly")
        ->check(CLI::PositiveNumber);
    cli.add_option("--data-dir", opt.dataDir, "Where saves live (default $XDG_DATA_HOME/throwline)");
    cli.add_option("--content", opt.contentDir, "The content folder");
    cli.add_option("--seed", opt.seed, "Seed the random generator");
    cli.add_option("--scene", opt.scene,
                   "The scene to open (built in: Sample, a test scene; Empty, a camera clearing the screen)");
    cli.add_option("--screenshot", opt.screenshot,
                   "Write a PNG of the last frame, however the run ends (its folder is made; not with --headless)");
    // The delimiter splits one argument into several values: `120,300,600` asks for three extra
    // pictures.
    cli.add_option("--screenshot-at", opt.screenshotFrames,
                   "Also write FILE_<frame>.png at these frames (e.g. 120,300,600)")
        ->delimiter(',');
    // default_val both shows 540x960 in the help and stores it in opt.size, so it replaces
    // whatever default GameOptions holds.
    cli.add_option("--size", opt.size, "Window or offscreen size, WxH")->default_val("540x960");
    cli.add_option("--autoplay", opt.autoplay, "Play N levels as a player would, printing one JSON line per level");
    cli.add_flag("--frame-stats", opt.frameStats,
                 "Run unpaced and time each frame a player waits for (the step, the swap and the GL work "
                 "behind it); print {\"frame_stats\":true,...} with the median and p99 at exit (play frames "
                 "only under --autoplay)");
    cli.add_option("--render-scale", opt.renderScale,
                   "Draw the 3D scene at this fraction of the window's size (0.25-1; the UI stays sharp); "
                   "default: the renderScale setting, 0 = 1 on a GPU, less on software GL");
    // CLI11 leaves the parse early for --version, as it does for --help, so neither the log nor
    // the game starts.
    cli.set_version_flag("--version", std::string("throwline ") + buildVersion());
    LogChoice logChoice;
    cli.add_flag("-v,--verbose", logChoice.verbose, "Show more on the console: -v informs, -vv debugs");
    cli.add_option("--log-level", logChoice.level, "Console log level: debug, info, warn (default), error");
    cli.add_flag("--dev-keys", opt.devKeys,
                 "Developer keys: D wipes the save store, R reloads, W wins, B adds 100 to the bank, "
                 "M replays, N skips to the next level, P pauses (off for players)");
    cli.add_option(
        "--input", opt.inputFile,
        "Play a JSON-lines script of events, one a line, at the start of the frame each names: "
        "{\"frame\":N,\"event\":\"down\",\"x\":PX,\"y\":PY} (also up, move), "
        "{\"frame\":N,\"event\":\"key\",\"key\":\"Escape\"} (also keydown, keyup), "
        "{\"frame\":N,\"event\":\"focus\",\"on\":false}, {\"frame\":N,\"event\":\"resize\",\"w\":W,\"h\":H}, "
        "{\"frame\":N,\"event\":\"drop\",\"path\":FILE}; window pixels from the top left");
    cli.add_option("--dump-ui", opt.dumpUi,
                   "Append one JSON line per --dump-at frame: the window, the pause, every button on screen "
                   "(path, rect in window pixels, interactable, calls), the open panels and the state of play; "
                   "without --frames or --seconds the run ends after the last dump");
    // Goes with --dump-ui, and splits at commas like --screenshot-at: `60,120` is two frames.
    cli.add_option("--dump-at", opt.dumpAt, "The frames to dump (e.g. 60,120)")->delimiter(',');
    // This macro can return from main: with 0 after --help or --version, with CLI11's nonzero
    // error code after a bad argument. Below it, `opt` and `logChoice` hold their final values.
    CLI11_PARSE(cli, argc, argv);
    // Needs the parsed log choice, and runs before the game so that start-up messages have
    // somewhere to go. Exit code 2 marks a log that could not be started.
    if (!startDesktopLog(logChoice)) return 2;
#ifdef THROWLINE_LENIENT_CONTRACTS
    // A player's game logs a misused engine call and goes on the safe way; every other build
    // (and every test) stops at it, where it can be fixed.
    engine::log::setContractCheck(engine::log::ContractCheck::Lenient);
#endif
    // runGame returns only when the session is over, and its result is handed on to endProcess.
    // There is no return statement after it; should control come back, main would yield 0.
    endProcess(runGame(opt));
}

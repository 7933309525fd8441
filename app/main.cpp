// throwline: the game executable. Parses the command line, then hands over to GameApp.
#include <CLI/CLI.hpp>

#include <cstdio>

#include "app/DesktopLog.h"
#include "app/GameApp.h"
#include "game/data/BuildVersion.h"

int main(int argc, char** argv) {
    GameOptions opt;
    CLI::App cli{"Throwline: tap to throw, save the hostages, beat the boss."};
    cli.add_flag("--headless", opt.headless, "No window, no GL, no audio device (null renderer and audio)");
    cli.add_option("--frames", opt.frames, "Run N frames, then exit cleanly")->check(CLI::PositiveNumber);
    cli.add_option("--seconds", opt.seconds, "Run S seconds of real time (frames of 1/60 s when headless), then exit cleanly")->check(CLI::PositiveNumber);
    cli.add_option("--data-dir", opt.dataDir, "Where saves live (default $XDG_DATA_HOME/throwline)");
    cli.add_option("--content", opt.contentDir, "The content folder");
    cli.add_option("--seed", opt.seed, "Seed the random generator");
    cli.add_option("--scene", opt.scene, "The scene to open");
    cli.add_option("--screenshot", opt.screenshot, "Write a PNG of the last frame");
    cli.add_option("--screenshot-at", opt.screenshotFrames,
                   "Also write FILE_<frame>.png at these frames (e.g. 120,300,600)")
        ->delimiter(',');
    cli.add_option("--size", opt.size, "Window or offscreen size, WxH")->default_val("540x960");
    cli.add_option("--autoplay", opt.autoplay, "Play N levels as a player would, printing one JSON line per level");
    cli.set_version_flag("--version", std::string("throwline ") + buildVersion());
    LogChoice logChoice;
    cli.add_flag("-v,--verbose", logChoice.verbose, "Show more on the console: -v informs, -vv debugs");
    cli.add_option("--log-level", logChoice.level, "Console log level: debug, info, warn (default), error");
    cli.add_flag("--dev-keys", opt.devKeys,
                 "Developer keys: D wipes the save store, R reloads, W wins, B adds 100 to the bank, "
                 "M replays, N skips to the next level, P pauses (off for players)");
    CLI11_PARSE(cli, argc, argv);
    if (!startDesktopLog(logChoice)) return 2;
    return runGame(opt);
}

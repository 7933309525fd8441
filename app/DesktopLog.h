#pragma once
// The log of a desktop session: quiet on the console (warnings and errors) unless asked,
// everything from debug up in a rotating file under $XDG_STATE_HOME/throwline/, and a
// backtrace in both when the process crashes.
#include <filesystem>
#include <string>

struct LogChoice {
    int verbose = 0;       // -v: info, -vv: debug
    std::string level;     // --log-level: wins over -v and THROWLINE_LOG
    std::string envLevel;  // THROWLINE_LOG
};

// The console level's name for a choice: --log-level, then -v, then THROWLINE_LOG, then
// "warn". Empty `error` unless the given level is not one we know.
std::string consoleLevelFor(const LogChoice& choice, std::string& error);

// Sets the console level and opens throwline.log in `folder` (5 MB, one older file beside it).
// False when the level is unknown (the reason is on stderr).
bool setUpLog(const LogChoice& choice, const std::filesystem::path& folder);

// The session's log as a player's machine has it: the choice (with THROWLINE_LOG read here),
// the file in the state folder and the crash report. False when the level is unknown.
bool startDesktopLog(LogChoice choice);

// On a fatal signal (segmentation fault, abort, bus error, illegal instruction, arithmetic
// fault) writes the signal and a backtrace to stderr and to the log file, then lets the
// signal end the process as it would have.
void installCrashReport();

#include "app/DesktopLog.h"

#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"

namespace {

constexpr std::size_t kLogFileBytes = 5 * 1024 * 1024;

// The crash handler may only make async-signal-safe calls: the log file's name is copied here
// beforehand, and the report is written with write(2), not through the logger.
char gLogPath[4096] = {};

void writeAll(int fd, const char* text) {
    size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t n = ::write(fd, text, left);
        if (n <= 0) return;
        text += n;
        left -= size_t(n);
    }
}

void report(int fd, int signal, void* const* frames, int count) {
    writeAll(fd, "\n*** throwline crashed: ");
    writeAll(fd, sigdescr_np(signal) ? sigdescr_np(signal) : "signal");
    writeAll(fd, "; backtrace (newest first):\n");
    backtrace_symbols_fd(frames, count, fd);
    writeAll(fd, "*** end of backtrace\n");
}

void onFatalSignal(int signal) {
    void* frames[64];
    const int count = backtrace(frames, 64);
    report(STDERR_FILENO, signal, frames, count);
    if (gLogPath[0]) {
        const int fd = ::open(gLogPath, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        if (fd >= 0) {
            report(fd, signal, frames, count);
            ::close(fd);
        }
    }
    // The default action ends the process with the signal's own status (and a core file).
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

}  // namespace

std::string consoleLevelFor(const LogChoice& c, std::string& error) {
    error.clear();
    if (!c.level.empty()) {
        if (engine::log::parseLevel(c.level)) return c.level;
        error = "--log-level " + c.level + " is not one of debug, info, warn, error";
        return "warn";
    }
    if (c.verbose >= 2) return "debug";
    if (c.verbose == 1) return "info";
    if (!c.envLevel.empty() && engine::log::parseLevel(c.envLevel)) return c.envLevel;
    return "warn";
}

bool setUpLog(const LogChoice& choice, const std::filesystem::path& folder) {
    std::string error;
    const std::string level = consoleLevelFor(choice, error);
    if (!error.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    engine::log::setMinimumLevel(*engine::log::parseLevel(level));
    const auto path = folder / "throwline.log";
    if (engine::log::openFile(path, kLogFileBytes, 1)) {
        std::snprintf(gLogPath, sizeof gLogPath, "%s", path.c_str());
        // The file holds the history of several sessions: mark where this one starts.
        engine::log::debug("---- session start, pid {}", getpid());
    }
    return true;
}

void installCrashReport() {
    // Make backtrace() load what it needs now: the first call may allocate, which a crashed
    // heap could not survive.
    void* warm[1];
    backtrace(warm, 1);
    // A stack overflow leaves no stack to report on: the handler runs on its own.
    static char altStack[64 * 1024];
    stack_t ss{};
    ss.ss_sp = altStack;
    ss.ss_size = sizeof altStack;
    sigaltstack(&ss, nullptr);
    for (int s : {SIGSEGV, SIGABRT, SIGBUS, SIGILL, SIGFPE}) {
        struct sigaction sa {};
        sa.sa_handler = onFatalSignal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESETHAND | SA_NODEFER | SA_ONSTACK;
        sigaction(s, &sa, nullptr);
    }
}

bool startDesktopLog(LogChoice choice) {
    if (const char* env = std::getenv("THROWLINE_LOG")) choice.envLevel = env;
    if (!setUpLog(choice, engine::DataFolder::stateFolder())) return false;
    installCrashReport();
    return true;
}

#pragma once
// Logging: one line per call, with a level and a subsystem tag. Tests can install a sink to
// read what was logged.
//
// Lines go to stderr from the console level up (THROWLINE_LOG, else info; the game's app makes
// it quieter) and, once openFile() was called, to a rotating log file from debug up, so the
// file holds the whole story even when the console shows only warnings. An installed sink
// replaces both and sees every line, debug included.
#include <fmt/core.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>

namespace engine::log {

enum class Level { Debug, Info, Warn, Error };

void write(Level level, std::string_view message);

// Replaces where lines go (null restores the console). Returns the previous sink.
using Sink = std::function<void(Level, std::string_view)>;
Sink setSink(Sink sink);
// The console's level (the name is older than the file).
void setMinimumLevel(Level level);
Level consoleLevel();
// "debug", "info", "warn" (or "warning"), "error"; none for anything else.
std::optional<Level> parseLevel(std::string_view text);
// Also writes every line from debug up to `path`, which rotates when it would pass
// `maxBytes`: path, then path's ".1" sibling, keeping `backups` old files. False (with a
// console warning) when the file cannot be opened; logging goes on without it.
bool openFile(const std::filesystem::path& path, std::size_t maxBytes, std::size_t backups);
void closeFile();
// The open log file, or empty.
std::filesystem::path filePath();
// Pushes what the file has buffered to disk (before a crash report appends to it).
void flush();

// `text` with every control character (and DEL) dropped, for text from outside (a server, a
// file) that is about to be logged: it cannot end a line early, move the cursor or ring.
std::string printable(std::string_view text);

template <class... A>
void debug(fmt::format_string<A...> f, A&&... a) {
    write(Level::Debug, fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void info(fmt::format_string<A...> f, A&&... a) {
    write(Level::Info, fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void warn(fmt::format_string<A...> f, A&&... a) {
    write(Level::Warn, fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void error(fmt::format_string<A...> f, A&&... a) {
    write(Level::Error, fmt::format(f, std::forward<A>(a)...));
}

}  // namespace engine::log

// Bugs in our own code: a message and an abort, in every build type.
#define ENGINE_ASSERT(cond, msg)                                                  \
    do {                                                                          \
        if (!(cond)) ::engine::log::assertFailed(#cond, msg, __FILE__, __LINE__); \
    } while (0)

namespace engine::log {
[[noreturn]] void assertFailed(const char* cond, std::string_view msg, const char* file, int line);

// A call made where its header forbids it: a bug in the caller, not bad data. `whatInstead`
// says what to call instead. Strict (the default; tests and debug builds run so) stops the
// program like ENGINE_ASSERT. Lenient (the game's release build) writes it as an error and
// returns, and the caller then does the safe thing its header names.
enum class ContractCheck { Strict, Lenient };
ContractCheck setContractCheck(ContractCheck check);  // returns the previous one
void contractBroken(std::string_view whatInstead, std::source_location where = std::source_location::current());
}  // namespace engine::log

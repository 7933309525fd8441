#pragma once
// Logging: one line per call, with a level and a subsystem tag. Tests can install a sink to
// read what was logged.
#include <fmt/core.h>

#include <functional>
#include <string>
#include <string_view>

namespace engine::log {

enum class Level { Debug, Info, Warn, Error };

void write(Level level, std::string_view message);

// Replaces where lines go (null restores the console). Returns the previous sink.
using Sink = std::function<void(Level, std::string_view)>;
Sink setSink(Sink sink);
void setMinimumLevel(Level level);

// `text` with every control character (and DEL) dropped, for text from outside (a server, a
// file) that is about to be logged: it cannot end a line early, move the cursor or ring.
std::string printable(std::string_view text);

template <class... A>
void debug(fmt::format_string<A...> f, A&&... a) { write(Level::Debug, fmt::format(f, std::forward<A>(a)...)); }
template <class... A>
void info(fmt::format_string<A...> f, A&&... a) { write(Level::Info, fmt::format(f, std::forward<A>(a)...)); }
template <class... A>
void warn(fmt::format_string<A...> f, A&&... a) { write(Level::Warn, fmt::format(f, std::forward<A>(a)...)); }
template <class... A>
void error(fmt::format_string<A...> f, A&&... a) { write(Level::Error, fmt::format(f, std::forward<A>(a)...)); }

}  // namespace engine::log

// Bugs in our own code: a message and an abort, in every build type.
#define ENGINE_ASSERT(cond, msg)                                                   \
    do {                                                                           \
        if (!(cond)) ::engine::log::assertFailed(#cond, msg, __FILE__, __LINE__); \
    } while (0)

namespace engine::log {
[[noreturn]] void assertFailed(const char* cond, std::string_view msg, const char* file, int line);
}

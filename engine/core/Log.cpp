#include "engine/core/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <cstdlib>

namespace engine::log {
namespace {

Sink& sink() {
    static Sink s;
    return s;
}
Level& minimum() {
    static Level l = [] {
        const char* env = std::getenv("THROWLINE_LOG");
        if (!env) return Level::Info;
        std::string v = env;
        if (v == "debug") return Level::Debug;
        if (v == "warn") return Level::Warn;
        if (v == "error") return Level::Error;
        return Level::Info;
    }();
    return l;
}
spdlog::logger& console() {
    static auto logger = [] {
        auto l = spdlog::stderr_color_mt("throwline");
        l->set_pattern("%H:%M:%S.%e %^%l%$ %v");
        l->set_level(spdlog::level::trace);
        return l;
    }();
    return *logger;
}

}  // namespace

std::string printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u != 0x7f) out.push_back(c);
    }
    return out;
}

void write(Level level, std::string_view message) {
    if (level < minimum()) return;
    if (sink()) {
        sink()(level, message);
        return;
    }
    switch (level) {
        case Level::Debug: console().debug("{}", message); break;
        case Level::Info: console().info("{}", message); break;
        case Level::Warn: console().warn("{}", message); break;
        case Level::Error: console().error("{}", message); break;
    }
}

Sink setSink(Sink s) {
    Sink old = std::move(sink());
    sink() = std::move(s);
    return old;
}

void setMinimumLevel(Level level) { minimum() = level; }

void assertFailed(const char* cond, std::string_view msg, const char* file, int line) {
    console().critical("assertion failed: {} ({}) at {}:{}", msg, cond, file, line);
    console().flush();
    std::abort();
}

}  // namespace engine::log

/*
 * Sends each log line either to an installed sink or to the stderr console and the optional
 * rotating file; write() makes that choice. The sink, the console level, the console logger and
 * the file record live in function-local statics, made on first use, so other static objects can
 * log while they are being constructed. Failed assertions and strict contract breaks go straight
 * to the loggers, past the level check and the sink, then flush and abort.
 */
#include "engine/core/Log.h"

#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <atomic>
#include <cstdlib>
#include <memory>

namespace engine::log {
namespace {

Sink& sink() {
    static Sink s;
    return s;
}
Level& minimum() {
    // The environment is read once, on the first call. An unset or unknown value gives Info, and
    // so does "WARN", since parseLevel matches lower case only.
    static Level l = [] {
        const char* env = std::getenv("THROWLINE_LOG");
        return env ? parseLevel(env).value_or(Level::Info) : Level::Info;
    }();
    return l;
}
struct File {
    std::shared_ptr<spdlog::logger> logger;
    std::filesystem::path path;
};
// Never destroyed: a static object's destructor may still log after this one would be gone.
File& file() {
    static File* f = new File;
    return *f;
}
spdlog::level::level_enum toSpd(Level level) {
    switch (level) {
        case Level::Debug:
            return spdlog::level::debug;
        case Level::Info:
            return spdlog::level::info;
        case Level::Warn:
            return spdlog::level::warn;
        case Level::Error:
            return spdlog::level::err;
    }
    return spdlog::level::info;
}
spdlog::logger& console() {
    static auto logger = [] {
        auto l = spdlog::stderr_color_mt("throwline");
        l->set_pattern("%H:%M:%S.%e %^%l%$ %v");
        // Lets everything through, because write() has already compared the line with the console
        // level.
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
        // Where char is signed, a UTF-8 byte such as 0xC3 is negative and would count as below
        // 0x20. The cast keeps such letters whole while a newline (0x0A) is still dropped.
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u != 0x7f) out.push_back(c);
    }
    return out;
}

void write(Level level, std::string_view message) {
    // A sink (a test reading the log) sees every line, whatever the console shows.
    const bool toFile = file().logger != nullptr;
    // Returns early only when nobody would take the line. A Debug line with the level at Info and
    // a file open goes on, and reaches the file alone.
    if (level < minimum() && !toFile && !sink()) return;
    if (sink()) {
        sink()(level, message);
        return;
    }
    // The message is an argument, not the format, so braces inside it are printed as they stand.
    if (level >= minimum()) console().log(toSpd(level), "{}", message);
    if (toFile) file().logger->log(toSpd(level), "{}", message);
}

std::optional<Level> parseLevel(std::string_view v) {
    if (v == "debug") return Level::Debug;
    if (v == "info") return Level::Info;
    if (v == "warn" || v == "warning") return Level::Warn;
    if (v == "error") return Level::Error;
    return std::nullopt;
}

Level consoleLevel() { return minimum(); }

bool openFile(const std::filesystem::path& path, std::size_t maxBytes, std::size_t backups) {
    // Done before the attempt, so after a failure no file is open and filePath() is empty.
    closeFile();
    try {
        std::filesystem::create_directories(path.parent_path());
        auto sinkPtr = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(path.string(), maxBytes, backups);
        // Built directly rather than through spdlog's registry, so the same name can be used again
        // on the next openFile().
        auto logger = std::make_shared<spdlog::logger>("throwline-file", std::move(sinkPtr));
        logger->set_pattern("%Y-%m-%d %H:%M:%S.%e %l %v");
        logger->set_level(spdlog::level::trace);
        // Every line reaches the disk as it is written: a crash report appends to this file
        // behind the logger's back, and the lines just before a crash are the ones that matter.
        logger->flush_on(spdlog::level::trace);
        file() = {std::move(logger), path};
        return true;
    } catch (const std::exception& e) {
        console().warn("log file {} cannot be written ({}); logging to the console only", path.string(), e.what());
        return false;
    }
}

void closeFile() {
    if (file().logger) file().logger->flush();
    // Drops the logger, which closes the file, and empties filePath() with it.
    file() = {};
}

std::filesystem::path filePath() { return file().path; }

void flush() {
    console().flush();
    if (file().logger) file().logger->flush();
}

Sink setSink(Sink s) {
    // A moved-from std::function has an unspecified state, so the slot must be assigned before
    // write() tests it again.
    Sink old = std::move(sink());
    sink() = std::move(s);
    return old;
}

void setMinimumLevel(Level level) { minimum() = level; }

void assertFailed(const char* cond, std::string_view msg, const char* file, int line) {
    console().critical("assertion failed: {} ({}) at {}:{}", msg, cond, file, line);
    // The parameter `file` hides the function of that name, hence the qualified call.
    if (auto& f = log::file(); f.logger)
        f.logger->critical("assertion failed: {} ({}) at {}:{}", msg, cond, file, line);
    // abort() runs no destructors, so buffered lines must be pushed out first.
    flush();
    std::abort();
}

namespace {
std::atomic<ContractCheck> contractCheck{ContractCheck::Strict};
}

ContractCheck setContractCheck(ContractCheck check) { return contractCheck.exchange(check); }

// The default `where` is evaluated at the call, so it names the place that calls this function.
// Strict does not come back from assertFailed; only Lenient reaches the error line, which goes
// through write() and so to a sink.
void contractBroken(std::string_view whatInstead, std::source_location where) {
    if (contractCheck.load() == ContractCheck::Strict)
        assertFailed("engine contract", whatInstead, where.file_name(), static_cast<int>(where.line()));
    error("engine contract broken: {} (at {}:{}); going on the safe way", whatInstead, where.file_name(), where.line());
}

}  // namespace engine::log

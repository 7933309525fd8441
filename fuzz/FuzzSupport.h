#pragma once
// Shared set-up of the fuzz targets: a quiet log, a data folder of their own, the real content.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "game/data/Preferences.h"

namespace fuzzsupport {

// Once per process. Logging every rejected input would drown the fuzzer's own output.
inline void setUp() {
    static const bool done = [] {
        engine::log::setMinimumLevel(engine::log::Level::Error);
        engine::log::setSink([](engine::log::Level, std::string_view) {});
        engine::Assets::setContentRoot(THROWLINE_CONTENT_DIR);
        // Every store write is synced: in memory-backed /dev/shm that costs nothing.
        std::error_code ec;
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : std::filesystem::temp_directory_path();
        static const auto folder = base / ("throwline-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder, ec);
        Preferences::setDataFolder(folder);
        std::atexit([] {
            Preferences::close();
            std::error_code e;
            std::filesystem::remove_all(folder, e);
        });
        return true;
    }();
    (void)done;
}

inline std::string text(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace fuzzsupport

#include "game/data/Preferences.h"

#include <cstdlib>
#include <memory>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/store/PreferenceStore.h"

namespace {

struct State {
    std::filesystem::path folder;
    bool folderChosen = false;
    std::unique_ptr<engine::PreferenceStore> store;
};

State& state() {
    static State s;
    return s;
}

}  // namespace

std::filesystem::path Preferences::defaultDataFolder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "throwline";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "throwline";
    // No home at all (a bare service account): keep the data beside the working directory.
    return std::filesystem::current_path() / "throwline-data";
}

void Preferences::setDataFolder(std::filesystem::path folder) {
    auto& s = state();
    s.store.reset();
    s.folder = std::move(folder);
    s.folderChosen = true;
}

const std::filesystem::path& Preferences::dataFolder() {
    auto& s = state();
    if (!s.folderChosen) {
        s.folder = defaultDataFolder();
        s.folderChosen = true;
    }
    return s.folder;
}

engine::PreferenceStore& Preferences::store() {
    auto& s = state();
    if (!s.store) {
        const auto& folder = dataFolder();
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec) engine::log::error("Preferences: cannot create the data folder {}: {}", folder.string(), ec.message());
        s.store = std::make_unique<engine::PreferenceStore>(folder / storeFileName);
    }
    return *s.store;
}

void Preferences::close() { state().store.reset(); }

#include "engine/platform/DataFolder.h"

#include <cstdlib>
#include <optional>

#include "engine/core/Log.h"

namespace engine {

namespace {
std::filesystem::path gOverride;
std::optional<std::filesystem::path> gResolved;
}  // namespace

std::filesystem::path DataFolder::defaultPath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg && std::filesystem::path(xdg).is_absolute()) return std::filesystem::path(xdg) / "throwline";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::filesystem::path(home) / ".local" / "share" / "throwline";
    return std::filesystem::current_path() / "throwline-data";
}

void DataFolder::setOverride(std::filesystem::path folder) {
    gOverride = std::move(folder);
    gResolved.reset();
}

const std::filesystem::path& DataFolder::path() {
    if (!gResolved) {
        std::filesystem::path p = gOverride.empty() ? defaultPath() : gOverride;
        std::error_code ec;
        std::filesystem::create_directories(p, ec);
        // No silent move to another folder: saves written somewhere the player did not choose are
        // as good as lost. The store says once that progress cannot be kept.
        if (ec || !std::filesystem::is_directory(p, ec))
            log::error("data folder '{}' cannot be created ({}); progress will not be saved", p.string(),
                       ec ? ec.message() : "it is not a folder");
        gResolved = p;
    }
    return *gResolved;
}

std::filesystem::path DataFolder::file(const std::string& name) {
    std::filesystem::path f = path() / name;
    std::error_code ec;
    if (f.has_parent_path()) std::filesystem::create_directories(f.parent_path(), ec);
    return f;
}

}  // namespace engine

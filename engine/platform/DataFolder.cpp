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
        if (ec || !std::filesystem::is_directory(p, ec)) {
            log::error("data folder '{}' cannot be created ({}); using the current directory", p.string(),
                       ec.message());
            p = std::filesystem::current_path(ec);
        }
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

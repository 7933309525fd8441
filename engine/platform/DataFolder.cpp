#include "engine/platform/DataFolder.h"
#include "engine/platform/Desktop.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "engine/core/Log.h"

namespace engine {

namespace {
std::filesystem::path gOverride;
std::optional<std::filesystem::path> gResolved;

std::filesystem::path home() {
    const char* h = std::getenv("HOME");
    return h && *h ? std::filesystem::path(h) : std::filesystem::current_path();
}

// An XDG base folder: the variable when it holds an absolute path (the standard says to ignore
// a relative one), else the fallback under HOME.
std::filesystem::path xdgBase(const char* variable, const char* fallback) {
    const char* xdg = std::getenv(variable);
    if (xdg && *xdg && std::filesystem::path(xdg).is_absolute()) return xdg;
    return home() / fallback;
}

}  // namespace

std::filesystem::path DataFolder::defaultPath() {
    const char* h = std::getenv("HOME");
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (!(h && *h) && !(xdg && *xdg)) return std::filesystem::current_path() / "throwline-data";
    return xdgBase("XDG_DATA_HOME", ".local/share") / "throwline";
}

std::filesystem::path DataFolder::stateFolder() { return xdgBase("XDG_STATE_HOME", ".local/state") / "throwline"; }

std::filesystem::path DataFolder::cacheFolder() { return xdgBase("XDG_CACHE_HOME", ".cache") / "throwline"; }

std::filesystem::path DataFolder::picturesFolder() { return desktop::picturesFolder(); }

void DataFolder::setOverride(std::filesystem::path folder) {
    const bool same = gResolved && *gResolved == folder;  // already resolved (and said) as this
    gOverride = std::move(folder);
    if (!same) gResolved.reset();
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

bool DataFolder::writeAtomically(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    const std::filesystem::path tmp = file.string() + ".tmp";
    auto fail = [&](const char* what) {
        log::error("DataFolder: cannot write {} ({}: {})", file.string(), what, std::strerror(errno));
        std::filesystem::remove(tmp, ec);
        return false;
    };
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail("open");
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ::close(fd);
            return fail("write");
        }
        done += size_t(n);
    }
    if (::fsync(fd) != 0) {
        ::close(fd);
        return fail("fsync");
    }
    if (::close(fd) != 0) return fail("close");
    if (::rename(tmp.c_str(), file.c_str()) != 0) return fail("rename");
    // the rename itself is on disk only once the folder is
    const std::string dir = file.parent_path().empty() ? std::string(".") : file.parent_path().string();
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

}  // namespace engine

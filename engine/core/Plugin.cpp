#include "engine/core/Plugin.h"

#include <dlfcn.h>

#include <map>
#include <memory>
#include <mutex>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

struct Loaded {
    std::unique_ptr<Plugin> plugin;  // null: tried and failed
    std::string problem;
};

std::mutex& lock() {
    static std::mutex m;
    return m;
}
// Never destroyed: a plugin's code must stay mapped while any static object it made is alive.
std::map<std::string, Loaded>& loaded() {
    static auto* m = new std::map<std::string, Loaded>;
    return *m;
}

}  // namespace

std::vector<fs::path> Plugin::searchDirs() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    std::vector<fs::path> dirs;
    if (!exe.empty()) {
        dirs.push_back(exe.parent_path());
        dirs.push_back((exe.parent_path() / ".." / "lib" / "throwline").lexically_normal());
    }
#ifdef THROWLINE_PLUGIN_BUILD_DIR
    // /proc/self/exe is already canonical, and so is the build folder CMake names.
    const fs::path built = THROWLINE_PLUGIN_BUILD_DIR;
    if (exe.string().starts_with(THROWLINE_BUILD_TREE "/") && built != exe.parent_path()) dirs.push_back(built);
#endif
    return dirs;
}

const Plugin* Plugin::load(const std::string& name) {
    std::lock_guard guard(lock());
    auto [it, fresh] = loaded().try_emplace(name);
    Loaded& entry = it->second;
    if (!fresh) return entry.plugin.get();
    const std::string file = "lib" + name + ".so";
    std::string tried;
    for (const fs::path& dir : searchDirs()) {
        const fs::path candidate = dir / file;
        std::error_code ec;
        if (!fs::exists(candidate, ec)) {
            tried += "\n  " + candidate.string() + ": not there";
            continue;
        }
        // RTLD_LOCAL: its libraries' symbols stay its own; RTLD_NOW: a plugin that cannot
        // resolve fails here, with a reason, not in the middle of play.
        if (void* handle = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL)) {
            entry.plugin = std::make_unique<Plugin>(handle, candidate);
            log::info("plugin {} loaded from {}", name, candidate.string());
            return entry.plugin.get();
        }
        const char* why = ::dlerror();
        tried += "\n  " + candidate.string() + ": " + (why ? why : "does not load");
    }
    entry.problem = file + " could not be loaded; looked at:" + tried;
    log::warn("plugin {}: {}", name, entry.problem);
    return nullptr;
}

std::string Plugin::problem(const std::string& name) {
    std::lock_guard guard(lock());
    auto it = loaded().find(name);
    return it == loaded().end() ? std::string() : it->second.problem;
}

void* Plugin::symbol(const char* symbolName) const { return ::dlsym(handle_, symbolName); }

}  // namespace engine

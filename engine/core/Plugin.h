#pragma once
// Plugin: an optional part of the engine built as its own shared library, lib<name>.so, and
// loaded the first time something needs it. Its libraries (FFmpeg for video, say) then cost a
// run that never uses it nothing: no loading and relocating at exec, no resident pages.
//
// Where it is looked for, in order: beside the running executable (a build tree, or a game
// unpacked in one folder); ../lib/throwline from the executable (the installed layout,
// /usr/lib/throwline for /usr/bin/throwline); the build tree's plugin folder when the
// executable lies inside that build tree (the tests). A plugin is loaded once and stays
// loaded for the process's life: objects it made may outlive any one user.
//
// Missing or broken, load() answers null, logs the first failure once with every place it
// looked, and problem() keeps saying why, so a caller can fall back and tell the player.
// Main thread or not: loads are serialised.
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

class Plugin {
public:
    static const Plugin* load(const std::string& name);
    // Why load(name) gave null (empty when it loaded or was never asked for).
    static std::string problem(const std::string& name);
    // The folders searched for lib<name>.so, in order.
    static std::vector<std::filesystem::path> searchDirs();

    // The address of an exported symbol, or null.
    void* symbol(const char* symbolName) const;
    template <class F>
    F* entry(const char* symbolName) const {
        return reinterpret_cast<F*>(symbol(symbolName));
    }
    const std::filesystem::path& path() const { return path_; }

    Plugin(void* handle, std::filesystem::path path) : handle_(handle), path_(std::move(path)) {}

private:
    void* handle_;
    std::filesystem::path path_;
};

}  // namespace engine

#pragma once
// DataFolder: where the game keeps what it writes (preference store, face images, analytics
// log, screenshots): $XDG_DATA_HOME/throwline, by default ~/.local/share/throwline. The app's
// --data-dir and the tests override it; every test uses a fresh temporary folder.
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

class DataFolder {
public:
    // The folder, created on first use. When it cannot be created it is still the answer (with
    // a log line): the preference store then plays on unsaved and says so.
    static const std::filesystem::path& path();
    // A file inside the folder ("Slot_0_TextureCustom.png"); subfolders are created.
    static std::filesystem::path file(const std::string& name);
    static void setOverride(std::filesystem::path folder);  // empty: back to the default
    // Writes `bytes` to `file` so that a kill at any moment leaves either the old file or the
    // new one whole: a temporary file beside it, flushed to disk, renamed over it, and the
    // folder flushed. False (logged) on failure, and the old file is untouched.
    static bool writeAtomically(const std::filesystem::path& file, const std::vector<uint8_t>& bytes);
    // The default without any override: from XDG_DATA_HOME, else HOME.
    static std::filesystem::path defaultPath();

    // Where the game keeps its logs: $XDG_STATE_HOME/throwline, by default
    // ~/.local/state/throwline. Not created here.
    static std::filesystem::path stateFolder();
    // Where the game keeps what it can make again (the GPU's programs):
    // $XDG_CACHE_HOME/throwline, by default ~/.cache/throwline. Not created here.
    static std::filesystem::path cacheFolder();
    // The user's pictures folder (desktop::picturesFolder: XDG_PICTURES_DIR, else
    // ~/Pictures), where screenshots for the player go. Not created here.
    static std::filesystem::path picturesFolder();
};

}  // namespace engine

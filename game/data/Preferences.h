#pragma once
// The game's way to the preference store, kept in the persistent data folder.
//
// The folder is engine::DataFolder's ($XDG_DATA_HOME/throwline, default
// ~/.local/share/throwline, or the app's --data-dir); setDataFolder() is the same override, for
// tests. The store is opened on first use and reopened when the folder changes, so every
// "PlayerPrefs" call of the game goes through store() and lands in the folder in use.
#include <filesystem>

namespace engine {
class PreferenceStore;
}

class Preferences {
public:
    Preferences() = delete;

    // Closes the open store; the next store() opens the one in `folder` (empty: the default).
    static void setDataFolder(std::filesystem::path folder);
    static const std::filesystem::path& dataFolder();
    // The preference store in the data folder.
    static engine::PreferenceStore& store();
    static void close();

    static constexpr const char* storeFileName = "preferences.sqlite";
};

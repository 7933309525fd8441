#pragma once
// Where the game keeps what it saves: the persistent data folder and the preference store in it.
//
// The folder is $XDG_DATA_HOME/throwline (default ~/.local/share/throwline) unless the app's
// --data-dir or a test points it elsewhere with setDataFolder(). The store is opened on first
// use and stays open; every "PlayerPrefs" call of the game goes through store().
#include <filesystem>

namespace engine {
class PreferenceStore;
}

class Preferences {
public:
    Preferences() = delete;

    // Closes the open store (if any); the next store() opens the one in `folder`.
    static void setDataFolder(std::filesystem::path folder);
    static const std::filesystem::path& dataFolder();
    static std::filesystem::path defaultDataFolder();
    // The preference store in the data folder (created with the folder when missing).
    static engine::PreferenceStore& store();
    static void close();

    static constexpr const char* storeFileName = "preferences.sqlite";
};

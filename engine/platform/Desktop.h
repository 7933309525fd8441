#pragma once
// Desktop: what a desktop session offers the game besides its window: the browser (through
// SDL_OpenURL, which hands the address to xdg-open on Linux), the clipboard, and the user's
// folders after the XDG base-directory and user-dirs conventions.
#include <filesystem>
#include <string>

namespace engine::desktop {

// True when the desktop took the address; false (logged) when it refused or nothing is there.
bool openUrl(const std::string& url);
// "file://" and the absolute, percent-encoded path.
std::string fileUrl(const std::filesystem::path& file);
// Needs the video subsystem (a window): false, logged, without one.
bool setClipboardText(const std::string& text);
std::string clipboardText();

// XDG_PICTURES_DIR (the environment, else $XDG_CONFIG_HOME/user-dirs.dirs), else ~/Pictures.
// Not created here.
std::filesystem::path picturesFolder();
// $XDG_CACHE_HOME/<app>, else ~/.cache/<app>. Not created here.
std::filesystem::path cacheFolder(const std::string& app);

}  // namespace engine::desktop

/*
 * Passes addresses and text to the desktop through SDL and works out the user's folders. A folder
 * lookup takes an absolute path from the environment first; pictures then try the user-dirs file,
 * and the last resort is a fixed name under home. Folders are only named here, not created.
 */
#include "engine/platform/Desktop.h"

#include <SDL.h>

#include <cctype>
#include <cstdlib>
#include <fstream>

#include "engine/core/Log.h"

namespace engine::desktop {

namespace {

// An unset or empty HOME falls back to the working directory.
std::filesystem::path home() {
    const char* h = std::getenv("HOME");
    return h && *h ? std::filesystem::path(h) : std::filesystem::current_path();
}

std::filesystem::path xdg(const char* variable, const char* fallbackUnderHome) {
    const char* v = std::getenv(variable);
    if (v && *v && std::filesystem::path(v).is_absolute()) return v;
    return home() / fallbackUnderHome;
}

// One line of user-dirs.dirs: XDG_PICTURES_DIR="$HOME/Pictures". Only $HOME is expanded, as
// the file's own format allows nothing else.
std::filesystem::path userDir(const std::string& name) {
    // A file that does not open yields no lines, so the result is empty and the caller moves on to
    // its fallback.
    std::ifstream in(xdg("XDG_CONFIG_HOME", ".config") / "user-dirs.dirs");
    std::string line;
    while (std::getline(in, line)) {
        // Including the equals sign makes the whole key match, not just a prefix of a longer one.
        if (line.rfind(name + "=", 0) != 0) continue;
        std::string value = line.substr(name.size() + 1);
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        // relative_path drops the leading slash of "/Pictures"; joined with it, the path would
        // replace home instead of extending it.
        if (value.rfind("$HOME", 0) == 0) return home() / std::filesystem::path(value.substr(5)).relative_path();
        if (std::filesystem::path(value).is_absolute()) return value;
    }
    return {};
}

}  // namespace

bool openUrl(const std::string& url) {
    if (url.empty()) return false;
    if (SDL_OpenURL(url.c_str()) != 0) {
        log::warn("Desktop: could not open {}: {}", url, SDL_GetError());
        return false;
    }
    log::info("Desktop: opened {}", url);
    return true;
}

std::string fileUrl(const std::filesystem::path& file) {
    std::error_code ec;
    const std::string path = std::filesystem::absolute(file, ec).lexically_normal().string();
    std::string out = "file://";
    static const char* hex = "0123456789ABCDEF";
    // Unsigned, so bytes above 127 stay valid for isalnum and as table indexes. A space, 0x20,
    // becomes %20: the high half picks '2', the low half '0'.
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

bool setClipboardText(const std::string& text) {
    if (!SDL_WasInit(SDL_INIT_VIDEO) || SDL_SetClipboardText(text.c_str()) != 0) {
        log::warn("Desktop: no clipboard in this session");
        return false;
    }
    return true;
}

std::string clipboardText() {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return {};
    // SDL returns an allocated string that the caller must release with SDL_free, so it is copied
    // first.
    char* text = SDL_GetClipboardText();
    std::string out = text ? text : "";
    SDL_free(text);
    return out;
}

std::filesystem::path picturesFolder() {
    if (const char* v = std::getenv("XDG_PICTURES_DIR"); v && *v && std::filesystem::path(v).is_absolute()) return v;
    if (auto dir = userDir("XDG_PICTURES_DIR"); !dir.empty()) return dir;
    return home() / "Pictures";
}

std::filesystem::path cacheFolder(const std::string& app) { return xdg("XDG_CACHE_HOME", ".cache") / app; }

}  // namespace engine::desktop

/*
 * Gathers the candidate places into a ContentSearch, then tests them in turn; a result carries
 * either a folder or an error, so callers test the folder for empty.
 */
#include "app/ContentFolder.h"

#include <cstdlib>
#include <system_error>

namespace fs = std::filesystem;

namespace {

bool isContent(const fs::path& p) {
    std::error_code ec;
    // With the error code, an unreadable path counts as no content instead of throwing.
    return !p.empty() && fs::is_directory(p / "Scenes", ec);
}

// True when `inner` lies inside `outer` (both made absolute and normal first).
bool inside(const fs::path& inner, const fs::path& outer) {
    // An empty outer has no parts to differ, so it would pass as holding every path.
    if (outer.empty()) return false;
    std::error_code ec;
    const fs::path a = fs::weakly_canonical(inner, ec), b = fs::weakly_canonical(outer, ec);
    // Compares whole path parts, so /b/out2 is not inside /b/out; an outer ending in a slash may
    // leave one empty last part, which is accepted too.
    auto [ai, bi] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    return bi == b.end() || (std::next(bi) == b.end() && bi->empty());
}

}  // namespace

ContentFound findContent(const ContentSearch& s) {
    std::error_code ec;
    if (!s.flag.empty()) {
        if (isContent(s.flag)) return {fs::absolute(s.flag, ec), {}};
        return {{}, "--content " + s.flag + " is not a content folder (it has no Scenes/ inside)"};
    }
    if (!s.env.empty()) {
        if (isContent(s.env)) return {fs::absolute(s.env, ec), {}};
        return {{}, "THROWLINE_CONTENT=" + s.env + " is not a content folder (it has no Scenes/ inside)"};
    }
    if (!s.executable.empty()) {
        const fs::path installed = s.executable.parent_path() / ".." / "share" / "throwline";
        // For /usr/bin/game this tests /usr/bin/../share/throwline and returns
        // /usr/share/throwline.
        if (isContent(installed)) return {fs::weakly_canonical(installed, ec), {}};
    }
    if (inside(s.executable, s.buildTree) && isContent(s.sourceContent)) return {s.sourceContent, {}};
    return {{},
            "no content found beside " + s.executable.string() +
                " (expected ../share/throwline); pass --content DIR or set THROWLINE_CONTENT"};
}

ContentSearch contentSearchForThisProcess(const std::string& flag) {
    ContentSearch s;
    s.flag = flag;
    if (const char* env = std::getenv("THROWLINE_CONTENT")) s.env = env;
    std::error_code ec;
    // On failure the path stays empty, which rules out both places that depend on the executable.
    s.executable = fs::read_symlink("/proc/self/exe", ec);
    s.buildTree = THROWLINE_BUILD_DIR;
    s.sourceContent = THROWLINE_CONTENT_DIR;
    return s;
}

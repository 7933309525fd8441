/*
 * Loads content objects by type and path and shares them through one process-wide state. A load
 * tries the strong cache first, then the weak entries for objects still in use, and only then runs
 * the type's registered loader; the result goes into one of the two maps according to its Keep.
 * Lookups and stores use the same normalised key, so they agree on what a path means.
 */
#include "engine/core/Assets.h"

#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <unordered_map>

#include "engine/core/Log.h"

namespace engine {
namespace {

struct State {
    std::filesystem::path root = "content";
    struct Registered {
        Assets::Loader load;
        Assets::Keep keep = Assets::Keep::Always;
    };
    std::unordered_map<std::type_index, Registered> loaders;
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> cache;
    std::map<std::pair<std::type_index, std::string>, std::weak_ptr<void>> inUse;  // Keep::WhileUsed
};

State& state() {
    static State s;
    return s;
}

// Makes one key out of spelling variants: "\Sounds\Coin" becomes "Sounds/Coin". Leading slashes
// must go, because joining an absolute path to the root would replace the root. Endings stay, so
// "Data/A" and "Data/A.json" are cached separately.
std::string normalise(std::string_view path) {
    std::string p(path);
    for (auto& ch : p)
        if (ch == '\\') ch = '/';
    while (!p.empty() && p.front() == '/') p.erase(p.begin());
    return p;
}

}  // namespace

void Assets::setContentRoot(std::filesystem::path root) {
    state().root = std::move(root);
    // Keys are relative to the root, so objects loaded from the old root must be dropped with it.
    clearCache();
}

const std::filesystem::path& Assets::contentRoot() { return state().root; }

std::optional<std::filesystem::path> Assets::resolve(std::string_view path,
                                                     std::initializer_list<const char*> endings) {
    std::string p = normalise(path);
    if (p.empty() || p.find("..") != std::string::npos) return std::nullopt;  // stay inside content/
    std::filesystem::path base = state().root / p;
    std::error_code ec;
    // The error_code overload answers false rather than throwing. The exact path wins over the
    // endings, which are tried in the order given.
    if (std::filesystem::is_regular_file(base, ec)) return base;
    for (const char* e : endings) {
        std::filesystem::path withEnding = base;
        withEnding += e;
        if (std::filesystem::is_regular_file(withEnding, ec)) return withEnding;
    }
    return std::nullopt;
}

std::optional<std::string> Assets::readText(std::string_view path) {
    auto file = resolve(path, {".json", ".txt", ".bytes"});
    if (!file) {
        log::warn("text asset '{}' not found under {}", path, state().root.string());
        return std::nullopt;
    }
    std::ifstream in(*file, std::ios::binary);
    if (!in) {
        log::warn("text asset '{}': cannot read {}", path, file->string());
        return std::nullopt;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::optional<std::vector<uint8_t>> Assets::readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    const std::streamoff size = in.tellg();
    if (size < 0) {  // not a file with a size (a pipe): as it comes
        in.clear();
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Drops the unfilled tail if the file gave fewer bytes than its measured size.
    bytes.resize(static_cast<size_t>(in.gcount()));
    return bytes;
}

void Assets::registerErased(std::type_index type, Loader loader, Keep keep) {
    state().loaders[type] = {std::move(loader), keep};
}

std::shared_ptr<void> Assets::loadErased(std::type_index type, std::string_view path) {
    State& s = state();
    std::string key = normalise(path);
    auto ck = std::make_pair(type, key);
    if (auto it = s.cache.find(ck); it != s.cache.end()) return it->second;
    if (auto it = s.inUse.find(ck); it != s.inUse.end()) {
        // A weak entry whose object has died is erased, and the loader runs again.
        if (auto alive = it->second.lock()) return alive;
        s.inUse.erase(it);
    }
    auto lit = s.loaders.find(type);
    if (lit == s.loaders.end()) {
        log::error("asset '{}': no loader is registered for type {}", key, type.name());
        // The null is remembered, so registering a loader later does not change this path's result
        // until clearCache or put.
        s.cache[ck] = nullptr;
        return nullptr;
    }
    std::shared_ptr<void> obj = lit->second.load(key);
    if (!obj) log::warn("asset '{}' could not be loaded", key);
    if (obj && lit->second.keep == Keep::WhileUsed)
        s.inUse[ck] = obj;
    else
        s.cache[ck] = obj;  // failures are cached too: one log line, not one per frame
    return obj;
}

// Null can mean never loaded, failed, or no longer held by anyone.
std::shared_ptr<void> Assets::cachedErased(std::type_index type, std::string_view path) {
    State& s = state();
    const auto ck = std::make_pair(type, normalise(path));
    if (auto it = s.cache.find(ck); it != s.cache.end()) return it->second;
    auto it = s.inUse.find(ck);
    return it == s.inUse.end() ? nullptr : it->second.lock();
}

void Assets::putErased(std::type_index type, std::string_view path, std::shared_ptr<void> object) {
    state().cache[std::make_pair(type, normalise(path))] = std::move(object);
}

// Objects still held elsewhere live on, but the next load runs the loader again instead of finding
// them.
void Assets::clearCache() {
    state().cache.clear();
    state().inUse.clear();
}

}  // namespace engine

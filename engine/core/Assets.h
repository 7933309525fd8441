#pragma once
// Assets: content loaded by path and shared. Each module registers a loader for its types
// (meshes, textures, materials, sounds, prefabs, ...); Assets::load<T>(path) returns the cached
// object or loads it. A missing or broken asset is logged once and loads as null.
//
// Paths are relative to the content root, with or without their file ending:
// "Sounds/Coin", "Data/EnemyHPDataLevel", "Prefabs/Enemies/small_0".
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

namespace engine {

class Assets {
public:
    using Loader = std::function<std::shared_ptr<void>(const std::string& path)>;
    // How long a loaded object stays cached. Always: until clearCache (cheap or small things,
    // and whatever is asked for again and again). WhileUsed: as long as anyone holds it, so a
    // large asset that only some levels use (a character's mesh) is read again when it comes
    // back instead of piling up over a long session. A failed load is always remembered.
    enum class Keep { Always, WhileUsed };

    static void setContentRoot(std::filesystem::path root);
    static const std::filesystem::path& contentRoot();

    // Finds the file for a content path: the path itself, or the path with one of `endings`.
    static std::optional<std::filesystem::path> resolve(std::string_view path,
                                                        std::initializer_list<const char*> endings = {});
    // The whole text of a content file ("Data/EnemyHPDataLevel" finds Data/EnemyHPDataLevel.json).
    static std::optional<std::string> readText(std::string_view path);
    // The bytes of any file, read at its size in one go (a buffer grown as it reads keeps up to
    // twice the file, and byte by byte it cost ten times as much in a sanitizer build); nothing
    // when it cannot be opened.
    static std::optional<std::vector<uint8_t>> readBytes(const std::filesystem::path& file);

    template <class T>
    static void registerLoader(std::function<std::shared_ptr<T>(const std::string& path)> loader,
                               Keep keep = Keep::Always) {
        registerErased(
            typeid(T),
            [loader = std::move(loader)](const std::string& p) { return std::static_pointer_cast<void>(loader(p)); },
            keep);
    }
    template <class T>
    static std::shared_ptr<T> load(std::string_view path) {
        return std::static_pointer_cast<T>(loadErased(typeid(T), path));
    }
    // What is already loaded (or put) under a path; null without loading anything.
    template <class T>
    static std::shared_ptr<T> cached(std::string_view path) {
        return std::static_pointer_cast<T>(cachedErased(typeid(T), path));
    }
    // Adds an object made in code under a path, so content can refer to it. It stays until
    // clearCache, whatever the type's Keep.
    template <class T>
    static void put(std::string_view path, std::shared_ptr<T> object) {
        putErased(typeid(T), path, std::static_pointer_cast<void>(std::move(object)));
    }
    static void clearCache();

private:
    static void registerErased(std::type_index type, Loader loader, Keep keep);
    static std::shared_ptr<void> loadErased(std::type_index type, std::string_view path);
    static std::shared_ptr<void> cachedErased(std::type_index type, std::string_view path);
    static void putErased(std::type_index type, std::string_view path, std::shared_ptr<void> object);
};

}  // namespace engine

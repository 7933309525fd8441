#pragma once
// Dravelin: the makers' toolbox, carried into the game for any code that wants it — chance
// checks over a prepared pool, image files in the data folder, 2D distances, child counting,
// enum parsing and an encrypted text-file store.
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "game/data/EnumNames.h"

namespace engine {
class Input;
class Node;
class Texture;
class UiSystem;
}  // namespace engine

namespace Brindle {

class Dravelin {
public:
    Dravelin() = delete;

    // ---- chance checks
    // 1000 entries: entry 0 is 0, entry k a random integer in 0 … k − 1.
    static std::vector<int> GetSourceXacSuat();
    // A random entry of `source` is below `maxValue`.
    static bool CheckXacSuat(std::span<const int> source, int maxValue);
    // The first index i whose arrayValue[i] is above a random entry of `source`; 0 when none.
    static int CheckXacSuat(std::span<const int> source, std::span<const int> arrayValue);

    // ---- image files, in <data folder>/<product name>/
    static std::filesystem::path GetPathTextureFile(std::string_view fileName);
    static bool isExistsTextureFile(std::string_view fileName);
    // Writes the image as JPEG; an existing file is never overwritten.
    static void SaveTextureFile(std::string_view fileName, const engine::Texture& texture2D);
    // Moves the file to `newName` in its own folder.
    static void RenameFile(const std::filesystem::path& fileInfo, std::string_view newName);

    // ---- touch tests (DravelinTouch.cpp); call them only while the pointer is down
    // True when any UI raycast target under the pointer is named `nameObj` (not only the
    // topmost: a label over a button still counts as the button).
    static bool isMouseDownOnObjInCanvas(const engine::Input& m_EventSystem, engine::UiSystem& m_Raycaster,
                                         std::string_view nameObj);
    // True when a ray from the pointer's world point straight down meets a collider whose node
    // is named `name` (the main camera maps the pointer into the world).
    static bool isMouseDownOnObj(std::string_view name);

    // ---- geometry and scene (distances use x and y only)
    static float Distance(const engine::Node& t1, const engine::Node& t2);
    static float Distance(engine::vec2 v1, engine::vec2 v2);
    static bool Distance(const engine::Node& t1, const engine::Node& t2, float compare);
    static bool Distance(engine::vec2 v1, engine::vec2 v2, float compare);
    static bool Distance(const engine::Node& t1, engine::vec2 v2, float compare);  // also logs the distance
    static int ChildCountActive(const engine::Node& t);

    template <class K, class V>
    static std::pair<K, V> CreateKeyValuePair(K key, V value) {
        return {std::move(key), std::move(value)};
    }
    // The member of E named `value`, ignoring case; none when E has no such member.
    template <NamedEnum E>
    static std::optional<E> ToEnum(std::string_view value) {
        return enumFromName<E>(value, /*ignoreCase=*/true);
    }

    // ---- encrypted text files "<data folder>/<nameFile>.txt"
    static void WriteString(std::string_view nameFile, std::string_view valueReplace);
    // None when the file is missing or does not decrypt.
    static std::optional<std::string> ReadString(std::string_view nameFile);
    // AES-256-CBC under a key derived from `passPhrase`, as Base64.
    static std::string Encrypt(std::string_view plainText, std::string_view passPhrase);
    // None (logged) when `cipherText` is not Base64 or was not made with the same key and vector.
    static std::optional<std::string> Decrypt(std::string_view cipherText, std::string_view passPhrase);
};

}  // namespace Brindle

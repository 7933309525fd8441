/*
 * Builds the shared game tables and provides helpers for weighted draws, asset text, stored
 * records, plane geometry and number formatting. The tables are filled once during static
 * initialization, in the order they are written here. A weighted draw sums its table, takes a
 * number from the shared pool (or the random generator when no pool exists) and maps it to an
 * index. The loaders report failure through the log and an empty or null result, without throwing
 * on malformed JSON.
 */
#include "game/data/StaticVar.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/store/PreferenceStore.h"
#include "game/data/JsonRead.h"
#include "game/data/NumberListController.h"
#include "game/data/Preferences.h"

namespace {

std::vector<std::string> numberedKeys(std::string_view prefix, int count) {
    std::vector<std::string> keys;
    for (int i = 0; i < count; ++i) keys.push_back(std::string(prefix) + std::to_string(i));
    return keys;
}

std::vector<int> bossLevels() {
    // Three early bosses to teach the fight, then one every seventh level.
    std::vector<int> levels{4, 10, 16};
    // The last level added is 996, since 23 + 139 * 7 = 996. The list must stay in ascending order
    // because isBossLevel searches it by bisection.
    for (int level = 23; level <= 996; level += 7) levels.push_back(level);
    return levels;
}

std::string tutorialFlags() {
    std::string flags;
    // Only the first flag lacks a leading comma, so the text holds 62 zeros and 61 commas with
    // none trailing.
    for (int i = 0; i < 62; ++i) flags += i == 0 ? "0" : ",0";
    return flags;
}

// A pool draw: a uniformly random position of the shared pool. Without a pool (no game scene,
// e.g. a tool) a uniform draw over the same range gives the same odds.
int drawFromPool() {
    if (NumberListController::instance) return NumberListController::instance->drawNumber();
    return engine::Random::Range(0, NumberListController::poolSize);
}

}  // namespace

const std::vector<int> StaticVar::ListLevelBoss = bossLevels();
const std::vector<std::string> StaticVar::knifeKeyRare1 = numberedKeys("Knife_Rare1_", 9);
const std::vector<std::string> StaticVar::knifeKeyRare2 = numberedKeys("Knife_Rare2_", 9);
const std::vector<std::string> StaticVar::knifeKeyRare3 = numberedKeys("Knife_Rare3_", 8);
const std::string StaticVar::tutorialKey = tutorialFlags();

// The code is the tag's position in tagCollider, so reordering that table changes the codes. An
// unknown tag gives -1.
int StaticVar::tagCode(std::string_view tag) {
    for (size_t i = 0; i < tagCollider.size(); ++i)
        if (tagCollider[i] == tag) return static_cast<int>(i);
    return -1;
}

bool StaticVar::isBossLevel(int level) { return std::binary_search(ListLevelBoss.begin(), ListLevelBoss.end(), level); }

int StaticVar::randomNumber(std::span<const int> probabilityArray) {
    return randomNumber(probabilityArray, totalArrayValue(probabilityArray));
}

int StaticVar::randomNumber(std::span<const int> probabilityArray, int k) {
    return weightedIndex(probabilityArray, k, drawFromPool());
}

// Walks the running sum until it exceeds the draw. With weights {70, 20, 10}, k = 100 and r = 275,
// v is 75; the sums are 70, then 90, so index 1 is chosen. A draw that no sum exceeds, or an empty
// table, gives 0.
int StaticVar::weightedIndex(std::span<const int> probabilityArray, int k, int r) {
    // A total of 0 would make the modulo undefined, so the draw is then used unreduced.
    const int64_t v = k == 0 ? r : int64_t(r) % k;
    int64_t running = 0;
    for (size_t i = 0; i < probabilityArray.size(); ++i) {
        running += probabilityArray[i];
        if (v < running) return static_cast<int>(i);
    }
    return 0;
}

int StaticVar::totalArrayValue(std::span<const int> arr) {
    int64_t total = 0;
    for (int v : arr) total += v;
    // The sum is taken in 64 bits and clamped, so large weights saturate instead of overflowing
    // int.
    return static_cast<int>(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX));
}

nlohmann::json StaticVar::loadTextData(std::string_view path) {
    auto text = engine::Assets::readText(path);
    if (!text) {
        engine::log::error("StaticVar: text asset \"{}\" is missing", path);
        return nullptr;
    }
    auto tree = nlohmann::json::parse(*text, nullptr, /*allow_exceptions=*/false);
    if (tree.is_discarded()) {
        engine::log::error("StaticVar: text asset \"{}\" is not valid JSON", path);
        return nullptr;
    }
    return tree;
}

std::string StaticVar::loadText(std::string_view path) {
    auto text = engine::Assets::readText(path);
    if (!text) {
        engine::log::error("StaticVar: text asset \"{}\" is missing", path);
        return {};
    }
    return *text;
}

// An absent key yields JSON null silently, while an unreadable text yields null with a log entry.
// The stored text is left untouched either way.
nlohmann::ordered_json StaticVar::getSave(keySaveGame key) {
    auto& store = Preferences::store();
    if (!store.hasKey(keyName(key))) return nullptr;
    std::string why;
    auto tree = jsonread::parse<nlohmann::ordered_json>(store.getString(keyName(key)), &why);
    if (tree.is_discarded()) {
        engine::log::error("StaticVar::getSave({}): the stored text cannot be read ({})", keyName(key), why);
        return nullptr;
    }
    return tree;
}

// With y pointing up, positive degrees turn counterclockwise: (1, 0) by 90 becomes about (0, 1).
engine::vec2 StaticVar::Rotate(engine::vec2 v, float degrees) {
    const float radians = degrees * 0.017453292f;
    const float c = std::cos(radians), s = std::sin(radians);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// Degrees away from straight up, positive to the right: from (0, 0), the point (1, 0) gives 90 and
// (-1, 0) gives -90.
float StaticVar::AngleBetweenVector2(engine::vec2 vec1, engine::vec2 vec2) {
    engine::vec2 d = vec2 - vec1;
    const float len = glm::length(d);
    if (len <= 0.f) return 0.f;  // no direction: call it straight up rather than NaN
    d /= len;
    // Rounding can leave the component slightly beyond 1, where acos would return NaN.
    const float cosine = std::clamp(d.y, -1.f, 1.f);  // dot with (0, 1)
    const float degrees = std::acos(cosine) * 57.29578f;
    return vec2.x < vec1.x ? -degrees : degrees;
}

void StaticVar::setActiveChildNode(engine::Node* t_Parent, int index) {
    if (!t_Parent) return;
    // An index matching no child, such as -1, switches them all off.
    for (int i = 0; i < t_Parent->childCount(); ++i) t_Parent->child(i)->setActive(i == index);
}

std::string StaticVar::convertGoldIntToString(long long i) {
    if (i < 10000) return std::to_string(i);
    // Integer division drops the remainder: 12999 becomes "12K".
    if (i <= 999999) return std::to_string(i / 1000) + "K";
    if (i <= 999999999) return std::to_string(i / 1000000) + "M";
    return "0";
}

std::string StaticVar::convertGoldIntToString(std::string_view k) {
    double value = 0;
    auto [end, ec] = std::from_chars(k.data(), k.data() + k.size(), value);
    // The whole text must be consumed, so "12abc" is rejected. The finite check is needed because
    // from_chars also accepts "inf" and "nan".
    if (ec != std::errc{} || end != k.data() + k.size() || !std::isfinite(value)) {
        engine::log::warn("StaticVar::convertGoldIntToString: \"{}\" is not a number", k);
        return "0";
    }
    if (value < 10000) {
        // A whole value loses its decimals ("5.0" becomes "5"), while a fraction such as "2.5" is
        // returned as written.
        if (value == std::floor(value)) return std::to_string(static_cast<long long>(value));
        return std::string(k);
    }
    if (value > 999999999) return "0";
    return convertGoldIntToString(static_cast<long long>(std::floor(value)));
}

std::string StaticVar::randomId(std::string_view name) {
    std::string id(name);
    for (int i = 0; i < 20; ++i) id += static_cast<char>('0' + engine::Random::Range(0, 10));
    return id;
}

std::string StaticVar::setArrayString(std::span<const int> probabilityArray) {
    std::string text = "{ ";
    // The separator also follows the last number: {1, 2} gives "{ 1 , 2 ,  }".
    for (int v : probabilityArray) text += std::to_string(v) + " , ";
    return text + " }";
}

/*
 * Turns the text of the ad settings into a FileData, checking each value against a range or type.
 * Only text that is not a JSON object makes parse fail; a single bad value is logged and keeps its
 * default while the rest is still read.
 */
#include "game/services/FileData.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <optional>

#include "engine/core/Log.h"
#include "game/data/JsonRead.h"

using nlohmann::json;

namespace {

// Reads `name` when it is a whole number in [lo, hi] (a float is truncated first, never cast
// out of range). Anything else, present but out of range or of another type, leaves `out` at
// its default with a log line: one bad remote value must not make every frame ask for an ad.
void readInt(const json& j, const char* name, int& out, long long lo, long long hi) {
    auto it = j.find(name);
    // Absent and null both mean not set, and keep the default without a log line.
    if (it == j.end() || it->is_null()) return;
    std::optional<long long> v;
    if (it->is_number_integer())
        v = it->get<long long>();
    else if (it->is_number_unsigned()) {
        const auto u = it->get<unsigned long long>();
        if (u <= static_cast<unsigned long long>(hi)) v = static_cast<long long>(u);
    } else if (it->is_number_float()) {
        const double d = std::trunc(it->get<double>());
        // The range is tested while the value is still a double, since casting one that does not
        // fit is undefined. 12.9 becomes 12; an infinity or NaN is refused.
        if (std::isfinite(d) && d >= static_cast<double>(lo) && d <= static_cast<double>(hi))
            v = static_cast<long long>(d);
    }
    if (v && *v >= lo && *v <= hi) {
        out = static_cast<int>(*v);
        return;
    }
    engine::log::warn("FileData: \"{}\" should be a whole number in {}..{}; keeping {}", name, lo, hi, out);
}

void readText(const json& j, const char* name, std::string& out) {
    auto it = j.find(name);
    if (it == j.end() || it->is_null()) return;
    if (it->is_string()) {
        out = it->get<std::string>();
        return;
    }
    engine::log::warn("FileData: \"{}\" should be a text; reading it as empty", name);
}

}  // namespace

bool FileData::parse(const std::string& text, FileData& out, std::string* error) {
    // Covers text that parses but is, say, an array, where there is no parse error to report.
    std::string why = "they are not a JSON object";
    const json j = jsonread::parse(text, &why);
    if (j.is_discarded() || !j.is_object()) {
        if (error) *error = "the ad settings cannot be read: " + why;
        return false;
    }
    FileData d;
    constexpr long long flag = 1, maxLevel = 100000, maxSeconds = 24 * 3600;
    readInt(j, "LevelAllowADS", d.LevelAllowADS, 0, maxLevel);
    // Intervals below the minimum are refused, not raised to it, so the default stays. The upper
    // limit is one day, 86400 seconds.
    readInt(j, "timeIntersitialDefault", d.timeIntersitialDefault, minAdIntervalSeconds, maxSeconds);
    readInt(j, "timeIntersitialIdle", d.timeIntersitialIdle, minAdIntervalSeconds, maxSeconds);
    readInt(j, "firstTime", d.firstTime, 0, flag);
    readInt(j, "enableCrossPromotion", d.enableCrossPromotion, 0, flag);
    readText(j, "iconUrl", d.iconUrl);
    readText(j, "bannerUrl", d.bannerUrl);
    readText(j, "videoUrl", d.videoUrl);
    readText(j, "androidApp", d.androidApp);
    readText(j, "iosApp", d.iosApp);
    readInt(j, "menuShowIcon", d.menuShowIcon, 0, flag);
    readInt(j, "endgameShowIcon", d.endgameShowIcon, 0, flag);
    readInt(j, "settingShowBanner", d.settingShowBanner, 0, flag);
    readInt(j, "endgameShowBanner", d.endgameShowBanner, 0, flag);
    readInt(j, "startShowVideo", d.startShowVideo, 0, flag);
    readInt(j, "endgameShowVideo", d.endgameShowVideo, 0, flag);
    // The whole object is replaced, so a setting missing from the text goes back to its default
    // and keeps nothing from the earlier out; a failed parse leaves out untouched.
    out = std::move(d);
    return true;
}

#include "game/services/FileData.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "game/data/JsonRead.h"

using nlohmann::json;

namespace {

void readInt(const json& j, const char* name, int& out) {
    auto it = j.find(name);
    if (it == j.end() || it->is_null()) return;
    if (it->is_number()) {
        out = it->is_number_float() ? static_cast<int>(it->get<double>()) : static_cast<int>(it->get<long long>());
        return;
    }
    engine::log::warn("FileData: \"{}\" should be a number; reading it as 0", name);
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
    std::string why = "they are not a JSON object";
    const json j = jsonread::parse(text, &why);
    if (j.is_discarded() || !j.is_object()) {
        if (error) *error = "the ad settings cannot be read: " + why;
        return false;
    }
    FileData d;
    readInt(j, "LevelAllowADS", d.LevelAllowADS);
    readInt(j, "timeIntersitialDefault", d.timeIntersitialDefault);
    readInt(j, "timeIntersitialIdle", d.timeIntersitialIdle);
    readInt(j, "firstTime", d.firstTime);
    readInt(j, "enableCrossPromotion", d.enableCrossPromotion);
    readText(j, "iconUrl", d.iconUrl);
    readText(j, "bannerUrl", d.bannerUrl);
    readText(j, "videoUrl", d.videoUrl);
    readText(j, "androidApp", d.androidApp);
    readText(j, "iosApp", d.iosApp);
    readInt(j, "menuShowIcon", d.menuShowIcon);
    readInt(j, "endgameShowIcon", d.endgameShowIcon);
    readInt(j, "settingShowBanner", d.settingShowBanner);
    readInt(j, "endgameShowBanner", d.endgameShowBanner);
    readInt(j, "startShowVideo", d.startShowVideo);
    readInt(j, "endgameShowVideo", d.endgameShowVideo);
    out = std::move(d);
    return true;
}

#include "game/data/Settings.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "game/data/Preferences.h"

namespace {

using nlohmann::json;

// The built-in defaults. The time server only has to answer with a standard "date" header.
const json& builtIn() {
    static const json defaults = {
        // Empty: no time server; the day and week checks run on the device clock. A server
        // only has to answer a GET with a standard "date" header.
        {"timeServerUrl", ""},
        {"timeServerTimeoutSeconds", 10},
        // Pause before asking the time server again after a failed answer: without it a device
        // with no network would fire a request every frame.
        {"timeServerRetrySeconds", 1},
        {"productName", "Throwline"},
        {"textFilePassPhrase", "Thr0wL1n3"},
        {"textFileInitVector", "tl4Kn1f3sF1y2022"},
        // Outside services (game/services). The ad network "local" serves house ads in the game.
        {"adNetwork", "local"},
        {"adSdkKey", "tHr0wL1nEhOuSeAdSkEy000000000000000000000000000000000000000000000000000000000000000000"},
        {"adBannerUnitId", "7a1e0c93b2d4f615"},
        {"adInterstitialUnitId", "3c9d2e71a0b4f862"},
        {"adRewardedUnitId", "e5b84f1d263a9c07"},
        {"adRewardedInterstitialUnitId", ""},
        {"adFillRate", 1.0},
        {"adLoadDelaySeconds", 1.0},
        {"adInterstitialSeconds", 5.0},
        {"adRewardedSeconds", 10.0},
        {"adAppOpenUnitId", "house-pub-20221000000000000/0000000001"},
        {"adAppOpenSeconds", 3.0},
        // Empty: the remote values are remoteConfigDefault; otherwise an http(s) address or a file.
        {"remoteConfigUrl", ""},
        {"remoteConfigTimeoutSeconds", 10},
        {"remoteConfigDefault",
         R"({"ads_android": "{\"LevelAllowADS\": 2, \"timeIntersitialDefault\": 40, \"timeIntersitialIdle\": 45, \"firstTime\": 0, \"enableCrossPromotion\": 0}", "showads_aoa_android": 1})"},
        {"remoteServicesAvailable", true},
        {"analyticsCollectorUrl", ""},
        // Pages outside the game. A text without a scheme is a page shipped in the content.
        {"termsUrl", "Legal/Terms.html"},
        {"policyUrl", "Legal/Privacy.html"},
        {"storePagePattern", ""},
        {"applicationId", "org.throwline.game"},
        {"facebookUrl", ""},
        {"instagramUrl", ""},
        {"moreGamesUrl", ""},
        // Cross-promotion downloads (into $XDG_CACHE_HOME/throwline/CrossPromotion).
        {"crossPromotionMaxFileBytes", 50 * 1024 * 1024},
        {"crossPromotionCacheBytes", 200 * 1024 * 1024},
        {"crossPromotionTimeoutSeconds", 30},
        // The player's switch in the settings panel overrides this once it was used.
        {"analyticsEnabled", true},
        {"analyticsLogMaxBytes", 10 * 1024 * 1024},
        // The first start asks whether play statistics may be kept (off: the switch decides).
        {"askAnalyticsConsent", true},
        // the camera: one webcam ("/dev/video2"; empty: every one there is), or an image or a
        // folder of frames that stands in for a camera (wins when set)
        {"cameraDevice", ""},
        {"cameraFile", ""},
        // the 3D scene's share of the window's resolution (0.25-1; 0: the engine's choice for
        // the driver, lower on software GL); --render-scale overrides it
        {"renderScale", 0},
    };
    return defaults;
}

struct State {
    bool loaded = false;
    json values = json::object();
};

State& state() {
    static State s;
    return s;
}

void layer(json& into, const json& from, std::string_view origin) {
    for (auto& [key, value] : from.items()) {
        auto it = builtIn().find(key);
        if (it != builtIn().end() && it->type() != value.type() && !(it->is_number() && value.is_number())) {
            engine::log::warn("Settings: {}: \"{}\" should be a {}, not a {}; keeping {}", origin, key, it->type_name(),
                              value.type_name(), it->dump());
            continue;
        }
        into[key] = value;
    }
}

void loadFile(json& into, const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return;
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    json tree = json::parse(text.str(), nullptr, false);
    if (tree.is_discarded() || !tree.is_object()) {
        engine::log::error("Settings: {} is not a JSON object; ignoring it", file.string());
        return;
    }
    layer(into, tree, file.string());
}

const json& values() {
    auto& s = state();
    if (!s.loaded) {
        s.loaded = true;
        s.values = builtIn();
        if (!engine::Assets::contentRoot().empty()) loadFile(s.values, engine::Assets::contentRoot() / "settings.json");
        loadFile(s.values, Preferences::dataFolder() / "settings.json");
    }
    return s.values;
}

const json* find(std::string_view key) {
    const json& v = values();
    auto it = v.find(key);
    if (it == v.end()) {
        engine::log::error("Settings: no setting \"{}\"", key);
        return nullptr;
    }
    return &*it;
}

}  // namespace

std::string Settings::getString(std::string_view key) {
    const json* v = find(key);
    if (v && v->is_string()) return v->get<std::string>();
    if (v) engine::log::warn("Settings: \"{}\" is not a text", key);
    return {};
}

double Settings::getNumber(std::string_view key) {
    const json* v = find(key);
    if (v && v->is_number()) return v->get<double>();
    if (v) engine::log::warn("Settings: \"{}\" is not a number", key);
    return 0;
}

int Settings::getInt(std::string_view key) {
    double v = getNumber(key);
    if (!(v > -2147483648.0 && v < 2147483647.0)) return 0;
    return static_cast<int>(v);
}

bool Settings::getBool(std::string_view key) {
    const json* v = find(key);
    if (v && v->is_boolean()) return v->get<bool>();
    if (v) engine::log::warn("Settings: \"{}\" is not a switch", key);
    return false;
}

void Settings::reload() {
    state().loaded = false;
    values();
}

bool Settings::apply(std::string_view jsonObjectText) {
    json tree = json::parse(jsonObjectText, nullptr, false);
    if (tree.is_discarded() || !tree.is_object()) {
        engine::log::error("Settings: overrides are not a JSON object");
        return false;
    }
    values();
    layer(state().values, tree, "overrides");
    return true;
}

void Settings::reset() {
    state().loaded = false;
    state().values = json::object();
}

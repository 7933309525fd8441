#pragma once
// A world holding only the "Services" node (hub, ad wrapper, bridge) over a scripted ad
// network, with the remote document and settings a test chooses. Logs are kept for checks.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/store/PreferenceStore.h"
#include "game/data/Settings.h"
#include "game/services/AnalyticsService.h"
#include "game/services/BridgeController.h"
#include "game/services/MaxController.h"
#include "game/services/RemoteConfigService.h"
#include "game/services/ScriptedAdNetwork.h"
#include "game/services/ServiceBackends.h"
#include "game/services/ServiceController.h"
#include "tests/support/GameHarness.h"

// Ad settings with interstitials from the first level on and no first-time grace.
inline const std::string kAdsFromTheStart =
    R"({"LevelAllowADS": 0, "timeIntersitialDefault": 30, "timeIntersitialIdle": 600, "firstTime": 0})";

// The remote document with the given ad settings text (JSON-escaped into the document).
inline std::string remoteDocument(const std::string& adsText, int showAoa = 1) {
    std::string escaped;
    for (char c : adsText) {
        if (c == '"' || c == '\\') escaped += '\\';
        escaped += c;
    }
    return R"({"ads_android": ")" + escaped + R"(", "showads_aoa_android": )" + std::to_string(showAoa) + "}";
}

struct ServicesWorld {
    GameHarness h;
    ScriptedAdNetwork* ads = nullptr;
    std::vector<std::string> logLines;
    engine::log::Sink previousSink;

    explicit ServicesWorld(const std::string& remote, const std::string& extraSettings = "{}", bool build = true) {
        previousSink =
            engine::log::setSink([this](engine::log::Level, std::string_view line) { logLines.emplace_back(line); });
        applySettings(remote, extraSettings);
        auto network = std::make_unique<ScriptedAdNetwork>();
        ads = network.get();
        ServiceBackends::of(h.world()).useAdNetwork(std::move(network));
        if (build) {
            engine::Node& n = h.world().create("Services");
            n.addComponent<ServiceController>();
            n.addComponent<BridgeController>();
        }
    }
    ~ServicesWorld() {
        engine::log::setSink(previousSink);
        Settings::reset();
    }

    static void applySettings(const std::string& remote, const std::string& extra) {
        std::string doc;
        for (char c : remote) {
            if (c == '"' || c == '\\') doc += '\\';
            doc += c;
        }
        ASSERT_TRUE(Settings::apply(R"({"remoteConfigUrl": "", "remoteConfigDefault": ")" + doc + "\"}"));
        ASSERT_TRUE(Settings::apply(extra));
    }

    void step(int frames = 1) { h.step(frames); }
    void stepSeconds(double s) { h.stepSeconds(s); }
    // Steps until game time reaches `t` seconds.
    void stepTo(double t) {
        while (h.world().time().time + 1e-6 < t) h.step();
    }
    double now() { return h.world().time().time; }
    AnalyticsService& analytics() { return ServiceBackends::of(h.world()).analytics(); }
    MaxController& max() { return *ServiceController::instance->Max(); }
    BridgeController& bridge() { return *BridgeController::instance; }
    bool logged(const std::string& part) const {
        for (const auto& l : logLines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
};

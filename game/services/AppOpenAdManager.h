#pragma once
// AppOpenAdManager: loads, holds and shows the one app-open ad (AdFormat::AppOpen of the ad
// network of the world it is attached to). Plain class with one shared instance; the
// AppOpenAdController attaches it to its world, and a new world (a new run) starts it afresh.
//
// An ad is available for 4 hours after its load, and only while the preference key
// "firstLogin" holds 1 (the bridge writes it from the second start on). After the first show of
// a run, the next waits TimeShowAd seconds of game time after the previous one closed.
#include <chrono>
#include <functional>
#include <string>

#include "engine/core/Events.h"

namespace engine {
class World;
}

namespace BrindleMobileAds {

class AppOpenAdManager {
public:
    using Clock = std::chrono::system_clock;

    static AppOpenAdManager& Instance();
    // The wall clock for the 4-hour rule (tests move it; null restores the system clock).
    static void setClock(std::function<Clock::time_point()> clock);

    static constexpr int maxRetryCount = 10;
    static constexpr std::chrono::hours kAdLifetime{4};

    std::string AD_UNIT_ID;
    bool ad = false;  // an ad is held
    engine::ActionList onAOAClose;
    bool isShowingAd = false;
    int currentRetry = 0;
    Clock::time_point loadTime{};
    float TimeShowAd = 5.f;
    float lastTimeShowAds = 0.f;
    bool startShow = false;

    void attach(engine::World& world);
    void detach(engine::World& world);

    bool IsAdAvailable() const;
    bool isCheckTimeShowInter() const;
    void LoadAd();
    bool ShowAdIfAvailable(engine::ActionList onCloseEvent);

private:
    float now() const;
    engine::World* world_ = nullptr;
    bool loading_ = false;
};

}  // namespace BrindleMobileAds

using BrindleMobileAds::AppOpenAdManager;

/*
 * Keeps one app-open ad moving through load, hold, show and reload, driven by the notices it
 * registers with the ad network. The controller calls attach first, since LoadAd and
 * ShowAdIfAvailable do nothing useful without a world. Closing or failing to show drops the held
 * ad and requests the next at once. Two clocks are in play: wall time decides whether a held ad
 * has expired, game time spaces one show from the next.
 */
#include "game/services/AppOpenAdManager.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/store/PreferenceStore.h"
#include "game/data/Preferences.h"
#include "game/data/Settings.h"
#include "game/services/AdNetwork.h"
#include "game/services/AppOpenAdController.h"
#include "game/services/BridgeController.h"
#include "game/services/ServiceBackends.h"

namespace BrindleMobileAds {

namespace {

// A function-local static is built on first use, so the clock can be set or read at any point of
// program start-up.
std::function<AppOpenAdManager::Clock::time_point()>& clockSlot() {
    static std::function<AppOpenAdManager::Clock::time_point()> clock;
    return clock;
}

AppOpenAdManager::Clock::time_point wallNow() { return clockSlot() ? clockSlot()() : AppOpenAdManager::Clock::now(); }

}  // namespace

AppOpenAdManager& AppOpenAdManager::Instance() {
    static AppOpenAdManager manager;
    return manager;
}

void AppOpenAdManager::setClock(std::function<Clock::time_point()> clock) { clockSlot() = std::move(clock); }

void AppOpenAdManager::attach(engine::World& world) {
    // Assigning a fresh object resets the fields in place; the address stays the same, so notices
    // that captured this remain valid. Attaching to the same world again keeps the held ad.
    if (world_ != &world) *this = AppOpenAdManager{};  // a new run: nothing held, nothing shown
    world_ = &world;
    AD_UNIT_ID = Settings::getString("adAppOpenUnitId");
    AdNetwork* network = ServiceBackends::of(world).ads();
    if (!network) return;
    AdNotices n;
    n.loaded = [this](const std::string&) {
        loading_ = false;
        ad = true;
        loadTime = wallNow();
        if (AppOpenAdController::instance) AppOpenAdController::instance->failedToLoad = false;
    };
    n.loadFailed = [this](const std::string&, const AdError& error) {
        loading_ = false;
        engine::log::debug("Failed to load the ad. (reason: {})", error.name);
    };
    n.displayed = [](const std::string&) {
        engine::log::debug("Displayed app open ad");
        if (BridgeController::instance) BridgeController::instance->maxAds = true;
        Instance().isShowingAd = true;
    };
    n.hidden = [this](const std::string&) {
        engine::log::debug("Closed app open ad");
        // The gap to the next show is counted from the close, not from the start of the ad. The
        // held flag must drop before LoadAd, which returns early while an ad is still available.
        lastTimeShowAds = now();
        ad = false;
        isShowingAd = false;
        LoadAd();
        if (AppOpenAdController::instance) AppOpenAdController::instance->SetMaxAd();
    };
    n.displayFailed = [this](const std::string&, const AdError& error) {
        engine::log::debug("Failed to present the ad (reason: {})", error.name);
        isShowingAd = false;
        // Up to ten failed shows raise the count and ask the controller for a delayed load; once
        // it reaches 10, only the immediate LoadAd below remains. If that load is pending or done
        // when the delayed one fires, LoadAd's guard ignores the second request.
        if (currentRetry <= maxRetryCount - 1) {
            ++currentRetry;
            if (AppOpenAdController::instance) AppOpenAdController::instance->failedToLoad = true;
        }
        onAOAClose.invoke();
        ad = false;
        LoadAd();
    };
    n.impression = [](const std::string&) { engine::log::debug("Recorded ad impression"); };
    n.revenuePaid = [](const std::string&, const AdInfo& info) {
        engine::log::debug("Received paid event. (currency: {}, value: {}", "USD", info.revenue);
    };
    network->setNotices(AdFormat::AppOpen, std::move(n));
}

void AppOpenAdManager::detach(engine::World& world) {
    if (world_ == &world) world_ = nullptr;
}

float AppOpenAdManager::now() const { return world_ ? static_cast<float>(world_->time().time) : 0.f; }

bool AppOpenAdManager::IsAdAvailable() const {
    // An absent key reads 0, so no ad counts as available until the key holds 1, even when one is
    // loaded.
    if (!ad || Preferences::store().getInt("firstLogin", 0) != 1) return false;
    return wallNow() - loadTime < kAdLifetime;
}

// The first show of a run skips the wait because startShow is still false. After that, an ad
// closed at 20 seconds with TimeShowAd at 5 allows the next from 25.
bool AppOpenAdManager::isCheckTimeShowInter() const { return now() - lastTimeShowAds >= TimeShowAd || !startShow; }

void AppOpenAdManager::LoadAd() {
    if (IsAdAvailable() || AD_UNIT_ID.empty() || loading_ || !world_) return;
    AdNetwork* network = ServiceBackends::of(*world_).ads();
    if (!network) return;
    // An ad held past its lifetime is dropped for a fresh one.
    ad = false;
    // Raised before the request, so a notice arriving inside load can still lower it.
    loading_ = true;
    network->load(AdFormat::AppOpen, AD_UNIT_ID);
}

bool AppOpenAdManager::ShowAdIfAvailable(engine::ActionList onCloseEvent) {
    // Stored before the checks because a refusal runs it straight away.
    onAOAClose = std::move(onCloseEvent);
    AdNetwork* network = world_ ? ServiceBackends::of(*world_).ads() : nullptr;
    if (!network || !IsAdAvailable() || isShowingAd || !isCheckTimeShowInter()) {
        onAOAClose.invoke();
        return false;
    }
    network->show(AdFormat::AppOpen, AD_UNIT_ID);
    startShow = true;
    return true;
}

}  // namespace BrindleMobileAds

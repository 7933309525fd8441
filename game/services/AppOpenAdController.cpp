/*
 * Turns start, frame updates and returns from the background into load and show calls on the
 * shared app-open ad manager. Waking attaches the manager to this world, which must come before
 * any load; update then runs retries and polls for a show during the launch window. The manager
 * answers through failedToLoad and SetMaxAd, so calls run in both directions.
 */
#include "game/services/AppOpenAdController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "game/services/AdNetwork.h"
#include "game/services/AppOpenAdManager.h"
#include "game/services/BridgeController.h"
#include "game/services/MaxController.h"
#include "game/services/ServiceBackends.h"
#include "game/services/ServiceController.h"

namespace BrindleMobileAds {

namespace {

bool canShowAoa() { return BridgeController::instance && BridgeController::instance->CanShowAdsAOA(); }
bool maxAdsUp() { return BridgeController::instance && BridgeController::instance->maxAds; }

}  // namespace

void AppOpenAdController::awake() {
    if (instance && instance != this) {
        world().destroy(this);
        return;
    }
    instance = this;
    AppOpenAdManager::Instance().attach(world());
    bindInvoke("LoadAdAOA", [this] { LoadAdAOA(); });
    bindInvoke("MaxAdSet", [this] { MaxAdSet(); });
}

void AppOpenAdController::start() {
    if (canShowAoa()) LoadAdAOA();
}

void AppOpenAdController::update() {
    AdNetwork* network = ServiceBackends::of(world()).ads();
    if (!network || !network->networkReachable()) return;
    // The manager raises this flag after a failed show; lowering it first schedules one load per
    // failure. The delay doubles with the retry count up to 6: retry 3 gives 8, retry 6 and later
    // give 64.
    if (failedToLoad) {
        failedToLoad = false;
        const int retry = std::min(6, AppOpenAdManager::Instance().currentRetry);
        invoke("LoadAdAOA", std::pow(2.f, static_cast<float>(retry)));
    }
    if (!canShowAoa()) return;
    // The timer moves only on frames that passed the checks above, so time spent offline or
    // without permission does not use up the window.
    if (timer > waitTime) return;
    timer += static_cast<float>(world().time().deltaTime);
    // Ads at launch are the remote "firstTime" switch's to allow.
    const MaxController* max = ServiceController::instance ? ServiceController::instance->Max() : nullptr;
    if (!max || max->OpenAdsOnAwake() != 1) return;
    if (!maxAdsUp()) ShowAdAOA();
}

void AppOpenAdController::onApplicationPause(bool paused) {
    if (paused) return;
    if (canShowAoa() && !maxAdsUp()) AppOpenAdManager::Instance().ShowAdIfAvailable({});
}

void AppOpenAdController::onDestroy() {
    // A duplicate turned away in awake also ends here and must not detach the manager from the
    // surviving controller's world.
    if (instance != this) return;
    instance = nullptr;
    AppOpenAdManager::Instance().detach(world());
}

void AppOpenAdController::LoadAdAOA() { AppOpenAdManager::Instance().LoadAd(); }

void AppOpenAdController::ShowAdAOA() { AppOpenAdManager::Instance().ShowAdIfAvailable({}); }

// maxAds stays set until the delayed MaxAdSet runs, which keeps both show paths here blocked just
// after an ad closes.
void AppOpenAdController::SetMaxAd() { invoke("MaxAdSet", 2.f); }

void AppOpenAdController::MaxAdSet() {
    if (BridgeController::instance) BridgeController::instance->maxAds = false;
}

}  // namespace BrindleMobileAds

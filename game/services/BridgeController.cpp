#include "game/services/BridgeController.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Input.h"
#include "engine/store/PreferenceStore.h"
#include "game/data/PersistentState.h"
#include "game/data/Preferences.h"
#include "game/services/AnalyticsService.h"
#include "game/services/FileData.h"
#include "game/services/MaxController.h"
#include "game/services/ServiceBackends.h"
#include "game/services/ServiceController.h"

namespace Brindle::Bridge {

namespace {

MaxController* max() { return ServiceController::instance ? ServiceController::instance->Max() : nullptr; }

}  // namespace

// ---------------------------------------------------------------- properties

void BridgeController::TimeIntersitialIdle(float seconds) {
    timeIntersitialIdle_ = seconds;
    Preferences::store().setFloat("TimeIntersitialIdle", seconds);
}

bool BridgeController::CanShowAdsAOA() const { return Preferences::store().getInt("CanShowAdsAOA", 0) == 1; }
void BridgeController::CanShowAdsAOA(bool allowed) { Preferences::store().setInt("CanShowAdsAOA", allowed ? 1 : 0); }

// ---------------------------------------------------------------- life cycle

void BridgeController::awake() {
    if (instance && instance != this) {
        world().destroy(&node());
        return;
    }
    instance = this;
    world().dontDestroyOnLoad(&node());
    timeIntersitialIdle_ = Preferences::store().getFloat("TimeIntersitialIdle", 45.f);
    if (!std::isfinite(timeIntersitialIdle_) || timeIntersitialIdle_ < FileData::minAdIntervalSeconds)
        timeIntersitialIdle_ = 45.f;
}

void BridgeController::start() {
    auto& store = Preferences::store();
    if (store.hasKey("firstLogin")) {
        store.setInt("firstLogin", 1);
        UserPropertyData("level", "1");
    }
}

void BridgeController::update() {
    const float now = static_cast<float>(world().time().time);
    if (auto* input = world().findService<engine::Input>(); input && (input->pointerDown() || input->pointerUp()))
        startTimeIdle = now;
    if (now - startTimeIdle >= timeIntersitialIdle_) {
        startTimeIdle = now;
        ShowInterIdle();
    }
}

void BridgeController::onDestroy() {
    if (instance == this) instance = nullptr;
}

// ---------------------------------------------------------------- ads

void BridgeController::ShowRewardedAd(engine::ActionList onRewarded, engine::ActionList onClosed) {
    engine::log::info("=====Rewarded Show success!=====");
    if (MaxController* m = max()) m->ShowRewarded(std::move(onRewarded), std::move(onClosed));
    else onClosed.invoke();  // no ad wrapper: no ad, nothing granted
}

bool BridgeController::ShowIntersitialAd(engine::ActionList onClosed) {
    engine::log::info("=====Intersitial Show success!=====");
    if (MaxController* m = max()) return m->ShowIntersitial(std::move(onClosed));
    onClosed.invoke();
    return false;
}

void BridgeController::ShowIntersitialRewardedAd(engine::ActionList onRewarded, engine::ActionList onClosed) {
    engine::log::info("=====IntersitialRewarded Show success!=====");
    if (MaxController* m = max()) m->ShowRewardedInterstitialAd(std::move(onRewarded), std::move(onClosed));
    else onClosed.invoke();
}

bool BridgeController::CheckShowInter() {
    MaxController* m = max();
    if (!m || !m->IsInterstitialAvailable() || !m->isCheckTimeShowInter()) return false;
    const int level = PersistentState::instance ? PersistentState::instance->level : 0;
    return level >= ServiceController::instance->levelAllowADS;
}

void BridgeController::ShowBannerAd() {
    engine::log::info("=====Banner Show success!=====");
    if (MaxController* m = max()) m->ShowBanner();
}

void BridgeController::HideBannerAD() {
    engine::log::info("=====Banner Hide success!=====");
    if (MaxController* m = max()) m->HideBanner();
}

void BridgeController::ShowInterIdle() {
    MaxController* m = max();
    if (!m) return;
    engine::ActionList onClosed;
    engine::Ref<engine::Component> self(this);
    onClosed += [this, self] {
        if (self) startTimeIdle = static_cast<float>(world().time().time);
    };
    m->ShowIntersitialIdle(std::move(onClosed));
}

// ---------------------------------------------------------------- links and platform screens
// The link controller (store and social pages) is not part of this build yet: the actions run,
// and the pages stay closed.

void BridgeController::RateGame(engine::ActionList onRateRewarded) {
    engine::log::info("=====Rate Success=====");
    onRateRewarded.invoke();
}

void BridgeController::ShareGame(engine::ActionList onShareRewarded) {
    engine::log::info("=====Share Success=====");
    onShareRewarded.invoke();
}

void BridgeController::ShowFacebook(engine::ActionList onOpenFBRewarded) {
    engine::log::info("=====Show Facebook Success=====");
    onOpenFBRewarded.invoke();
}

void BridgeController::ShowInstagram(engine::ActionList onInstaRewarded) {
    engine::log::info("=====Show Instagram Success=====");
    onInstaRewarded.invoke();
}

void BridgeController::ShowTwitter(engine::ActionList onTwitterRewarded) {
    engine::log::info("=====Show Twitter Success=====");
    onTwitterRewarded.invoke();
}

void BridgeController::PublishHighScore(int score) { engine::log::info("=====Publish Score:{}Success=====", score); }
void BridgeController::ShowLeaderBoard() { engine::log::info("=====Show Leaderboard success!====="); }
void BridgeController::ShowWebsite() { engine::log::info("=====Show Website success!====="); }
void BridgeController::CheckTutComplete(int) { engine::log::info("=====Tuturial success!====="); }

// ---------------------------------------------------------------- analytics

void BridgeController::TrackingDataGame(const std::string& eventName) {
    engine::log::info("=====TrackingDataGame success! ====={}", eventName);
    if (!isAnalyticsReady) return;
    ServiceBackends::of(world()).analytics().LogEvent(eventName);
}

void BridgeController::TrackingDataGame(const std::string& eventName, const std::vector<Parameter>& parameterTracking) {
    nlohmann::json shown = nlohmann::json::array();
    for (const auto& p : parameterTracking)
        shown.push_back({{"key", p.key}, {"string_value", p.string_value}, {"int_value", p.int_value}, {"float_value", p.float_value}});
    engine::log::info("=====TrackingDataGame success!===== eventName: {}, parameters: {}", eventName, shown.dump());
    if (!isAnalyticsReady) return;
    std::vector<AnalyticsParameter> converted;
    for (const auto& p : parameterTracking) {
        if (!p.string_value.empty()) converted.push_back({p.key, p.string_value});
        else if (p.int_value != -1) converted.push_back({p.key, static_cast<int64_t>(p.int_value)});
        else if (p.float_value != -1.f) converted.push_back({p.key, static_cast<double>(p.float_value)});
    }
    ServiceBackends::of(world()).analytics().LogEvent(eventName, std::move(converted));
}

void BridgeController::UserPropertyData(const std::string& properties, const std::string& value) {
    engine::log::info("=====Set User Property: {} Data: {}===== ", properties, value);
    if (!isAnalyticsReady) return;
    ServiceBackends::of(world()).analytics().SetUserProperty(properties, value);
}

}  // namespace Brindle::Bridge

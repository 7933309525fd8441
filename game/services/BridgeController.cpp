/*
 * Forwards game calls to the services behind it and keeps the little state they share: the idle
 * clock, the maxAds flag and the isAnalyticsReady gate. Awake settles the single instance and
 * loads the idle interval before update compares against it. Ad calls look the wrapper up afresh
 * and, without one, run the close action if they were given one. Rating and sharing finish later
 * than the call that began them, so their rewards travel with the pending work. Analytics calls
 * are logged first, then dropped while the gate is down.
 */
#include "game/services/BridgeController.h"

#include <cmath>
#include <ctime>
#include <filesystem>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Desktop.h"
#include "engine/platform/Input.h"
#include "engine/render/Renderer.h"
#include "engine/store/PreferenceStore.h"
#include "game/data/PersistentState.h"
#include "game/data/Preferences.h"
#include "game/data/Settings.h"
#include "game/services/AnalyticsService.h"
#include "game/services/CommunityController.h"
#include "game/services/FileData.h"
#include "game/services/MaxController.h"
#include "game/services/RateController.h"
#include "game/services/ServiceBackends.h"
#include "game/services/ServiceController.h"
#include "game/services/ServicesUi.h"

namespace Brindle::Bridge {

namespace {

// Null when either the service hub or its wrapper is absent, so callers need just one check.
MaxController* max() { return ServiceController::instance ? ServiceController::instance->Max() : nullptr; }

// A notice that goes away by itself after a few seconds.
void notify(const std::string& text) {
    if (ServicesUi* ui = ServicesUi::instance) ui->showNotice(text, 3.f);
}

}  // namespace

// ---------------------------------------------------------------- properties

void BridgeController::TimeIntersitialIdle(float seconds) {
    // update reads the copy in memory, so a new interval counts from the next frame; the stored
    // one is for the next awake.
    timeIntersitialIdle_ = seconds;
    Preferences::store().setFloat("TimeIntersitialIdle", seconds);
}

// Read from the store on each call instead of cached, so a change through the setter shows at the
// next check.
bool BridgeController::CanShowAdsAOA() const { return Preferences::store().getInt("CanShowAdsAOA", 0) == 1; }
void BridgeController::CanShowAdsAOA(bool allowed) { Preferences::store().setInt("CanShowAdsAOA", allowed ? 1 : 0); }

// ---------------------------------------------------------------- life cycle

void BridgeController::awake() {
    if (instance && instance != this) {
        // Takes the whole node, not just this component, and returns before the duplicate can be
        // kept across scene loads.
        world().destroy(&node());
        return;
    }
    instance = this;
    world().dontDestroyOnLoad(&node());
    timeIntersitialIdle_ = Preferences::store().getFloat("TimeIntersitialIdle", 45.f);
    // A damaged or too small stored interval falls back to 45 and is not raised to the minimum.
    // The finite test is needed on its own because NaN compares false with any minimum.
    if (!std::isfinite(timeIntersitialIdle_) || timeIntersitialIdle_ < FileData::minAdIntervalSeconds)
        timeIntersitialIdle_ = 45.f;
}

void BridgeController::start() {
    auto& store = Preferences::store();
    if (store.hasKey("firstLogin")) {
        store.setInt("firstLogin", 1);
        UserPropertyData("level", "1");
    } else {
        // The first start creates the key, so returning players (the second start on) hold 1:
        // app-open ads wait for a player's second visit.
        store.setInt("firstLogin", 0);
    }
}

void BridgeController::update() {
    const float now = static_cast<float>(world().time().time);
    // Only the press and the release restart the idle clock; a pointer held down in between does
    // not.
    if (auto* input = world().findService<engine::Input>(); input && (input->pointerDown() || input->pointerUp()))
        startTimeIdle = now;
    // The clock restarts before the attempt, so a refused ad waits a full interval instead of
    // being asked for every frame. With 45 seconds and the last touch at 10, attempts come at 55
    // and 100.
    if (now - startTimeIdle >= timeIntersitialIdle_) {
        startTimeIdle = now;
        ShowInterIdle();
    }
}

void BridgeController::onDestroy() {
    // A rejected duplicate leaves the surviving bridge registered.
    if (instance == this) instance = nullptr;
}

// ---------------------------------------------------------------- ads

void BridgeController::ShowRewardedAd(engine::ActionList onRewarded, engine::ActionList onClosed) {
    engine::log::debug("=====Rewarded Show success!=====");
    // The lists are moved only in the branch with a wrapper, so onClosed is still intact for the
    // other one.
    if (MaxController* m = max())
        m->ShowRewarded(std::move(onRewarded), std::move(onClosed));
    else
        onClosed.invoke();  // no ad wrapper: no ad, nothing granted
}

bool BridgeController::ShowIntersitialAd(engine::ActionList onClosed) {
    engine::log::debug("=====Intersitial Show success!=====");
    // The result comes from the wrapper; without one it is false, and the close action runs before
    // the return so a caller waiting on it can go on.
    if (MaxController* m = max()) return m->ShowIntersitial(std::move(onClosed));
    onClosed.invoke();
    return false;
}

void BridgeController::ShowIntersitialRewardedAd(engine::ActionList onRewarded, engine::ActionList onClosed) {
    engine::log::debug("=====IntersitialRewarded Show success!=====");
    if (MaxController* m = max())
        m->ShowRewardedInterstitialAd(std::move(onRewarded), std::move(onClosed));
    else
        onClosed.invoke();
}

bool BridgeController::CheckShowInter() {
    MaxController* m = max();
    // A non-null wrapper also proves that ServiceController::instance is set, which the last line
    // uses without a check.
    if (!m || !m->IsInterstitialAvailable() || !m->isCheckTimeShowInter()) return false;
    // Without a saved state the level counts as 0. The limit is inclusive: with levelAllowADS at
    // 3, level 2 is refused and level 3 passes.
    const int level = PersistentState::instance ? PersistentState::instance->level : 0;
    return level >= ServiceController::instance->levelAllowADS;
}

void BridgeController::ShowBannerAd() {
    engine::log::debug("=====Banner Show success!=====");
    if (MaxController* m = max()) m->ShowBanner();
}

void BridgeController::HideBannerAD() {
    engine::log::debug("=====Banner Hide success!=====");
    if (MaxController* m = max()) m->HideBanner();
}

void BridgeController::ShowInterIdle() {
    MaxController* m = max();
    if (!m) return;
    engine::ActionList onClosed;
    engine::Ref<engine::Component> self(this);
    // Time spent watching the ad must not count as idle, so the clock restarts at the close. The
    // reference covers a close that arrives after this bridge is gone.
    onClosed += [this, self] {
        if (self) startTimeIdle = static_cast<float>(world().time().time);
    };
    m->ShowIntersitialIdle(std::move(onClosed));
}

// ---------------------------------------------------------------- links and platform screens

void BridgeController::openPage(bool opened, const char* successLine, engine::ActionList& action) {
    // Callers try to open the page while building the arguments, so the outcome is already known
    // here and the reward depends on it alone.
    if (!opened) {
        engine::log::debug("Bridge: the page is not set or could not be opened; nothing granted");
        return;
    }
    engine::log::debug("{}", successLine);
    action.invoke();
}

void BridgeController::RateGame(engine::ActionList onRateRewarded) {
    auto* rate = RateController::instance;
    if (!rate) {
        engine::log::warn("Bridge: no review flow in this scene");
        return;
    }
    engine::Ref<engine::Component> self(this);
    // Kept in shared storage so that copies of the callback refer to one and the same reward list.
    auto shared = std::make_shared<engine::ActionList>(std::move(onRateRewarded));
    rate->Rate([self, shared](bool sent) {
        // Runs when the review flow reports back, perhaps much later: a prompt that was not sent,
        // or a bridge destroyed meanwhile, grants nothing.
        if (!sent || !self) return;
        engine::log::debug("=====Rate Success=====");
        shared->invoke();
        if (CommunityController::instance) CommunityController::instance->RateGame();
    });
}

std::string BridgeController::shareText(const std::string& picturePath) {
    std::string text = "I'm throwing knives in " + Settings::getString("productName") + "! My screen: " + picturePath;
    // The separating space is added together with the store page, so the text has no trailing
    // blank when none is set.
    if (const std::string store = CommunityController::storePage(); !store.empty()) text += " " + store;
    return text;
}

// Only requests the screenshot; whether it succeeded, the notice and the reward are left to
// shareRoutine.
void BridgeController::ShareGame(engine::ActionList onShareRewarded) {
    auto* renderer = world().findService<engine::Renderer>();
    if (!renderer || !renderer->gpu()) {
        engine::log::warn("Bridge: nothing is drawn in this session; no picture to share");
        notify("No picture to share");
        return;
    }
    const auto folder = engine::desktop::picturesFolder();
    std::error_code ec;
    // The error code keeps a failure from throwing. If the folder cannot be made, shareRoutine
    // finds no picture and reports that.
    std::filesystem::create_directories(folder, ec);
    const std::time_t t = std::time(nullptr);
    // The format yields 15 characters plus the terminator, well within the buffer.
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&t));
    auto file = folder / ("Throwline-" + std::string(stamp) + ".png");
    // Names are only exact to the second. If the name is taken, the next tries end in -2, then -3,
    // so an existing picture is not overwritten. An error while checking counts as not existing
    // and ends the loop.
    for (int n = 2; std::filesystem::exists(file, ec); ++n)
        file = folder / ("Throwline-" + std::string(stamp) + "-" + std::to_string(n) + ".png");
    renderer->screenshot(file.string());
    startRoutine(shareRoutine(file.string(), std::move(onShareRewarded)));
}

// The screenshot is written at the end of a Render stage: look for it two frames on.
engine::Routine BridgeController::shareRoutine(std::string picture, engine::ActionList onShareRewarded) {
    // Both parameters are taken by value because the routine outlives the call that started it and
    // needs them after this wait.
    co_await engine::waitFrames(2);
    std::error_code ec;
    // An empty file counts as a failed write too, so neither the clipboard nor the reward is
    // touched.
    if (!std::filesystem::is_regular_file(picture, ec) || std::filesystem::file_size(picture, ec) == 0) {
        engine::log::warn("Bridge: the picture {} was not written; nothing shared", picture);
        notify("Could not save the picture");
        co_return;
    }
    // A clipboard failure only changes the notice; the picture is saved, so the reward still runs.
    const bool copied = engine::desktop::setClipboardText(shareText(picture));
    engine::log::debug("=====Share Success=====");
    const std::string name = std::filesystem::path(picture).filename().string();
    notify(copied ? "Saved " + name + " to Pictures. Share text copied!" : "Saved " + name + " to Pictures");
    onShareRewarded.invoke();
}

void BridgeController::ShowFacebook(engine::ActionList onOpenFBRewarded) {
    // With no link controller the left side is false, which openPage treats like a page that did
    // not open.
    openPage(CommunityController::instance && CommunityController::instance->OpenFacebook(),
             "=====Show Facebook Success=====", onOpenFBRewarded);
}

void BridgeController::ShowInstagram(engine::ActionList onInstaRewarded) {
    openPage(CommunityController::instance && CommunityController::instance->OpenInstagram(),
             "=====Show Instagram Success=====", onInstaRewarded);
}

// No Twitter page is kept in this build: nothing opens, so nothing is granted.
void BridgeController::ShowTwitter(engine::ActionList onTwitterRewarded) {
    openPage(false, "=====Show Twitter Success=====", onTwitterRewarded);
}

void BridgeController::PublishHighScore(int score) { engine::log::debug("=====Publish Score:{}Success=====", score); }
void BridgeController::ShowLeaderBoard() { engine::log::debug("=====Show Leaderboard success!====="); }
void BridgeController::ShowWebsite() { engine::log::debug("=====Show Website success!====="); }
void BridgeController::CheckTutComplete(int) { engine::log::debug("=====Tuturial success!====="); }

// ---------------------------------------------------------------- analytics

void BridgeController::TrackingDataGame(const std::string& eventName) {
    engine::log::debug("=====TrackingDataGame success! ====={}", eventName);
    // Events sent before the gate opens are not queued; the log line above is their only trace.
    if (!isAnalyticsReady) return;
    ServiceBackends::of(world()).analytics().LogEvent(eventName);
}

void BridgeController::TrackingDataGame(const std::string& eventName, const std::vector<Parameter>& parameterTracking) {
    // The log shows all four fields of each parameter, including unset ones, whereas the event
    // itself carries one value per parameter.
    nlohmann::json shown = nlohmann::json::array();
    for (const auto& p : parameterTracking)
        shown.push_back({{"key", p.key},
                         {"string_value", p.string_value},
                         {"int_value", p.int_value},
                         {"float_value", p.float_value}});
    engine::log::debug("=====TrackingDataGame success!===== eventName: {}, parameters: {}", eventName, shown.dump());
    if (!isAnalyticsReady) return;
    std::vector<AnalyticsParameter> converted;
    for (const auto& p : parameterTracking) {
        // The first field that is set wins, in the order string, integer, float; an empty string
        // and -1 mean unset. An empty string with integer 3 is sent as the 64-bit integer 3, while
        // a non-empty string hides both numbers. A parameter with nothing set is left out, so an
        // event can carry fewer than it was given.
        if (!p.string_value.empty())
            converted.push_back({p.key, p.string_value});
        else if (p.int_value != -1)
            converted.push_back({p.key, static_cast<int64_t>(p.int_value)});
        else if (p.float_value != -1.f)
            converted.push_back({p.key, static_cast<double>(p.float_value)});
    }
    ServiceBackends::of(world()).analytics().LogEvent(eventName, std::move(converted));
}

void BridgeController::UserPropertyData(const std::string& properties, const std::string& value) {
    engine::log::debug("=====Set User Property: {} Data: {}===== ", properties, value);
    // The same gate as for events: a property set too early is logged but not kept for later.
    if (!isAnalyticsReady) return;
    ServiceBackends::of(world()).analytics().SetUserProperty(properties, value);
}

}  // namespace Brindle::Bridge

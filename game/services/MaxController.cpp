/*
 * Keeps ads loaded, decides when they may be shown and passes the network's notices on to the
 * game. Once the network is initialized, each full-screen format registers its notices and starts
 * its first load; afterwards a hidden or failed display loads the next ad, and a failed load
 * schedules a retry by name through invoke(). The show methods store the caller's actions in
 * members, which the notices run later. When no ad can be shown, the close actions run before the
 * show method returns, so the caller's flow goes on either way.
 */
#include "game/services/MaxController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/store/PreferenceStore.h"
#include "game/data/Preferences.h"
#include "game/data/Settings.h"
#include "game/services/AdNetwork.h"
#include "game/services/AnalyticsService.h"
#include "game/services/BridgeController.h"
#include "game/services/FileData.h"
#include "game/services/ServiceBackends.h"

namespace BrindleMobileAds {

namespace {

// Drops the event when there is no bridge, so the notices can report without checking for one.
void track(const std::string& name, const std::vector<Parameter>& parameters = {}) {
    if (!BridgeController::instance) return;
    if (parameters.empty())
        BridgeController::instance->TrackingDataGame(name);
    else
        BridgeController::instance->TrackingDataGame(name, parameters);
}

// Raised by the displayed notices of interstitial and rewarded ads, and lowered through SetMaxAd()
// two seconds after those ads are hidden.
void setMaxAds(bool on) {
    if (BridgeController::instance) BridgeController::instance->maxAds = on;
}

}  // namespace

void MaxController::fields(engine::Fields& f) { f("isTestMediation", isTestMediation); }

float MaxController::TimeShowAdDefault() const {
    // A gap stored by an older build from a bad remote value would ask for an ad every frame.
    const float gap = Preferences::store().getFloat("TimeShowAdDefault", 40.f);
    // The setter stores whatever it is given, so the check happens on reading. A value below the
    // minimum is replaced by 40, not raised to the minimum: 3 gives 40, while 5 is kept. The
    // finite test matters because an infinite gap would pass the comparison and then never elapse.
    return std::isfinite(gap) && gap >= FileData::minAdIntervalSeconds ? gap : 40.f;
}
void MaxController::TimeShowAdDefault(float seconds) { Preferences::store().setFloat("TimeShowAdDefault", seconds); }
int MaxController::OpenAdsOnAwake() const { return Preferences::store().getInt("OpenAdsOnAwake", 0); }
void MaxController::OpenAdsOnAwake(int value) { Preferences::store().setInt("OpenAdsOnAwake", value); }

AdNetwork* MaxController::network() const { return ServiceBackends::of(world()).ads(); }
float MaxController::now() const { return static_cast<float>(world().time().time); }

// Doubles per failure and levels off at the sixth: counter 1 gives 2 s, 3 gives 8 s, 6 and above
// give 64 s.
float MaxController::retryDelay(int counter) { return std::pow(2.f, static_cast<float>(std::min(6, counter))); }

void MaxController::awake() {
    // The identifiers are read here because start() hands them to the network. One left empty
    // switches its format off in the loaders and availability checks below.
    SdkKey = Settings::getString("adSdkKey");
    BannerAdUnitId = Settings::getString("adBannerUnitId");
    InterstitialAdUnitId = Settings::getString("adInterstitialUnitId");
    RewardedAdUnitId = Settings::getString("adRewardedUnitId");
    RewardedInterstitialAdUnitId = Settings::getString("adRewardedInterstitialUnitId");
    // These names are what invoke() is given in scheduleRetry() and in the hidden notices, so a
    // renamed entry must be changed in both places. They are bound before start() can set off the
    // first load.
    bindInvoke("LoadInterstitial", [this] { LoadInterstitial(); });
    bindInvoke("LoadRewardedAd", [this] { LoadRewardedAd(); });
    bindInvoke("LoadRewardedInterstitialAd", [this] { LoadRewardedInterstitialAd(); });
    bindInvoke("SetMaxAd", [this] { SetMaxAd(); });
}

void MaxController::start() {
    AdNetwork* net = network();
    // Without a network no notices are registered and the availability checks answer false, so the
    // full-screen show methods go straight to their close actions.
    if (!net) {
        engine::log::warn("MaxController: no ad network in this build; every ad request closes at once");
        return;
    }
    engine::Ref<engine::Component> self(this);
    net->initialize(SdkKey, [this, self] {
        // The answer can arrive well after start() has returned, as the local network sends it
        // from a later update(), so self is tested before any member is touched.
        if (!self) return;
        engine::log::debug("MAX SDK Initialized");
        InitializeBannerAds();
        InitializeInterstitialAds();
        InitializeRewardedAds();
        InitializeRewardedInterstitialAds();
        if (isTestMediation)
            if (AdNetwork* n = network()) n->showMediationDebugger();
    });
}

// ---------------------------------------------------------------- set-up per format

void MaxController::InitializeBannerAds() {
    // The banner has no loader method of its own to test the identifier, as the full-screen
    // formats do, so the test stands here.
    if (BannerAdUnitId.empty()) return;
    AdNotices n;
    n.loaded = [this](const std::string&) {
        engine::log::debug("Banner ad loaded");
        currentRetryBanner = 0;
        // ShowBanner() refuses until this is set, and again after a failed load clears it.
        bannerLoaded = true;
        // A fresh banner stays hidden until the game asks for it again.
        if (BridgeController::instance) BridgeController::instance->HideBannerAD();
    };
    n.loadFailed = [this](const std::string&, const AdError& e) {
        engine::log::debug("Banner ad failed to load with error code: {}", e.code);
        bannerLoaded = false;
    };
    n.clicked = [](const std::string&) { engine::log::debug("Banner ad clicked"); };
    n.revenuePaid = [this](const std::string&, const AdInfo& info) {
        engine::log::debug("Banner ad revenue paid");
        TrackAdRevenue(info);
    };
    // Registered before createBanner(), since creating the banner also starts its load and the
    // result is reported through these notices.
    network()->setNotices(AdFormat::Banner, std::move(n));
    network()->createBanner(BannerAdUnitId, "BottomCenter", {{"adaptive_banner", "false"}});
}

void MaxController::InitializeInterstitialAds() {
    AdNotices n;
    n.loaded = [this](const std::string&) {
        engine::log::debug("Interstitial loaded");
        // A successful load ends the run of failures, so the next failure waits 2 s again rather
        // than continuing up the scale.
        currentRetryInterstitial = 0;
    };
    n.loadFailed = [this](const std::string&, const AdError& e) {
        engine::log::debug("Interstitial failed to load with error code: {}", e.code);
        // The result is not needed: the failure is tracked whether or not another retry was
        // allowed.
        scheduleRetry(currentRetryInterstitial, "LoadInterstitial");
        track("ad_inter_fail", {Parameter("inter", e.name)});
    };
    n.displayed = [](const std::string&) {
        setMaxAds(true);
        track("ad_inter_show");
    };
    n.clicked = [](const std::string&) { track("ad_inter_click"); };
    n.displayFailed = [this](const std::string&, const AdError& e) {
        engine::log::debug("Interstitial failed to display with error code: {}", e.code);
        // The caller was told true by the show method and is still waiting, so a failed display
        // has to end in the same close actions as a dismissed ad.
        onIntersitialClose.invoke();
        LoadInterstitial();
    };
    n.hidden = [this](const std::string&) {
        engine::log::debug("Interstitial dismissed");
        // The close actions run before the replacement is requested, so at that moment the shown
        // ad is used up and no new one has been asked for here.
        onIntersitialClose.invoke();
        invoke("SetMaxAd", 2.f);
        LoadInterstitial();
    };
    n.revenuePaid = [this](const std::string&, const AdInfo& info) {
        engine::log::debug("Interstitial revenue paid");
        TrackAdRevenue(info);
    };
    network()->setNotices(AdFormat::Interstitial, std::move(n));
    // The first load comes after setNotices(), so that its result finds the handlers in place.
    LoadInterstitial();
}

void MaxController::InitializeRewardedAds() {
    AdNotices n;
    n.loaded = [this](const std::string&) {
        engine::log::debug("Rewarded ad loaded");
        currentRetryRewardedVideo = 0;
    };
    n.loadFailed = [this](const std::string&, const AdError& e) {
        engine::log::debug("Rewarded ad failed to load with error code: {}", e.code);
        scheduleRetry(currentRetryRewardedVideo, "LoadRewardedAd");
        track("ad_reward_fail", {Parameter("reward", e.name)});
    };
    n.displayed = [](const std::string&) {
        engine::log::debug("Rewarded ad displayed");
        setMaxAds(true);
        track("ad_reward_show");
    };
    n.clicked = [](const std::string&) {
        engine::log::debug("Rewarded ad clicked");
        track("ad_reward_click");
    };
    n.rewardReceived = [this](const std::string&) {
        engine::log::debug("Rewarded ad received reward");
        // The completion actions run on the reward, separately from closing. With the local
        // network the reward arrives when the countdown ends, while the ad is still up, so they
        // run before the close actions; a skipped ad runs the close actions alone.
        onRewardedComplete.invoke();
        track("ad_reward_complete");
    };
    n.displayFailed = [this](const std::string&, const AdError& e) {
        engine::log::debug("Rewarded ad failed to display with error code: {}", e.code);
        // No reward was earned, so only the close actions run and the completion actions stay
        // unused.
        onRewardClose.invoke();
        LoadRewardedAd();
    };
    n.hidden = [this](const std::string&) {
        engine::log::debug("Rewarded ad dismissed");
        onRewardClose.invoke();
        // Held 2 s as after an interstitial: a return to the game right after a rewarded ad
        // must not bring an app-open ad on top of it.
        invoke("SetMaxAd", 2.f);
        LoadRewardedAd();
    };
    n.revenuePaid = [this](const std::string&, const AdInfo& info) {
        engine::log::debug("Rewarded ad revenue paid");
        TrackAdRevenue(info);
    };
    network()->setNotices(AdFormat::Rewarded, std::move(n));
    LoadRewardedAd();
}

void MaxController::InitializeRewardedInterstitialAds() {
    AdNotices n;
    n.loaded = [this](const std::string&) {
        engine::log::debug("Rewarded interstitial ad loaded");
        // This format has its own counter and action lists, so a run of failures here does not
        // lengthen the waits of the other two.
        currentRetryRewardInterstitial = 0;
    };
    n.loadFailed = [this](const std::string&, const AdError& e) {
        engine::log::debug("Rewarded interstitial ad failed to load with error code: {}", e.code);
        scheduleRetry(currentRetryRewardInterstitial, "LoadRewardedInterstitialAd");
    };
    n.displayed = [](const std::string&) { engine::log::debug("Rewarded interstitial ad displayed"); };
    n.clicked = [](const std::string&) { engine::log::debug("Rewarded interstitial ad clicked"); };
    n.rewardReceived = [this](const std::string&) {
        engine::log::debug("Rewarded interstitial ad received reward");
        onRewardedInterstitialComplete.invoke();
    };
    n.displayFailed = [this](const std::string&, const AdError& e) {
        engine::log::debug("Rewarded interstitial ad failed to display with error code: {}", e.code);
        onRewardInterstitialClose.invoke();
        LoadRewardedInterstitialAd();
    };
    n.hidden = [this](const std::string&) {
        engine::log::debug("Rewarded interstitial ad dismissed");
        onRewardInterstitialClose.invoke();
        LoadRewardedInterstitialAd();
    };
    n.revenuePaid = [this](const std::string&, const AdInfo& info) {
        engine::log::debug("Rewarded interstitial ad revenue paid");
        TrackAdRevenue(info);
    };
    network()->setNotices(AdFormat::RewardedInterstitial, std::move(n));
    LoadRewardedInterstitialAd();
}

bool MaxController::scheduleRetry(int& counter, const char* loader) {
    // The counter belongs to the calling format and is changed in place. At the limit nothing more
    // is scheduled, and only a successful load sets it back to 0.
    if (counter >= maxRetryCount) return false;
    // Counted before the delay is worked out, so the first failure waits retryDelay(1), which is 2
    // s. Twenty failures in a row wait 126 s over the first six and 14 times 64 s after that, 1022
    // s in all.
    ++counter;
    invoke(loader, retryDelay(counter));
    return true;
}

// ---------------------------------------------------------------- loads

void MaxController::LoadInterstitial() {
    AdNetwork* net = network();
    if (!net || InterstitialAdUnitId.empty()) return;
    // Tracked before the network is asked, so the event counts requests, including one the network
    // ignores because an ad is already loading or ready.
    track("ad_inter_load");
    net->load(AdFormat::Interstitial, InterstitialAdUnitId);
}

void MaxController::LoadRewardedAd() {
    AdNetwork* net = network();
    if (!net || RewardedAdUnitId.empty()) return;
    net->load(AdFormat::Rewarded, RewardedAdUnitId);
}

void MaxController::LoadRewardedInterstitialAd() {
    AdNetwork* net = network();
    if (!net || RewardedInterstitialAdUnitId.empty()) return;
    net->load(AdFormat::RewardedInterstitial, RewardedInterstitialAdUnitId);
}

// Takes no argument so that it can be the target of a delayed invoke().
void MaxController::SetMaxAd() { setMaxAds(false); }

// ---------------------------------------------------------------- settings and queries

void MaxController::SetAdsData(float timeIntersitialDefault, int openAdsOnAwake) {
    TimeShowAdDefault(timeIntersitialDefault);
    OpenAdsOnAwake(openAdsOnAwake);
    // Restarts the gap: with settings of 40 s applied at time 100, the next ordinary interstitial
    // is due from 140, unless the OpenAdsOnAwake exception in isCheckTimeShowInter() lets it
    // through earlier.
    lastTimeShowAds = now();
}

bool MaxController::IsInterstitialAvailable() const {
    AdNetwork* net = network();
    // The order of the tests matters: the network pointer is checked before it is used, and an
    // empty identifier is never looked up.
    return net && !InterstitialAdUnitId.empty() && net->isReady(InterstitialAdUnitId);
}

bool MaxController::IsRewardVideoAvailable() const {
    AdNetwork* net = network();
    return net && !RewardedAdUnitId.empty() && net->isReady(RewardedAdUnitId);
}

bool MaxController::IsRewardInterstitialAvailable() const {
    AdNetwork* net = network();
    return net && !RewardedInterstitialAdUnitId.empty() && net->isReady(RewardedInterstitialAdUnitId);
}

bool MaxController::isCheckTimeShowInter() {
    const float gap = TimeShowAdDefault();
    engine::log::debug("timeShowAdsFinal   {}", gap);
    // With a gap of 40 and the last ad at 100, time 140 passes and 130 does not. lastTimeShowAds
    // starts at 0, so before the first ad the gap is measured from the start of the clock.
    if (now() - lastTimeShowAds >= gap) return true;
    // The exception to the gap: while ShowIntersitial() has not yet shown an ad, OpenAdsOnAwake
    // set to 1 allows one early.
    return !startShow && OpenAdsOnAwake() == 1;
}

// ---------------------------------------------------------------- showing

bool MaxController::ShowBanner() {
    engine::log::debug("Show banner");
    // False means no banner is loaded. The loaded notice hides the banner, so the game has to call
    // this after a load to see it.
    if (!bannerLoaded || BannerAdUnitId.empty()) return false;
    if (AdNetwork* net = network()) net->showBanner(BannerAdUnitId);
    return true;
}

bool MaxController::HideBanner() {
    if (AdNetwork* net = network(); net && !BannerAdUnitId.empty()) net->hideBanner(BannerAdUnitId);
    return true;
}

// Returns true when the ad was handed to the network, in which case the close actions follow from
// the hidden or displayFailed notice. On false they have already run, so the caller must not
// continue a second time by itself.
bool MaxController::ShowIntersitial(engine::ActionList onCloseEvent) {
    // Stored before any check, because each way out below runs the actions from this member.
    // Actions of an earlier caller that have not run yet are replaced.
    onIntersitialClose = std::move(onCloseEvent);
    if (!isCheckTimeShowInter()) {
        engine::log::debug("Interstitial not ready");
        onIntersitialClose.invoke();
        return false;
    }
    if (IsInterstitialAvailable()) {
        // Uses up the early-ad exception. The gap is counted from the moment the ad is shown, not
        // from its closing.
        startShow = true;
        lastTimeShowAds = now();
        network()->show(AdFormat::Interstitial, InterstitialAdUnitId);
        return true;
    }
    if (!onIntersitialClose.empty()) {
        engine::log::debug("Time delay:{}", now() - lastTimeShowAds);
        onIntersitialClose.invoke();
    }
    return false;
}

// Skips the gap check but restarts the gap: an idle ad at 200 with a gap of 40 holds ordinary
// interstitials back until 240. It leaves startShow alone, so the early-ad exception is not used
// up. The ad unit and the close member are shared with ShowIntersitial().
bool MaxController::ShowIntersitialIdle(engine::ActionList onCloseEvent) {
    onIntersitialClose = std::move(onCloseEvent);
    if (IsInterstitialAvailable()) {
        lastTimeShowAds = now();
        track("inter_idle_count");
        network()->show(AdFormat::Interstitial, InterstitialAdUnitId);
        return true;
    }
    onIntersitialClose.invoke();
    return false;
}

// The completion actions run only from the reward notice; when no ad is ready just the close
// actions run. lastTimeShowAds is not touched, so a rewarded ad does not delay the next
// interstitial.
bool MaxController::ShowRewarded(engine::ActionList onCompletedEvent, engine::ActionList onCloseEvent) {
    onRewardedComplete = std::move(onCompletedEvent);
    onRewardClose = std::move(onCloseEvent);
    if (IsRewardVideoAvailable()) {
        network()->show(AdFormat::Rewarded, RewardedAdUnitId);
        return true;
    }
    engine::log::debug("Rewarded ad not ready");
    onRewardClose.invoke();
    return false;
}

// Works like ShowRewarded(), but with its own pair of action lists, so neither format overwrites
// the other's waiting callers.
bool MaxController::ShowRewardedInterstitialAd(engine::ActionList onCompletedEvent, engine::ActionList onCloseEvent) {
    onRewardedInterstitialComplete = std::move(onCompletedEvent);
    onRewardInterstitialClose = std::move(onCloseEvent);
    if (IsRewardInterstitialAvailable()) {
        network()->show(AdFormat::RewardedInterstitial, RewardedInterstitialAdUnitId);
        return true;
    }
    engine::log::debug("Rewarded interstitial ad not ready");
    onRewardInterstitialClose.invoke();
    return false;
}

// Called by the revenuePaid notices of all four formats. It does not go through track(), which
// would drop the event when there is no bridge.
void MaxController::TrackAdRevenue(const AdInfo& impressionData) {
    // Straight to the service: revenue counts even before the bridge forwards events.
    ServiceBackends::of(world()).analytics().LogEvent("ad_impression",
                                                      {{"ad_platform", std::string("AppLovin")},
                                                       {"ad_source", impressionData.networkName},
                                                       {"ad_unit_name", impressionData.adUnitIdentifier},
                                                       {"ad_format", impressionData.placement},
                                                       {"value", impressionData.revenue},
                                                       {"currency", std::string("USD")}});
}

}  // namespace BrindleMobileAds

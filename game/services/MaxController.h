#pragma once
// MaxController: the ad wrapper. Keeps one ad of each full-screen format loaded (retrying
// failed loads after 2, 4, 8 ... 64 s, at most 20 times in a row), enforces the gap between
// interstitials, runs the latest caller's completion actions, reports ad events and revenue,
// and raises the bridge's maxAds while a full-screen ad is up. Reached only through the bridge.
//
// The SDK key and ad unit identifiers are settings ("adSdkKey", "adBannerUnitId",
// "adInterstitialUnitId", "adRewardedUnitId", "adRewardedInterstitialUnitId"); a unit whose
// identifier is empty is never created, loaded or shown.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Events.h"

class AdNetwork;
struct AdError;
struct AdInfo;

namespace BrindleMobileAds {

class MaxController : public engine::Component {
public:
    ENGINE_COMPONENT(MaxController)

    static constexpr int maxRetryCount = 20;

    std::string SdkKey;
    std::string BannerAdUnitId;
    std::string InterstitialAdUnitId;
    std::string RewardedAdUnitId;
    std::string RewardedInterstitialAdUnitId;

    engine::ActionList onRewardedComplete, onRewardClose;
    engine::ActionList onIntersitialClose;
    engine::ActionList onRewardedInterstitialComplete, onRewardInterstitialClose;

    float lastTimeShowAds = 0.f;
    bool startShow = false;
    bool bannerLoaded = false;
    int currentRetryBanner = 0;
    int currentRetryInterstitial = 0;
    int currentRetryRewardedVideo = 0;
    int currentRetryRewardInterstitial = 0;
    bool isTestMediation = false;

    // Preference store "TimeShowAdDefault" (default 40) and "OpenAdsOnAwake" (default 0).
    float TimeShowAdDefault() const;
    void TimeShowAdDefault(float seconds);
    int OpenAdsOnAwake() const;
    void OpenAdsOnAwake(int value);

    void fields(engine::Fields& f) override;
    void awake() override;
    void start() override;

    void SetAdsData(float timeIntersitialDefault, int openAdsOnAwake);

    bool IsBannerAvailable() const { return bannerLoaded; }
    bool IsInterstitialAvailable() const;
    bool IsRewardVideoAvailable() const;
    bool IsRewardInterstitialAvailable() const;
    bool isCheckTimeShowInter();

    bool ShowBanner();
    bool HideBanner();
    bool ShowIntersitial(engine::ActionList onCloseEvent);
    bool ShowIntersitialIdle(engine::ActionList onCloseEvent);
    bool ShowRewarded(engine::ActionList onCompletedEvent, engine::ActionList onCloseEvent);
    bool ShowRewardedInterstitialAd(engine::ActionList onCompletedEvent, engine::ActionList onCloseEvent);

    void LoadInterstitial();
    void LoadRewardedAd();
    void LoadRewardedInterstitialAd();
    void SetMaxAd();
    void TrackAdRevenue(const AdInfo& impressionData);

    // Seconds before the next load after `counter` consecutive failures (counter >= 1).
    static float retryDelay(int counter);

private:
    AdNetwork* network() const;
    float now() const;
    void InitializeBannerAds();
    void InitializeInterstitialAds();
    void InitializeRewardedAds();
    void InitializeRewardedInterstitialAds();
    // Shared by the three full-screen formats: false when no further load is allowed.
    bool scheduleRetry(int& counter, const char* loader);
};

}  // namespace BrindleMobileAds

using BrindleMobileAds::MaxController;

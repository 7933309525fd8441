#pragma once
// BridgeController: the one door from game code to the outside services. Rewarded ads,
// interstitials and banners go to the ad wrapper (MaxController); analytics events and user
// properties go to the analytics service once the remote settings were read (isAnalyticsReady);
// rating goes to our own review prompt (RateController); sharing saves the screen to the
// Pictures folder and puts a share text on the clipboard; store and social pages go to the link
// controller. Rewards and success lines follow what really happened: a closed prompt, a picture
// that could not be saved or a page that is not set grant nothing.
//
// Every operation writes its fixed log line first. Callers never see failures: an absent ad
// wrapper or ad means nothing is shown and nothing is granted (the close action still runs).
//
// Lives on the "Services" node, which outlives scene loads; the first bridge is `instance`,
// a later copy destroys its node.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Events.h"
#include "game/data/Parameter.h"

namespace Brindle::Bridge {

class BridgeController : public engine::Component {
public:
    ENGINE_COMPONENT(BridgeController)

    static inline BridgeController* instance = nullptr;

    // Analytics calls are forwarded only while set; set once the remote settings were read.
    bool isAnalyticsReady = false;
    // A mediated full-screen ad is on screen or has just closed; app-open ads hold back.
    bool maxAds = false;
    // Game time of the last primary-pointer press or release (the idle interstitial's clock).
    float startTimeIdle = 0.f;

    // Idle seconds before an idle interstitial; kept in memory and under "TimeIntersitialIdle".
    float TimeIntersitialIdle() const { return timeIntersitialIdle_; }
    void TimeIntersitialIdle(float seconds);
    // App-open ads allowed: the integer 1 or 0 under "CanShowAdsAOA" (absent reads false).
    bool CanShowAdsAOA() const;
    void CanShowAdsAOA(bool allowed);

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    // ---- ads
    // onRewarded runs only when the network reports the reward; onClosed when the ad closes,
    // fails to show, or at once when no rewarded ad is loaded.
    void ShowRewardedAd(engine::ActionList onRewarded, engine::ActionList onClosed = {});
    bool ShowIntersitialAd(engine::ActionList onClosed = {});
    void ShowIntersitialRewardedAd(engine::ActionList onRewarded, engine::ActionList onClosed = {});
    bool CheckShowInter();
    void ShowBannerAd();
    void HideBannerAD();
    void ShowInterIdle();

    // ---- links and platform screens
    void RateGame(engine::ActionList onRateRewarded = {});
    void ShareGame(engine::ActionList onShareRewarded = {});
    void ShowFacebook(engine::ActionList onOpenFBRewarded = {});
    void ShowInstagram(engine::ActionList onInstaRewarded = {});
    void ShowTwitter(engine::ActionList onTwitterRewarded = {});
    void PublishHighScore(int score);
    void ShowLeaderBoard();
    void ShowWebsite();
    void CheckTutComplete(int value);

    // ---- analytics
    void TrackingDataGame(const std::string& eventName);
    void TrackingDataGame(const std::string& eventName, const std::vector<Parameter>& parameterTracking);
    void UserPropertyData(const std::string& properties, const std::string& value);

    // The share text put on the clipboard with the saved picture's path.
    static std::string shareText(const std::string& picturePath);

private:
    engine::Routine shareRoutine(std::string picture, engine::ActionList onShareRewarded);
    void openPage(bool opened, const char* successLine, engine::ActionList& action);
    float timeIntersitialIdle_ = 45.f;
};

}  // namespace Brindle::Bridge

// Game code names the bridge without its namespace, like every other controller.
using Brindle::Bridge::BridgeController;

#pragma once
// AppOpenAdController: decides when to try an app-open ad. In the launch window (the first
// waitTime seconds of game time with the ad network reachable) it asks the manager every frame,
// so the first ad that becomes available shows at once; on return from the background it asks
// once. Both need the bridge's CanShowAdsAOA and a clear maxAds; the launch window also needs
// the ad wrapper's OpenAdsOnAwake (the remote "firstTime"), the switch for ads at launch.
//
// Sits on a child of the "Services" node (the hub adds it).
#include "engine/core/Component.h"

namespace BrindleMobileAds {

class AppOpenAdController : public engine::Component {
public:
    ENGINE_COMPONENT(AppOpenAdController)

    static inline AppOpenAdController* instance = nullptr;

    bool failedToLoad = false;
    float waitTime = 7.f;
    float timer = 0.f;

    void awake() override;
    void start() override;
    void update() override;
    void onApplicationPause(bool paused) override;
    void onDestroy() override;

    void LoadAdAOA();
    void ShowAdAOA();
    void SetMaxAd();
    void MaxAdSet();
};

}  // namespace BrindleMobileAds

using BrindleMobileAds::AppOpenAdController;

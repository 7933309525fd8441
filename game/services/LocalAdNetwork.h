#pragma once
// LocalAdNetwork: the ad network of this build. It serves house ads: the banner (HouseBanner,
// drawn at the bottom, the game's UI kept clear of it) and a full-screen overlay
// drawn with the engine UI (HouseAdOverlay) with an "AD" title, a countdown and a close
// button once the countdown ran out. A rewarded ad pays only when its countdown ran out; its
// skip button, there from the start, closes it without the reward. The game is paused under
// the overlay (time scale 0) as under a real SDK's full-screen activity.
//
// Settings: "adFillRate" (0..1, share of loads that fill), "adLoadDelaySeconds" (real seconds a
// load takes), "adInterstitialSeconds" and "adRewardedSeconds" (countdowns).
#include <random>

#include "engine/core/Object.h"
#include "game/services/AdNetwork.h"

namespace engine {
class World;
class Node;
}  // namespace engine

class LocalAdNetwork : public AdNetwork {
public:
    explicit LocalAdNetwork(engine::World& world);
    ~LocalAdNetwork() override;

    void initialize(const std::string& sdkKey, std::function<void()> onInitialized) override;
    void createBanner(const std::string& unit, const std::string& position,
                      const std::map<std::string, std::string>& extraParameters) override;
    void showBanner(const std::string& unit) override;
    void hideBanner(const std::string& unit) override;
    void load(AdFormat format, const std::string& unit) override;
    bool isReady(const std::string& unit) const override;
    void show(AdFormat format, const std::string& unit) override;
    void update(float realDelta) override;

    bool bannerVisible() const { return bannerVisible_; }
    engine::Node* banner() const { return banner_.get(); }
    engine::Node* overlay() const { return overlay_.get(); }

    // Called by the overlay.
    void overlayRewarded();
    void overlayClosed();

private:
    struct Unit {
        AdFormat format = AdFormat::Interstitial;
        bool loading = false;
        bool ready = false;
        float loadLeft = 0;
    };
    engine::World& world_;
    std::map<std::string, Unit> units_;
    std::vector<std::function<void()>> due_;
    std::mt19937 fillRandom_{20221u};
    bool bannerVisible_ = false;
    engine::Ref<engine::Node> overlay_;
    engine::Ref<engine::Node> banner_;
    AdFormat showingFormat_ = AdFormat::Interstitial;
    std::string showingUnit_;
    bool rewardSent_ = false;
    float pausedTimeScale_ = 1.f;
};

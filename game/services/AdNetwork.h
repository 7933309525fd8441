#pragma once
// AdNetwork: what the ad wrapper (MaxController) needs of an ad-mediation SDK. Initialise with
// a key, a banner at a screen position, and per ad unit: load, is-ready and show, with the
// notices of each format. Notices always arrive on the main thread, from a frame of the world
// (the backends pump the network each frame), never from inside load() or show().
//
// Two networks implement it: LocalAdNetwork (house ads drawn in the game, the default) and
// ScriptedAdNetwork (tests decide when loads finish and how a shown ad ends).
#include <functional>
#include <map>
#include <string>
#include <vector>

// AppOpen is the full-screen ad shown at launch and on return from the background; its
// notices are set by AppOpenAdManager when it shows one.
enum class AdFormat { Banner, Interstitial, Rewarded, RewardedInterstitial, AppOpen };

struct AdError {
    int code = 0;
    std::string name;  // the error code's name, as analytics reports it ("NO_FILL")
};

// What a revenue notice carries.
struct AdInfo {
    std::string networkName;
    std::string adUnitIdentifier;
    std::string placement;
    double revenue = 0;
};

// The notices of one format; an empty slot is not sent.
struct AdNotices {
    std::function<void(const std::string& unit)> loaded;
    std::function<void(const std::string& unit, const AdError&)> loadFailed;
    std::function<void(const std::string& unit)> displayed;
    std::function<void(const std::string& unit)> clicked;
    std::function<void(const std::string& unit, const AdError&)> displayFailed;
    std::function<void(const std::string& unit)> hidden;
    std::function<void(const std::string& unit)> rewardReceived;  // rewarded formats only
    std::function<void(const std::string& unit, const AdInfo&)> revenuePaid;
    std::function<void(const std::string& unit)> impression;  // right after displayed
};

class AdNetwork {
public:
    virtual ~AdNetwork() = default;

    // onInitialized runs on a later frame.
    virtual void initialize(const std::string& sdkKey, std::function<void()> onInitialized) = 0;
    void setNotices(AdFormat format, AdNotices notices) { notices_[format] = std::move(notices); }

    virtual void createBanner(const std::string& unit, const std::string& position,
                              const std::map<std::string, std::string>& extraParameters) = 0;
    virtual void showBanner(const std::string& unit) = 0;
    virtual void hideBanner(const std::string& unit) = 0;

    virtual void load(AdFormat format, const std::string& unit) = 0;
    virtual bool isReady(const std::string& unit) const = 0;
    virtual void show(AdFormat format, const std::string& unit) = 0;
    virtual void showMediationDebugger() {}
    // Whether ads can reach their servers now. The house network lives in the game and always
    // can; the scripted one lets tests cut it.
    virtual bool networkReachable() const { return true; }

    // Once per frame, on the main thread; `realDelta` is real seconds since the last frame.
    virtual void update(float realDelta) = 0;

protected:
    const AdNotices& notices(AdFormat format) { return notices_[format]; }

private:
    std::map<AdFormat, AdNotices> notices_;
};

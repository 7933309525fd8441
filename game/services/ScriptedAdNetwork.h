#pragma once
// ScriptedAdNetwork: an ad network for tests. Loads finish on the next frame, filled or not as
// `fill` says (or as the queued outcomes say); a shown ad stays on screen until the test ends
// it with watchToEnd(), closeEarly() or failDisplay(). Everything asked of it is recorded.
#include <deque>
#include <optional>
#include <set>

#include "game/services/AdNetwork.h"

class ScriptedAdNetwork : public AdNetwork {
public:
    bool fill = true;            // outcome of loads with nothing queued
    std::deque<bool> nextLoads;  // outcomes of the next loads, in order
    bool bannerVisible = false;
    bool failNextDisplay = false;  // the next show() reports a display failure instead
    // A shown ad is closed, unrewarded, on the next frame (the harness default: level flows
    // that wait for an interstitial go on, and nothing is granted).
    bool autoClose = false;
    bool initialized = false;
    bool debuggerShown = false;
    std::vector<std::pair<AdFormat, std::string>> loadRequests;
    std::map<std::string, std::string> bannerExtras;
    std::string bannerPosition;

    void initialize(const std::string& sdkKey, std::function<void()> onInitialized) override;
    void createBanner(const std::string& unit, const std::string& position,
                      const std::map<std::string, std::string>& extraParameters) override;
    void showBanner(const std::string& unit) override;
    void hideBanner(const std::string& unit) override;
    void load(AdFormat format, const std::string& unit) override;
    bool isReady(const std::string& unit) const override;
    void show(AdFormat format, const std::string& unit) override;
    void showMediationDebugger() override { debuggerShown = true; }
    bool networkReachable() const override { return reachable; }
    bool reachable = true;
    void update(float realDelta) override;

    // ---- driving a shown ad
    std::optional<AdFormat> showing() const { return showing_; }
    void watchToEnd();  // reward (rewarded formats), revenue, then hidden
    void closeEarly();  // hidden, no reward
    // Makes `unit` ready at once, as a finished load would (no notice).
    void markReady(const std::string& unit) { ready_.insert(unit); }
    int loadCount(AdFormat format) const;
    std::string sdkKey;

private:
    struct Pending {
        AdFormat format;
        std::string unit;
    };
    std::vector<Pending> pending_;
    std::vector<std::function<void()>> due_;
    std::set<std::string> ready_;
    std::optional<AdFormat> showing_;
    std::string showingUnit_;
};

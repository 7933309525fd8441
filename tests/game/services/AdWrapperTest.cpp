/*
 * Runs interstitial, rewarded, banner and idle ads through the bridge and the controller behind
 * max(), against a scripted ad network. A test steps simulated time, asks CheckShowInter or shows
 * an ad, then ends that ad itself with watchToEnd or closeEarly and reads the callbacks and
 * maxAds. AdWorld delivers its settings late, so the moment they arrive becomes a measurable start
 * for the interstitial gap. The other scripted tests have their settings in place from the start.
 */
#include <gtest/gtest.h>

#include "game/data/PersistentState.h"
#include "tests/game/services/ServicesFixture.h"

namespace {

// The idle default of 1000 s is longer than these runs, so an idle ad comes up by itself only in
// the test that passes 45.
std::string adsText(int levelAllow, int gap, int firstTime, int idle = 1000) {
    return "{\"LevelAllowADS\": " + std::to_string(levelAllow) +
           ", \"timeIntersitialDefault\": " + std::to_string(gap) + ", \"firstTime\": " + std::to_string(firstTime) +
           ", \"timeIntersitialIdle\": " + std::to_string(idle) + "}";
}

// Services whose ad settings arrive with the hub's second read, about second 3 (the first read
// sees an empty text), with level `level` being played.
struct AdWorld : ServicesWorld {
    explicit AdWorld(int firstTime, int levelAllow = 0, int level = 0) : ServicesWorld(remoteDocument("")) {
        auto& ps = h.world().create("PersistentState").addComponent<PersistentState>();
        step();
        ps.level = level;  // after its start, which reads the saved level
        stepTo(2.0);
        applySettings(remoteDocument(adsText(levelAllow, 40, firstTime)), "{}");
        auto& remote = ServiceBackends::of(h.world()).remoteConfig();
        // Activation is started from the fetch's completion, so it works on the values just
        // fetched. Both must be through before second 3, or the hub's second read would see the
        // empty text again.
        remote.FetchAsync(std::chrono::seconds(0), [&remote](const FetchTask&) { remote.ActivateAsync(); });
        step(3);  // fetched and activated before the hub's retry at about second 3
        stepTo(3.5);
        // This is an EXPECT because a fatal gtest assertion cannot be used in a constructor.
        EXPECT_TRUE(ServiceController::instance->ischeckS3);
    }
    bool check() { return bridge().CheckShowInter(); }
};

TEST(AdWrapper, InterstitialGapCountsFromTheSettings) {
    AdWorld w(0);
    // No ad has been shown yet: the arrival of the settings itself sets lastTimeShowAds, and the
    // first gap is counted from there. The limit is inclusive, so 39.9 s is refused and 40.0 s is
    // allowed.
    const double arrived = w.max().lastTimeShowAds;
    EXPECT_NEAR(arrived, 3.0, 0.2);
    EXPECT_FALSE(w.check());
    w.stepTo(arrived + 39.9);
    EXPECT_FALSE(w.check());
    w.stepTo(arrived + 40.0);
    EXPECT_TRUE(w.check());
}

TEST(AdWrapper, FirstTimeSwitchSkipsTheGapOnce) {
    AdWorld w(1);
    // Only about half a second of the 40 s gap has passed here, so the first-time switch alone
    // lets this through.
    EXPECT_TRUE(w.check());
    int closed = 0;
    engine::ActionList onClosed;
    onClosed += [&] { ++closed; };
    EXPECT_TRUE(w.bridge().ShowIntersitialAd(onClosed));
    EXPECT_TRUE(w.bridge().maxAds);
    w.ads->watchToEnd();
    EXPECT_EQ(closed, 1);
    w.step();
    // Shown once: the gap applies again, and the next ad is being loaded.
    EXPECT_FALSE(w.check());
    // A refused show still runs onClosed, which takes the count from 1 to 2. A caller that
    // continues its flow from the close action goes on whether or not an ad appeared.
    EXPECT_FALSE(w.bridge().ShowIntersitialAd(onClosed));
    EXPECT_EQ(closed, 2);
    w.stepSeconds(2.1);
    EXPECT_FALSE(w.bridge().maxAds);  // cleared 2 s after the close
}

// The interstitial at 100 s would free the next one at 140 s. The idle ad at 120 s restarts the
// gap, so 159.9 s is still refused and 160 s is allowed.
TEST(AdWrapper, IdleInterstitialMovesTheGap) {
    AdWorld w(0);
    w.stepTo(100);
    ASSERT_TRUE(w.max().ShowIntersitial({}));
    w.ads->watchToEnd();
    w.step();
    w.stepTo(120);
    EXPECT_FALSE(w.check());
    ASSERT_TRUE(w.max().ShowIntersitialIdle({}));
    EXPECT_EQ(w.analytics().count("inter_idle_count"), 1);
    w.ads->watchToEnd();
    w.step();
    w.stepTo(159.9);
    EXPECT_FALSE(w.check());
    w.stepTo(160.0);
    EXPECT_TRUE(w.check());
}

TEST(AdWrapper, LowestLevelAndLoadedAdGateInterstitials) {
    // The level limit is inclusive: with 3 as the lowest level, level 2 is refused and level 3
    // passes. The third case has no level limit and is refused for want of a loaded ad.
    struct Case {
        int levelAllow, level;
        bool loaded, want;
    };
    for (const Case& c : {Case{3, 2, true, false}, Case{3, 3, true, true}, Case{0, 0, false, false}}) {
        SCOPED_TRACE(testing::Message() << c.levelAllow << " " << c.level << " " << c.loaded);
        AdWorld w(1, c.levelAllow, c.level);
        if (!c.loaded) {
            // Filling stops before the loaded ad is spent, so the load that follows the close
            // finds nothing.
            w.ads->fill = false;
            ASSERT_TRUE(w.max().ShowIntersitial({}));  // spends the loaded one
            w.ads->watchToEnd();
            w.step(2);
            // Showing the ad used up the first-time pass. Waiting 41 s gets past the 40 s gap,
            // which leaves the missing ad as the only reason to refuse.
            w.stepTo(w.now() + 41);
        }
        EXPECT_EQ(w.check(), c.want);
    }
}

TEST(AdWrapper, FailedLoadsRetryWithGrowingDelaysAndAreReported) {
    ServicesWorld s(remoteDocument(adsText(0, 40, 0)));
    s.ads->nextLoads = {false, false, false, false};
    s.ads->fill = false;
    std::vector<double> requests;
    // The time limit turns a missing retry into a failed size check instead of an endless loop.
    // Four requests need about 2 + 4 + 8 = 14 s, well inside 30 s.
    while (requests.size() < 4 && s.now() < 30) {
        const size_t before = static_cast<size_t>(s.ads->loadCount(AdFormat::Interstitial));
        s.step();
        if (static_cast<size_t>(s.ads->loadCount(AdFormat::Interstitial)) > before) requests.push_back(s.now());
    }
    ASSERT_EQ(requests.size(), 4u);
    // Each failure answers one frame after its request; the retry waits 2, 4, 8 s from there.
    const double frame = 1.0 / 60.0;
    for (size_t i = 1; i < 4; ++i) EXPECT_NEAR(requests[i] - requests[i - 1], (1 << i) + frame, 1.5 * frame) << i;
    // One more frame delivers the fourth failure, which raises the counter to 4.
    s.step();
    EXPECT_EQ(s.max().currentRetryInterstitial, 4);
    // The delay stops doubling at 2^6 = 64 s; seven failures would otherwise give 128 s.
    EXPECT_EQ(BrindleMobileAds::MaxController::retryDelay(7), 64.f);
    // Success resets the counter.
    s.ads->fill = true;
    // After four failures the pending retry waits 2^4 = 16 s, so 16.1 s takes in the successful
    // load.
    s.stepSeconds(16.1);
    EXPECT_EQ(s.max().currentRetryInterstitial, 0);
    EXPECT_TRUE(s.max().IsInterstitialAvailable());
}

TEST(AdWrapper, RewardedGrantsOnlyWhenTheNetworkReportsTheReward) {
    enum class End { Watched, ClosedEarly, DisplayFailed, NotLoaded };
    for (End end : {End::Watched, End::ClosedEarly, End::DisplayFailed, End::NotLoaded}) {
        SCOPED_TRACE(static_cast<int>(end));
        ServicesWorld s(remoteDocument(adsText(0, 40, 0)));
        // Filling has to be off before the first frames, because the ads are requested during
        // them.
        if (end == End::NotLoaded) s.ads->fill = false;
        s.ads->failNextDisplay = end == End::DisplayFailed;
        s.step(3);
        std::vector<std::string> order;
        engine::ActionList onRewarded, onClosed;
        onRewarded += [&] { order.push_back("reward"); };
        onClosed += [&] { order.push_back("closed"); };
        s.bridge().ShowRewardedAd(onRewarded, onClosed);
        // The other two endings leave no ad to finish. No frame passes before the order is
        // compared, so their close action must have run inside ShowRewardedAd.
        if (end == End::Watched) s.ads->watchToEnd();
        if (end == End::ClosedEarly) s.ads->closeEarly();
        const std::vector<std::string> want =
            end == End::Watched ? std::vector<std::string>{"reward", "closed"} : std::vector<std::string>{"closed"};
        EXPECT_EQ(order, want);
        // A closed ad holds app-open ads back for 2 s more.
        EXPECT_EQ(s.bridge().maxAds, end == End::Watched || end == End::ClosedEarly);
        s.stepSeconds(2.1);
        EXPECT_FALSE(s.bridge().maxAds);
    }
}

TEST(AdWrapper, EmptyRewardedInterstitialUnitAlwaysCloses) {
    ServicesWorld s(remoteDocument(adsText(0, 40, 0)));
    s.step(3);
    EXPECT_EQ(s.ads->loadCount(AdFormat::RewardedInterstitial), 0);
    int closed = 0, rewarded = 0;
    engine::ActionList onRewarded, onClosed;
    onRewarded += [&] { ++rewarded; };
    onClosed += [&] { ++closed; };
    // The return value says that nothing was shown, yet the close action has already run by the
    // time the call returns.
    EXPECT_FALSE(s.max().ShowRewardedInterstitialAd(onRewarded, onClosed));
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(rewarded, 0);
    // The banner was made hidden at the bottom centre, and shows on request.
    EXPECT_EQ(s.ads->bannerPosition, "BottomCenter");
    EXPECT_EQ(s.ads->bannerExtras.at("adaptive_banner"), "false");
    EXPECT_FALSE(s.ads->bannerVisible);
    s.bridge().ShowBannerAd();
    EXPECT_TRUE(s.ads->bannerVisible);
}

TEST(AdWrapper, IdleInterstitialAfterUntouchedSecondsAndTouchResets) {
    ServicesWorld s(remoteDocument(adsText(0, 40, 0, 45)));
    s.stepSeconds(4);  // settings applied: idle 45 s
    ASSERT_FLOAT_EQ(s.bridge().TimeIntersitialIdle(), 45.f);
    const double start = s.bridge().startTimeIdle;
    s.stepTo(start + 30);
    s.h.tap({10, 10});
    const double touched = s.bridge().startTimeIdle;
    EXPECT_GT(touched, start + 29);
    // This is about 75 s after the first start time, far beyond 45 s, so an ad would be showing if
    // the tap had not restarted the count.
    s.stepTo(touched + 44.9);
    EXPECT_FALSE(s.ads->showing());
    s.stepTo(touched + 45.1);
    EXPECT_EQ(s.ads->showing(), AdFormat::Interstitial);
    EXPECT_EQ(s.analytics().count("inter_idle_count"), 1);
}

// The harness's own network closes what it shows, unrewarded, so no flow waits on an ad.
TEST(AdWrapper, DefaultTestNetworkClosesShownAdsUnrewarded) {
    GameHarness h;
    engine::Node& n = h.world().create("Services");
    n.addComponent<ServiceController>();
    n.addComponent<BridgeController>();
    h.step(3);
    ScriptedAdNetwork* net = ServiceBackends::of(h.world()).scripted();
    ASSERT_NE(net, nullptr);
    int rewarded = 0, closed = 0;
    engine::ActionList onRewarded, onClosed;
    onRewarded += [&] { ++rewarded; };
    onClosed += [&] { ++closed; };
    BridgeController::instance->ShowRewardedAd(onRewarded, onClosed);
    // The ad is up for the rest of this frame, and the network closes it during the next one.
    EXPECT_EQ(net->showing(), AdFormat::Rewarded);
    h.step();
    EXPECT_FALSE(net->showing());
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(rewarded, 0);
}

}  // namespace

#include <gtest/gtest.h>

#include "game/services/AppOpenAdController.h"
#include "game/services/AppOpenAdManager.h"
#include "tests/game/services/ServicesFixture.h"

namespace {

// A returning player's start: "firstLogin" and "CanShowAdsAOA" as an earlier run left them,
// and the remote "firstTime" switch (stored as OpenAdsOnAwake) for ads at launch.
struct AppOpen : ServicesWorld {
    explicit AppOpen(bool canShow = true, int openOnAwake = 1, bool returning = true)
        : ServicesWorld(
              remoteDocument(
                  R"({"LevelAllowADS": 0, "timeIntersitialDefault": 30, "timeIntersitialIdle": 600, "firstTime": )" +
                      std::to_string(openOnAwake) + "}",
                  canShow ? 1 : 0),
              "{}", false) {
        if (returning) h.prefs().setInt("firstLogin", 0);  // the bridge turns it to 1 on this start
        if (canShow) h.prefs().setInt("CanShowAdsAOA", 1);
        h.prefs().setInt("OpenAdsOnAwake", openOnAwake);
        engine::Node& n = h.world().create("Services");
        n.addComponent<ServiceController>();
        n.addComponent<BridgeController>();
    }
    ~AppOpen() { AppOpenAdManager::setClock(nullptr); }
    bool showingAppOpen() const { return ads->showing() == AdFormat::AppOpen; }
    int appOpenLoads() const { return ads->loadCount(AdFormat::AppOpen); }
    void returnFromBackground() {
        h.world().sendApplicationPause(true);
        h.world().sendApplicationPause(false);
    }
};

TEST(AppOpenAds, ALaunchShowsTheFirstLoadedAdAndTheCloseReleasesMaxAdsLater) {
    AppOpen s;
    s.step(3);
    ASSERT_TRUE(s.showingAppOpen());
    EXPECT_TRUE(s.bridge().maxAds);
    EXPECT_TRUE(s.logged("Displayed app open ad"));
    EXPECT_TRUE(s.logged("Recorded ad impression"));
    s.ads->watchToEnd();
    EXPECT_TRUE(s.logged("Closed app open ad"));
    EXPECT_EQ(s.appOpenLoads(), 2);  // the close loads the next one
    EXPECT_TRUE(s.bridge().maxAds);
    s.stepSeconds(2.1);
    EXPECT_FALSE(s.bridge().maxAds);
    // The next launch-window request waits out the 5 s gap, then shows the reloaded ad.
    EXPECT_FALSE(s.showingAppOpen());
}

TEST(AppOpenAds, SwitchesThatHoldThemBack) {
    struct Case {
        const char* what;
        bool canShow;
        int openOnAwake;
        bool returning;
        int loads;      // app-open loads at start
        bool atLaunch;  // shown in the launch window
        bool onReturn;  // shown on a return from the background
    };
    const Case cases[] = {
        {"allowed", true, 1, true, 1, true, false},
        {"CanShowAdsAOA clear", false, 1, true, 0, false, false},
        {"first run after installation", false, 1, false, 0, false, false},
        {"launch switch off", true, 0, true, 1, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AppOpen s(c.canShow, c.openOnAwake, c.returning);
        s.step(3);
        EXPECT_EQ(s.appOpenLoads(), c.loads);
        EXPECT_EQ(s.showingAppOpen(), c.atLaunch);
        if (c.atLaunch) continue;
        s.returnFromBackground();
        EXPECT_EQ(s.showingAppOpen(), c.onReturn);
    }
}

TEST(AppOpenAds, AnAdHeldFourHoursIsNotShown) {
    auto now = AppOpenAdManager::Clock::now();
    AppOpenAdManager::setClock([&now] { return now; });
    AppOpen s(true, 0);
    s.step(3);
    ASSERT_TRUE(AppOpenAdManager::Instance().ad);
    now += std::chrono::hours(4);
    s.returnFromBackground();
    EXPECT_FALSE(s.showingAppOpen());
    now -= std::chrono::minutes(1);
    s.returnFromBackground();
    EXPECT_TRUE(s.showingAppOpen());
}

TEST(AppOpenAds, ReturnsRightAfterAMediatedAdOrTooSoonShowNone) {
    AppOpen s(true, 0);
    s.step(3);
    // A rewarded ad just closed: the bridge's maxAds holds for 2 s.
    s.max().ShowRewarded({}, {});
    ASSERT_EQ(s.ads->showing(), AdFormat::Rewarded);
    s.ads->watchToEnd();
    s.returnFromBackground();
    EXPECT_FALSE(s.showingAppOpen());
    s.stepSeconds(2.1);
    // Two returns 3 s apart: the first shows, the second falls inside the 5 s gap.
    int shown = 0;
    for (int r = 0; r < 2; ++r) {
        s.returnFromBackground();
        if (s.showingAppOpen()) {
            ++shown;
            s.ads->closeEarly();
        }
        s.step();  // the reload arrives
        s.stepSeconds(r == 0 ? 0.5 : 0);
        s.stepSeconds(r == 0 ? 2.5 : 0);
    }
    EXPECT_EQ(shown, 1);
}

TEST(AppOpenAds, DisplayFailuresRunTheCloseActionAndScheduleAReload) {
    AppOpen s(true, 0);
    s.step(3);
    s.ads->failNextDisplay = true;
    s.ads->nextLoads = {false};  // the reload right after the failure does not fill either
    bool closed = false;
    engine::ActionList onClose;
    onClose += [&] { closed = true; };
    EXPECT_TRUE(AppOpenAdManager::Instance().ShowAdIfAvailable(std::move(onClose)));
    s.step();
    EXPECT_TRUE(closed);
    EXPECT_EQ(AppOpenAdManager::Instance().currentRetry, 1);
    EXPECT_TRUE(s.logged("Failed to present the ad"));
    const int loads = s.appOpenLoads();
    s.stepSeconds(2.2);  // 2^1 s later the controller loads again
    EXPECT_GT(s.appOpenLoads(), loads);
}

}  // namespace

// The continue after a loss, paid by a rewarded ad, in the real game scene.
#include <gtest/gtest.h>

#include "app/PlayerSight.h"
#include "engine/core/Node.h"
#include "engine/platform/Input.h"
#include "engine/ui/Button.h"
#include "game/level/GameplayController.h"
#include "game/services/HouseAdOverlay.h"
#include "game/services/LocalAdNetwork.h"
#include "game/ui/SoundController.h"
#include "game/ui/UIController.h"
#include "tests/game/services/ServicesFixture.h"

namespace {

struct GameScene : ServicesWorld {
    GameplayController* gc = nullptr;

    // `local`: the house-ad network of the build instead of the scripted one.
    explicit GameScene(bool local = false, bool fill = true)
        : ServicesWorld(
              remoteDocument(R"({"LevelAllowADS": 0, "timeIntersitialDefault": 40, "timeIntersitialIdle": 1000})"),
              R"({"adRewardedSeconds": 3, "adLoadDelaySeconds": 0.5})", false) {
        ads->fill = fill;
        if (local) {
            ads = nullptr;
            ServiceBackends::of(h.world()).useAdNetwork(std::make_unique<LocalAdNetwork>(h.world()));
        }
        EXPECT_TRUE(h.loadScene("Gameplay"));
        EXPECT_TRUE(h.stepUntil(
            [] { return GameplayController::instance && GameplayController::instance->isPlaying == -1; }, 10));
        gc = GameplayController::instance;
        // The scene brings no hub: the persistent state made the "Services" node.
        EXPECT_NE(ServiceController::instance, nullptr);
        EXPECT_NE(BridgeController::instance, nullptr);
        EXPECT_NE(h.world().find("Services"), nullptr);
    }

    // Lost once, and the continue offer was taken: the rewarded ad is asked for.
    void loseAndTakeContinue() {
        gc->isPlaying = 0;
        gc->lose();
        stepSeconds(2.5);
        ASSERT_TRUE(UIController::instance->continuePanel->activeSelf());
        gc->clickContinue();
    }
    // Play went on: the offer is gone and the level is not lost (clearing the chapter may already
    // be moving the camera on).
    bool continued() const {
        return gc->isPlaying != 2 && !UIController::instance->continuePanel->activeSelf() &&
               !UIController::instance->losePanel->activeSelf();
    }
};

TEST(GameplayAds, WatchedRewardedAdContinuesTheLevel) {
    GameScene g;
    g.stepSeconds(1);
    ASSERT_TRUE(g.max().IsRewardVideoAvailable());
    g.loseAndTakeContinue();
    ASSERT_EQ(g.ads->showing(), AdFormat::Rewarded);
    g.step();
    EXPECT_FALSE(g.continued());
    g.ads->watchToEnd();
    g.step();
    EXPECT_TRUE(g.continued());
    EXPECT_GE(g.analytics().count("ContinueReward"), 1);
    EXPECT_GE(g.analytics().count("ad_reward_complete"), 1);
}

TEST(GameplayAds, NoContinueWhenTheAdIsClosedEarlyOrMissing) {
    for (bool loaded : {true, false}) {
        SCOPED_TRACE(loaded);
        GameScene g(false, loaded);
        g.stepSeconds(1);
        g.loseAndTakeContinue();
        if (loaded) {
            ASSERT_EQ(g.ads->showing(), AdFormat::Rewarded);
            g.ads->closeEarly();
        } else {
            EXPECT_FALSE(g.ads->showing());
        }
        g.stepSeconds(1);
        EXPECT_FALSE(g.continued());
        EXPECT_EQ(g.gc->isPlaying, 2);
        EXPECT_EQ(g.analytics().count("ContinueReward"), 0);
    }
}

HouseAdOverlay* overlay() {
    for (auto& root : engine::World::current().roots())
        if (auto* o = root->getComponent<HouseAdOverlay>()) return o;
    return nullptr;
}

engine::Button* overlayButton(const char* name) {
    HouseAdOverlay* o = overlay();
    engine::Node* n = o ? o->node().find(std::string("Blocker/") + name) : nullptr;
    return n ? n->getComponent<engine::Button>() : nullptr;
}

TEST(GameplayAds, HouseAdPausesTheGameAndPaysOnlyWhenWatchedToTheEnd) {
    for (bool watched : {true, false}) {
        SCOPED_TRACE(watched);
        GameScene g(true);
        g.stepSeconds(1);
        g.loseAndTakeContinue();
        ASSERT_NE(overlay(), nullptr);
        EXPECT_EQ(g.h.world().time().timeScale, 0.f);
        EXPECT_TRUE(g.bridge().maxAds);
        ASSERT_NE(overlayButton("Close"), nullptr);
        EXPECT_FALSE(overlayButton("Close")->node().activeSelf());
        if (watched) {
            g.stepSeconds(2.5);  // real seconds: the countdown runs while the game stands still
            EXPECT_FALSE(g.continued());
            EXPECT_FALSE(overlayButton("Close")->node().activeSelf());
            g.stepSeconds(0.6);
            // Watched to the end: the reward is paid, and the close button takes the player back.
            EXPECT_TRUE(g.continued());
            ASSERT_TRUE(overlayButton("Close")->node().activeSelf());
            EXPECT_TRUE(overlayButton("Close")->press());
        } else {
            g.stepSeconds(1);
            ASSERT_NE(overlayButton("Skip"), nullptr);
            EXPECT_TRUE(overlayButton("Skip")->press());
        }
        g.step(2);
        EXPECT_EQ(overlay(), nullptr);
        EXPECT_EQ(g.h.world().time().timeScale, 1.f);
        EXPECT_EQ(g.continued(), watched);
        g.stepSeconds(2.1);
        EXPECT_FALSE(g.bridge().maxAds);
    }
}

// The house ad pays its continue while the game still stands still beneath it: the in-game
// music asked for then plays once the player closes the ad. Every press goes through Input.
TEST(GameplayAds, TheInGameMusicPlaysAfterAWatchedContinue) {
    GameScene g(true);
    g.stepSeconds(1);
    ASSERT_TRUE(g.h.stepUntil([&] { return SoundController::instance && g.max().IsRewardVideoAvailable(); }, 3));
    g.gc->isPlaying = 0;
    UIController::instance->onMusic(StaticVar::keyMusic::InGame);
    ASSERT_TRUE(SoundController::instance->checkMusic(StaticVar::keyMusic::InGame));
    g.gc->lose();
    g.stepSeconds(2.5);
    EXPECT_FALSE(SoundController::instance->checkMusic(StaticVar::keyMusic::InGame)) << "a loss silences it";
    auto tap = [&](engine::Button* b) {
        ASSERT_TRUE(b);
        g.h.tap(sight::buttonCenter(*b, g.h.input().screenHeight()));
    };
    tap(sight::buttonFor(UIController::instance->continuePanel.get(), "clickContinue"));
    ASSERT_NE(overlay(), nullptr);
    g.stepSeconds(3.2);
    ASSERT_TRUE(g.continued());
    ASSERT_TRUE(overlayButton("Close") && overlayButton("Close")->node().activeInHierarchy());
    g.stepSeconds(1.6);  // a player reads the screen before closing it
    tap(overlayButton("Close"));
    g.step(2);
    ASSERT_EQ(overlay(), nullptr);
    EXPECT_TRUE(SoundController::instance->checkMusic(StaticVar::keyMusic::InGame));
}

}  // namespace

// The super-weapon offer in the game scene: when it comes, what the panel shows, the roulette
// and the weapon it puts in the hand, and how long that weapon lasts.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <set>

#include "engine/audio/Audio.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/platform/Input.h"
#include "engine/ui/RectTransform.h"
#include "game/data/PersistentState.h"
#include "game/data/StaticVar.h"
#include "game/level/GameplayController.h"
#include "game/services/AnalyticsService.h"
#include "game/services/BridgeController.h"
#include "game/services/ScriptedAdNetwork.h"
#include "game/services/ServiceBackends.h"
#include "game/ui/UIController.h"
#include "tests/support/GameHarness.h"

using engine::Node;
using superWeapon = StaticVar::superWeapon;

namespace {

class SuperWeaponOfferTest : public ::testing::Test {
protected:
    GameHarness h{7};
    GameplayController* gc = nullptr;
    UIController* ui = nullptr;
    Node* panel = nullptr;

    // Runs before the scene loads (the ad network must be in place before the services start).
    virtual void prepare() {}

    void SetUp() override {
        prepare();
        ASSERT_TRUE(h.loadScene("Gameplay"));
        gc = GameplayController::instance;
        ui = UIController::instance;
        ASSERT_TRUE(gc && ui);
        panel = gc->superWeaponPanel.get();
        ASSERT_TRUE(panel) << "the scene hands the panel to the level controller";
        ASSERT_TRUE(h.stepUntil([&] { return gc->isPlaying == -1; }, 5)) << "the first level is built";
        h.world().service<engine::Audio>().nullBackend().clearPlayed();
    }

    Node* items() { return panel->child(0)->child(1); }
    Node* highlight(int item) { return items()->child(item)->child(3); }
    Node* adButton() { return panel->child(0)->child(2); }
    bool lit(int item) { return highlight(item)->activeSelf(); }
    int plays(const char* s) { return h.world().service<engine::Audio>().playCount(s); }

    // The rebuild that follows a won level, into `level`.
    void nextLevelInto(int level) {
        PersistentState::instance->level = level;
        gc->nextLevel(false);
    }
};

// Which levels make an offer: the third always does, later ones when the count comes round,
// the first two never.
TEST_F(SuperWeaponOfferTest, TheOfferComesOnTheThirdLevelAndThenWhenTheCountComesRound) {
    struct Case {
        int level, countBefore, timeBefore;
        bool offers;
    };
    const Case cases[] = {
        {2, 0, 7, true},  {2, 5, 3, true},   // whatever the counters say
        {5, 2, 3, true},  {9, 5, 6, true},   // the count reaches the interval
        {5, 0, 3, false}, {5, 3, 3, false},  // short of it, or already past it
        {1, 2, 3, false}, {0, 2, 3, false},  // never before the third level
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "level " << c.level << ", count " << c.countBefore << " of " << c.timeBefore);
        gc->stateForTests().CountTurnOpenSuperWeapon = c.countBefore;
        gc->stateForTests().TimeSuperWeapon = c.timeBefore;
        gc->stateForTests().levelCurrent = c.level;
        panel->setActive(false);
        gc->checkOpenSuperWeapon();
        if (c.offers) {
            EXPECT_EQ(gc->state().CountTurnOpenSuperWeapon, 0);
            EXPECT_GE(gc->state().TimeSuperWeapon, 3);
            EXPECT_LE(gc->state().TimeSuperWeapon, 6);
        } else {
            EXPECT_EQ(gc->state().CountTurnOpenSuperWeapon, c.countBefore + 1);
            EXPECT_EQ(gc->state().TimeSuperWeapon, c.timeBefore);
        }
        h.stepSeconds(0.9);
        EXPECT_FALSE(panel->activeSelf()) << "the panel waits a second";
        h.stepSeconds(0.2);
        EXPECT_EQ(panel->activeSelf(), c.offers);
    }
}

TEST_F(SuperWeaponOfferTest, NextLevelIntoTheThirdLevelShowsThePanelOverTheMenuAndNoThanksKeepsTheKnife) {
    for (int i = 0; i < 3; ++i) highlight(i)->setActive(true);  // left over from an earlier roll
    adButton()->setActive(false);
    nextLevelInto(2);
    ASSERT_TRUE(h.stepUntil([&] { return panel->activeSelf(); }, 2));
    EXPECT_FALSE(ui->menuPanel->activeSelf());
    EXPECT_TRUE(adButton()->activeSelf());
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(lit(i)) << "item " << i;
    EXPECT_EQ(gc->state().levelCurrent, 2);
    EXPECT_EQ(gc->state().CountTurnOpenSuperWeapon, 0);

    EXPECT_FALSE(gc->isCanShoot) << "taps do not throw through the offer";

    h.stepSeconds(1);  // the panel has grown in
    Node* noThanks = panel->child(0)->child(3);
    const auto r = noThanks->getComponent<engine::RectTransform>()->screenRect();
    h.tap({r.x + r.width / 2, float(h.input().screenHeight()) - (r.y + r.height / 2)});
    h.step();
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_TRUE(gc->isCanShoot) << "declining gives the taps back to the knife";
    EXPECT_TRUE(ui->menuPanel->activeSelf());
    EXPECT_EQ(gc->state().isSuperWeapon, superWeapon::None);
    EXPECT_TRUE(gc->weaponsPoint->child(0)->activeSelf()) << "the knife stays in the hand";
}

TEST_F(SuperWeaponOfferTest, ABossLevelShowsNoPanelButStillRestartsTheCount) {
    int boss = -1;
    for (int level : StaticVar::ListLevelBoss)
        if (level > 2) {
            boss = level;
            break;
        }
    ASSERT_GT(boss, 2);
    gc->stateForTests().TimeSuperWeapon = 4;
    gc->stateForTests().CountTurnOpenSuperWeapon = 3;
    nextLevelInto(boss);
    EXPECT_EQ(gc->state().CountTurnOpenSuperWeapon, 0) << "the offer was due";
    h.stepSeconds(2);
    EXPECT_EQ(gc->state().typeLevel, StaticVar::TypeLevel::Boss);
    EXPECT_FALSE(panel->activeSelf());

    // The next offer waits a whole new interval.
    const int interval = gc->state().TimeSuperWeapon;
    for (int i = 1; i < interval; ++i) {
        nextLevelInto(boss + i);
        h.stepSeconds(1.5);
        EXPECT_FALSE(panel->activeSelf()) << "level " << boss + i;
    }
}

// The roulette is the reward of a rewarded ad, driven here by a scripted ad network.
class SuperWeaponAdTest : public SuperWeaponOfferTest {
protected:
    ScriptedAdNetwork* network = nullptr;
    void prepare() override {
        auto n = std::make_unique<ScriptedAdNetwork>();
        network = n.get();
        ServiceBackends::of(h.world()).useAdNetwork(std::move(n));
    }
    int logged(const char* event) { return ServiceBackends::of(h.world()).analytics().count(event); }
    // Asks for the ad and waits until it is on screen.
    bool adShown() {
        gc->watchGetSuperWeapon();
        return h.stepUntil([&] { return network->showing() == AdFormat::Rewarded; }, 1);
    }
};

TEST_F(SuperWeaponAdTest, AnAdClosedEarlyGrantsNothingAndOneWatchedToTheEndRunsTheRoulette) {
    ASSERT_TRUE(BridgeController::instance);
    ASSERT_GT(network->loadCount(AdFormat::Rewarded), 0) << "the rewarded ad loads with the services";
    nextLevelInto(2);
    ASSERT_TRUE(h.stepUntil([&] { return panel->activeSelf(); }, 2));
    EXPECT_FALSE(ui->inGamePanel->activeSelf());

    ASSERT_TRUE(adShown());
    network->closeEarly();
    h.stepSeconds(3);
    EXPECT_EQ(gc->state().isSuperWeapon, superWeapon::None);
    EXPECT_TRUE(adButton()->activeSelf());
    EXPECT_EQ(plays("RollingDot"), 0);
    EXPECT_EQ(logged("SuperWeaponReward"), 0);

    h.stepSeconds(0.5);  // the next ad loads
    ASSERT_TRUE(adShown());
    network->watchToEnd();
    ASSERT_TRUE(h.stepUntil([&] { return !adButton()->activeSelf(); }, 1)) << "the reward hides the ad button";
    EXPECT_EQ(logged("SuperWeaponReward"), 1);
    EXPECT_EQ(logged("TotalRewardEvent"), 1);
    ASSERT_TRUE(h.stepUntil([&] { return !panel->activeSelf(); }, 8)) << "the roulette ends by closing the panel";
    EXPECT_NE(gc->state().isSuperWeapon, superWeapon::None);
    EXPECT_TRUE(ui->inGamePanel->activeSelf());
    EXPECT_TRUE(gc->isCanShoot) << "the in-game panel gives the taps to the new weapon";
    EXPECT_EQ(gc->isPlaying, -1) << "the level still waits for its first tap";
}

// The roll runs through the items in turn and stops one short of the pick; the pick then
// blinks four times, stays lit, and its weapon is the one put in the hand.
TEST_F(SuperWeaponOfferTest, TheRouletteLandsOnItsPickAndPutsThatWeaponInTheHand) {
    const std::array<superWeapon, 3> itemWeapon{superWeapon::Glove, superWeapon::TNT, superWeapon::HeadShot};
    std::set<superWeapon> seen;
    for (int spin = 0; spin < 20 && seen.size() < 3; ++spin) {
        SCOPED_TRACE(::testing::Message() << "spin " << spin);
        gc->stateForTests().isSuperWeapon = superWeapon::None;
        gc->setKnifeCurrent();
        ui->inGamePanel->setActive(false);
        gc->openSuperWeapon();
        h.world().service<engine::Audio>().nullBackend().clearPlayed();

        gc->startRoutine(gc->spinGetSuperWeapon());
        // Follow the lit items frame by frame. While the roll moves, one item is always lit;
        // the first frame with none lit ends it, and what lights up after that is the blinking.
        int lastMoving = -1, movingSteps = 0, frames = 0;
        std::array<bool, 3> before{false, false, false};
        std::array<int, 3> risings{0, 0, 0};
        bool rolling = true;
        while (panel->activeSelf() && frames++ < 60 * 10) {
            h.step();
            if (rolling && movingSteps > 0 && !lit(0) && !lit(1) && !lit(2)) rolling = false;
            for (int i = 0; i < 3; ++i) {
                const bool now = lit(i);
                if (now && !before[i]) {
                    if (rolling) {
                        if (lastMoving >= 0) {
                            EXPECT_EQ(i, (lastMoving + 1) % 3) << "the roll moves in item order";
                        }
                        lastMoving = i;
                        ++movingSteps;
                    } else {
                        ++risings[i];
                    }
                }
                before[i] = now;
            }
        }
        ASSERT_FALSE(panel->activeSelf()) << "the panel closes when the roulette is done";
        ASSERT_NE(gc->state().isSuperWeapon, superWeapon::None);
        const int k = gc->state().isSuperWeapon == superWeapon::Glove ? 0
                      : gc->state().isSuperWeapon == superWeapon::TNT ? 1
                                                                      : 2;
        EXPECT_EQ(itemWeapon[k], gc->state().isSuperWeapon);
        seen.insert(gc->state().isSuperWeapon);

        // Six or seven turns ending on the item before the pick (cyclic).
        EXPECT_TRUE(movingSteps == k + 18 || movingSteps == k + 21) << movingSteps;
        EXPECT_EQ(lastMoving, (k + 2) % 3);
        EXPECT_EQ(risings[k], 4) << "the pick blinks four times";
        EXPECT_EQ(risings[(k + 1) % 3] + risings[(k + 2) % 3], 0);
        EXPECT_TRUE(lit(k)) << "the last blink stays on";
        EXPECT_EQ(plays("RollingDot"), movingSteps + 3);
        EXPECT_EQ(plays("RollingClaim"), 1);
        EXPECT_TRUE(ui->inGamePanel->activeSelf());

        // The hand holds the weapon: the glove or TNT holder, or the knife for the headshot.
        Node* weapons = gc->weaponsPoint.get();
        EXPECT_EQ(weapons->child(0)->activeSelf(), k == 2);
        EXPECT_EQ(weapons->child(2)->activeSelf(), k != 2);
        if (k != 2) {
            EXPECT_EQ(gc->pointCreatBulletSuperWeapon.get(), weapons->child(2)->child(k));
            EXPECT_TRUE(weapons->child(2)->child(k)->activeSelf());
            EXPECT_FALSE(weapons->child(2)->child(1 - k)->activeSelf());
        } else {
            EXPECT_EQ(gc->pointCreatBulletSuperWeapon, gc->pointCreateKnife);
        }
    }
    EXPECT_EQ(seen.size(), 3u) << "every weapon comes up";
}

TEST_F(SuperWeaponOfferTest, AWeaponLastsOneAttempt) {
    for (bool replay : {true, false}) {
        SCOPED_TRACE(replay ? "replay" : "next level");
        gc->stateForTests().isSuperWeapon = superWeapon::TNT;
        gc->setKnifeCurrent();
        if (replay)
            gc->replay(false);
        else
            nextLevelInto(1);
        h.stepSeconds(0.5);  // the rebuild runs `init` a quarter of a second later
        ASSERT_TRUE(h.stepUntil([&] { return gc->isPlaying == -1; }, 3));
        EXPECT_EQ(gc->state().isSuperWeapon, superWeapon::None);
        EXPECT_TRUE(gc->weaponsPoint->child(0)->activeSelf()) << "the knife is back in the hand";
        EXPECT_FALSE(gc->weaponsPoint->child(2)->activeSelf());
    }
}

TEST_F(SuperWeaponOfferTest, ReplayNeitherCountsNorOffers) {
    gc->stateForTests().levelCurrent = 2;
    gc->stateForTests().CountTurnOpenSuperWeapon = 1;
    gc->replay(false);
    h.stepSeconds(1.5);
    EXPECT_EQ(gc->state().CountTurnOpenSuperWeapon, 1);
    EXPECT_FALSE(panel->activeSelf());
}

}  // namespace

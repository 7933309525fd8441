// The one-time coin offer (players short of coins, at most four times a day) and the special
// chest that three keys open (three picks of 50..199 coins each).
#include <numeric>

#include "game/data/RealTime.h"
#include "tests/game/economy/EconomyFixture.h"

using namespace economytest;

namespace {

// The date held by the running RealTime instance comes first; the static call stands in when there
// is no instance or its date is still empty. The expected offer texts are built from it as count,
// dash, date.
std::string today() {
    return RealTime::instance && !RealTime::instance->dateString.empty() ? RealTime::instance->dateString
                                                                         : RealTime::today();
}

}  // namespace

// Both conditions must hold, and each is tried at its edge: 199 coins pass and 200 do not, level 3
// passes and 2 does not.
TEST(OneTimeOffer, IsForPlayersShortOfCoinsFromLevelIndex3) {
    struct Case {
        int coins, level;
        bool shows;
    };
    for (const Case& c : {Case{199, 3, true}, Case{0, 10, true}, Case{200, 3, false}, Case{0, 2, false}}) {
        SCOPED_TRACE(std::to_string(c.coins) + " coins, level " + std::to_string(c.level));
        EconomyScene s(c.coins);
        s.gc->stateForTests().levelCurrent = c.level;
        s.gc->openOneTimeOfferPanel();
        EXPECT_EQ(shown(s.offerPanel), c.shows);
    }
}

// The stored text is the number of the last decline, counted from 0, then a dash and its date. The
// four declines leave "0-" to "3-" before today's date, and a 3 with today's date keeps the panel
// shut.
TEST(OneTimeOffer, FourDeclinesADayThenItRestsUntilTheDateChanges) {
    EconomyScene s(0);
    s.gc->stateForTests().levelCurrent = 5;
    for (int decline = 0; decline < 4; ++decline) {
        SCOPED_TRACE(decline);
        s.gc->openOneTimeOfferPanel();
        ASSERT_TRUE(shown(s.offerPanel));
        ASSERT_TRUE(press(s.offerPanel, {0, 5}));
        EXPECT_FALSE(shown(s.offerPanel));
        EXPECT_EQ(s.prefs().getString("OneTimeOfferDate"), std::to_string(decline) + "-" + today());
    }
    s.gc->openOneTimeOfferPanel();
    EXPECT_FALSE(shown(s.offerPanel)) << "a fifth showing on the same day";

    // Another day: the count starts again.
    s.prefs().setString("OneTimeOfferDate", "3-01:01:2000");
    // The stored count is at its limit, but its date is not today's, so it no longer holds the
    // offer back. The next decline is written as 0 and not as 4.
    s.gc->openOneTimeOfferPanel();
    EXPECT_TRUE(shown(s.offerPanel));
    s.gc->noOneTimeOffer();
    EXPECT_EQ(s.prefs().getString("OneTimeOfferDate"), "0-" + today());

    // A broken state text is a fresh one, not a reason to hide the offer for good.
    s.prefs().setString("OneTimeOfferDate", "x-" + today());
    // The date part is today's here, so only the unreadable count is being tested.
    s.gc->openOneTimeOfferPanel();
    EXPECT_TRUE(shown(s.offerPanel));
}

TEST(OneTimeOffer, AWatchedAdPays400AndEndsTheOffersForTheDay) {
    EconomyScene s(0);
    s.gc->stateForTests().levelCurrent = 3;
    ASSERT_TRUE(s.rewardedReady());
    s.gc->openOneTimeOfferPanel();
    ASSERT_TRUE(press(s.offerPanel, {0, 4}));
    s.step();
    ASSERT_TRUE(s.finishAd(false));
    EXPECT_EQ(s.coins(), 0) << "an ad closed early pays";
    EXPECT_TRUE(shown(s.offerPanel));
    // Closing the ad early does not count as a decline: no state is written, and the open panel
    // lets the player try again.
    EXPECT_EQ(s.prefs().getString("OneTimeOfferDate"), "");

    // The first ad is used up even though it paid nothing, so another has to load before the
    // button can show one.
    ASSERT_TRUE(s.rewardedReady());
    ASSERT_TRUE(press(s.offerPanel, {0, 4}));
    ASSERT_TRUE(s.finishAd());
    EXPECT_EQ(s.coins(), 400);
    EXPECT_FALSE(shown(s.offerPanel));
    // One watched ad writes the same text as a fourth decline, which uses up the whole day at
    // once.
    EXPECT_EQ(s.prefs().getString("OneTimeOfferDate"), "3-" + today());
    EXPECT_EQ(s.count("OneTimeOfferReward"), 1);
    EXPECT_EQ(s.last("earn_virtual_currency")["source"], "reward_one_time_offer");

    // Even spent down to nothing again, the player sees no second offer that day.
    ASSERT_TRUE(s.save->changeDiamond(-400, "test"));
    // With the balance back at 0 and the level still 3, only the stored day state can be what
    // hides the offer.
    s.gc->openOneTimeOfferPanel();
    EXPECT_FALSE(shown(s.offerPanel));
}

// Two keys are already saved and isShotKey marks one more for this level, so the win brings the
// count to three.
TEST(SpecialChest, TheThirdKeyOpensItAtTheWinWithThreePicks) {
    EconomyScene s(0);
    s.prefs().setInt("CountKeyChess", 2);
    s.gc->isShotKey = true;
    s.gc->win();
    // The panel opens some time after win() returns, hence the wait of up to three seconds.
    ASSERT_TRUE(s.harness.stepUntil([&] { return shown(s.chestPanel); }, 3.0)) << "the chest never opened";
    EXPECT_EQ(s.prefs().getInt("CountKeyChess", -1), 0) << "the keys are used up";
    EXPECT_EQ(s.gc->state().countTimeOpenChess, 3);
    EXPECT_FALSE(shown(s.chestPanel, {0, 2}));
    EXPECT_FALSE(shown(s.chestPanel, {0, 3}));
    Node* chests = s.chests();
    ASSERT_NE(chests, nullptr);
    for (int i = 0; i < chests->childCount(); ++i) {
        // Child 0 of a chest is its closed look and child 1 its opened one; a pick swaps the two.
        EXPECT_TRUE(shown(chests, {i, 0}));
        EXPECT_FALSE(shown(chests, {i, 1}));
    }

    // Read only now, so that coins from the win itself stay out of the sum compared below.
    const int before = s.coins();
    std::vector<int> paid;
    // The same chest twice: its second press is not a pick.
    for (int i : {4, 4, 0, 8}) ASSERT_TRUE(press(chests, {i}));
    // Four presses leave three entries, in the order pressed. Had the second press on chest 4 used
    // a pick, none would have been left for chest 8.
    EXPECT_EQ(s.gc->state().chessOpened, (std::vector<int>{4, 0, 8}));
    for (int i : {4, 0, 8}) {
        EXPECT_FALSE(shown(chests, {i, 0}));
        EXPECT_TRUE(shown(chests, {i, 1}));
        // The amount is read from the opened chest's label. A missing label gives "<no text>", on
        // which std::stoi throws, so the test cannot pass without one.
        const int amount = std::stoi(textAt(chests, {i, 1, 0, 0}));
        EXPECT_GE(amount, 50);
        EXPECT_LE(amount, 199);
        paid.push_back(amount);
    }
    // What the labels promise must be what the balance received.
    EXPECT_EQ(s.coins() - before, std::accumulate(paid.begin(), paid.end(), 0));
    EXPECT_EQ(s.gc->state().countTimeOpenChess, 0);
    EXPECT_TRUE(shown(s.chestPanel, {0, 2})) << "the ad for two more picks";
    EXPECT_TRUE(shown(s.chestPanel, {0, 3}));

    // No picks left: another chest stays shut and pays nothing.
    const int after = s.coins();
    // The button still answers, so press returns true; it is the controller that ignores the pick.
    ASSERT_TRUE(press(chests, {1}));
    EXPECT_FALSE(shown(chests, {1, 1}));
    EXPECT_EQ(s.coins(), after);
    EXPECT_EQ(s.last("earn_virtual_currency")["source"], "earn_special_chess");
}

TEST(SpecialChest, AWatchedAdGivesTwoMorePicksThenThePanelClosesItself) {
    EconomyScene s(0);
    s.gc->setSpecialChessPanel();
    // The picks go straight to the controller, which takes the chest's node and not an index.
    for (int i = 0; i < 3; ++i) s.gc->earnSpecialChess(at(s.chests(), {i}));
    ASSERT_TRUE(s.rewardedReady());
    ASSERT_TRUE(press(s.chestPanel, {0, 2}));
    ASSERT_TRUE(s.finishAd(false));
    EXPECT_EQ(s.gc->state().countTimeOpenChess, 0) << "an ad closed early gives picks";
    EXPECT_TRUE(shown(s.chestPanel, {0, 2}));

    ASSERT_TRUE(s.rewardedReady());
    ASSERT_TRUE(press(s.chestPanel, {0, 2}));
    ASSERT_TRUE(s.finishAd());
    // isWatchChess records that this opening has had its ad, and the ad button stays away once the
    // two extra picks are gone as well.
    EXPECT_TRUE(s.gc->state().isWatchChess);
    EXPECT_EQ(s.gc->state().countTimeOpenChess, 2);
    EXPECT_FALSE(shown(s.chestPanel, {0, 2}));
    EXPECT_FALSE(shown(s.chestPanel, {0, 3}));
    EXPECT_EQ(s.count("SpecialChessReward"), 1);

    s.gc->earnSpecialChess(at(s.chests(), {0}));
    EXPECT_EQ(s.gc->state().countTimeOpenChess, 2) << "an opened chest is not a pick";
    s.gc->earnSpecialChess(at(s.chests(), {3}));
    s.gc->earnSpecialChess(at(s.chests(), {5}));
    EXPECT_EQ(s.gc->state().countTimeOpenChess, 0);
    // Three first picks and two from the ad; the repeated chest 0 is not entered again.
    EXPECT_EQ(s.gc->state().chessOpened.size(), 5u);
    EXPECT_FALSE(shown(s.chestPanel, {0, 2})) << "no second ad offer";
    // The panel closes about one second after the last pick: still open at 0.9 s, gone by 1.1 s.
    s.stepSeconds(0.9);
    EXPECT_TRUE(shown(s.chestPanel));
    s.stepSeconds(0.2);
    EXPECT_FALSE(shown(s.chestPanel));

    // The next opening starts over.
    s.gc->setSpecialChessPanel();
    // Everything from the last round must be reset: the picks, the list of opened chests, the ad
    // flag and the look of the chests. Chest 0 was opened in the first three picks, 3 and 5 with
    // the ad's picks.
    EXPECT_TRUE(shown(s.chestPanel));
    EXPECT_EQ(s.gc->state().countTimeOpenChess, 3);
    EXPECT_TRUE(s.gc->state().chessOpened.empty());
    EXPECT_FALSE(s.gc->state().isWatchChess);
    for (int i : {0, 3, 5}) {
        EXPECT_TRUE(shown(s.chests(), {i, 0}));
        EXPECT_FALSE(shown(s.chests(), {i, 1}));
    }
}

// The coin bank: it fills with each win up to its capacity, pulses once it is worth opening,
// and pays out through the group its (truncated) percentage picks.
#include "engine/tween/Tween.h"
#include "game/ui/TweenScaleToNoneReset.h"
#include "tests/game/economy/EconomyFixture.h"

using namespace economytest;

// The cases press on both ends of the range: 30 - 31 would be -1 and must store 0, and 4990 + 100
// would be 5090 and must store 5000. Each case gets its own scene, so no balance carries over. The
// label and the bar are checked beside the record because changeBank has to redraw the widget
// itself; no separate setUIBank call is made here.
TEST(Bank, ChangesStayWithinTheCapacityAndRedrawTheWidget) {
    struct Case {
        int start, add, expect;
    };
    for (const Case& c :
         {Case{0, -50, 0}, Case{30, -31, 0}, Case{100, 119, 219}, Case{4990, 100, 5000}, Case{5000, 1, 5000}}) {
        SCOPED_TRACE(std::to_string(c.start) + " + " + std::to_string(c.add));
        EconomyScene s(0, {{"BankProcess", c.start}});
        s.gc->changeBank(c.add);
        EXPECT_EQ(s.bank(), c.expect);
        EXPECT_EQ(textAt(s.bankWidget(), {2, 1}), std::to_string(c.expect) + "/5000");
        // 219 coins give a fill of 219 / 5000 = 0.0438. fillAt answers -1 when the image is
        // missing, so even the cases that expect 0 fail without one.
        EXPECT_FLOAT_EQ(fillAt(s.bankWidget(), {2, 0}), c.expect / 5000.f);
    }
}

// One coin below the threshold is the starting point, so single coins cross it both ways: 249 is
// off, 250 is on, and 249 is off again.
TEST(Bank, TheWidgetPulsesFrom250Coins) {
    EconomyScene s(0, {{"BankProcess", 249}});
    s.gc->setUIBank();
    Node* widget = s.bankWidget();
    auto* pulse = widget->getComponent<TweenScaleToNoneReset>();
    ASSERT_NE(pulse, nullptr);
    EXPECT_FALSE(pulse->enabled());

    s.gc->changeBank(1);
    EXPECT_TRUE(pulse->enabled());
    // The component's flag is checked right after changeBank, but the tween only after frames have
    // run.
    s.step(2);
    EXPECT_TRUE(engine::Tween::isTweening(*widget));

    s.gc->changeBank(-1);
    EXPECT_FALSE(pulse->enabled());
    // Switching the component off must also end the tween already running on the widget, which the
    // enabled flag alone would not show.
    s.step();
    EXPECT_FALSE(engine::Tween::isTweening(*widget)) << "the pulse goes on below 250";
}

// From an empty bank the test only bounds the gain, to 100..119. From 4950 even the smallest gain
// would reach 5050, so the result is exactly 5000 whatever the amount.
TEST(Bank, EachWinAddsToTheBankUpToItsCapacity) {
    for (int start : {0, 4950}) {
        SCOPED_TRACE(start);
        EconomyScene s(0, {{"BankProcess", start}});
        s.gc->win();
        s.stepSeconds(2.0);
        const int b = s.bank();
        if (start == 0) {
            EXPECT_GE(b, 100);
            EXPECT_LE(b, 119);
        } else {
            EXPECT_EQ(b, 5000);
        }
    }
}

// The percentage is bank * 100 / 5000 with the fraction dropped, and the cases sit on either side
// of each border. 549 coins are 10.98 %, cut to 10, so group 0; 550 are 11 %, so group 1. Likewise
// 1549 cuts to 30 and 1550 gives 31, while 2549 cuts to 50 and 2550 gives 51. Rounding instead of
// cutting would move 549, 1549 and 2549 up a group.
TEST(Bank, ThePayoutGroupFollowsTheTruncatedPercentage) {
    struct Case {
        int bank, group;
    };
    for (const Case& c : {Case{1, 0}, Case{549, 0}, Case{550, 1}, Case{1549, 1}, Case{1550, 2}, Case{2549, 2},
                          Case{2550, 3}, Case{5000, 3}}) {
        SCOPED_TRACE(c.bank);
        EconomyScene s(0, {{"BankProcess", c.bank}});
        // A payout panel left showing another group must not keep it.
        for (int g = 0; g < 4; ++g) at(s.bankPanel, {0, 2, g})->setActive(true);
        s.gc->openEarnBank();
        EXPECT_TRUE(shown(s.bankPanel));
        EXPECT_EQ(textAt(s.bankPanel, {0, 1, 2}), "+" + std::to_string(c.bank));
        for (int g = 0; g < 4; ++g) EXPECT_EQ(shown(s.bankPanel, {0, 2, g}), g == c.group) << "group " << g;
        if (c.group == 1) {
            // The second ad's button is active from the start, underneath the first one; shown
            // reads only the node's own flag, not whether something covers it.
            EXPECT_TRUE(shown(s.bankPanel, {0, 2, 1, 0}));
        }
    }
}

// Zero coins are 0 %, which would fall into group 0, so an empty bank has to be refused apart from
// the choice of group.
TEST(Bank, AnEmptyBankDoesNotOpen) {
    EconomyScene s(0, {{"BankProcess", 0}});
    s.gc->openEarnBank();
    EXPECT_FALSE(shown(s.bankPanel));
}

// 2000 coins are 40 % and land in group 2; 5000 are 100 % and land in group 3. The player starts
// with 10 coins to show that the payout is added to the balance and does not replace it.
TEST(Bank, TheLargeGroupsPayEverythingOutAtOnce) {
    for (int b : {2000, 5000}) {
        SCOPED_TRACE(b);
        EconomyScene s(10, {{"BankProcess", b}});
        s.gc->setUIBank();
        // The empty path addresses the widget node itself, which carries the button.
        ASSERT_TRUE(press(s.bankWidget(), {})) << "the bank widget opens the payout";
        const int group = b == 2000 ? 2 : 3;
        ASSERT_TRUE(shown(s.bankPanel, {0, 2, group}));
        ASSERT_TRUE(press(s.bankPanel, {0, 2, group, 0}));
        EXPECT_EQ(s.coins(), 10 + b);
        EXPECT_EQ(s.bank(), 0);
        EXPECT_FALSE(shown(s.bankPanel));
        EXPECT_EQ(textAt(s.bankWidget(), {2, 1}), "0/5000");
        EXPECT_FALSE(s.bankWidget()->getComponent<TweenScaleToNoneReset>()->enabled());
        EXPECT_EQ(s.last("earn_virtual_currency")["source"], "earn_bank");
        EXPECT_EQ(s.count("BankEarnReward"), 0) << "no ad was watched";
    }
}

// 300 coins are 6 % and fall into group 0; 1000 are 20 % and fall into group 1.
TEST(Bank, TheSmallGroupsPayOutAfterTheirAds) {
    // Up to 10 %: one ad.
    {
        EconomyScene s(0, {{"BankProcess", 300}});
        ASSERT_TRUE(s.rewardedReady());
        s.gc->openEarnBank();
        ASSERT_TRUE(press(s.bankPanel, {0, 2, 0, 0}));
        // finishAd returns false when no rewarded ad is showing, so this also proves that the
        // press started one.
        ASSERT_TRUE(s.finishAd());
        EXPECT_EQ(s.coins(), 300);
        EXPECT_EQ(s.bank(), 0);
        EXPECT_FALSE(shown(s.bankPanel));
        EXPECT_EQ(s.count("BankEarnReward"), 1);
    }
    // Up to 30 %: the first ad uncovers the second, which pays.
    {
        EconomyScene s(0, {{"BankProcess", 1000}});
        ASSERT_TRUE(s.rewardedReady());
        s.gc->openEarnBank();
        ASSERT_TRUE(press(s.bankPanel, {0, 2, 1, 1}));
        ASSERT_TRUE(s.finishAd());
        EXPECT_FALSE(shown(s.bankPanel, {0, 2, 1, 1}));
        EXPECT_TRUE(shown(s.bankPanel, {0, 2, 1, 0}));
        // Halfway through, nothing has been paid or taken; only the button has changed.
        EXPECT_EQ(s.bank(), 1000);
        EXPECT_EQ(s.coins(), 0);
        ASSERT_TRUE(s.rewardedReady()) << "no second ad";
        ASSERT_TRUE(press(s.bankPanel, {0, 2, 1, 0}));
        ASSERT_TRUE(s.finishAd());
        EXPECT_EQ(s.coins(), 1000);
        EXPECT_EQ(s.bank(), 0);
        EXPECT_FALSE(shown(s.bankPanel));
        // Both watched ads are tracked, although only the second one pays.
        EXPECT_EQ(s.count("BankEarnReward"), 2);
    }
}

TEST(Bank, AnAdClosedEarlyPaysNothingAndThePanelStays) {
    for (int b : {300, 1000}) {
        SCOPED_TRACE(b);
        EconomyScene s(0, {{"BankProcess", b}});
        ASSERT_TRUE(s.rewardedReady());
        s.gc->openEarnBank();
        // Each bank presses the first ad button of its group: child 0 in group 0, but child 1 in
        // group 1, where child 0 is the second ad.
        ASSERT_TRUE(press(s.bankPanel,
                          b == 300 ? std::initializer_list<int>{0, 2, 0, 0} : std::initializer_list<int>{0, 2, 1, 1}));
        ASSERT_TRUE(s.finishAd(false));
        EXPECT_EQ(s.bank(), b);
        EXPECT_EQ(s.coins(), 0);
        EXPECT_TRUE(shown(s.bankPanel));
        if (b == 1000) {
            EXPECT_TRUE(shown(s.bankPanel, {0, 2, 1, 1})) << "the first ad was not watched";
        }
        EXPECT_EQ(s.count("BankEarnReward"), 0);
    }
}

// The two upgrade cards: levels, damage and coin bonus come from the tables, a step costs 250
// coins (or an ad) and earns 250 points, and the card's buttons follow the balance.
#include "tests/game/economy/EconomyFixture.h"

using namespace economytest;

namespace {

// at() throws on a missing row or key, so a wrong index or a renamed column fails the test instead
// of reading as 0.
int rowInt(const json& t, int row, const char* key) { return t.at(static_cast<size_t>(row)).at(key).get<int>(); }
// The result also serves as a row index in these tests, which holds as long as row n of a table
// describes level n.
int lastLevel(const json& t) { return rowInt(t, static_cast<int>(t.size()) - 1, "Level"); }

}  // namespace

// The knife card stands in the middle of its table and the coin card at the top, so one scene
// covers both looks. The knife has 50 points more than level 3 needs.
TEST(Upgrades, CardsShowTheSavedLevelsAndTheTablesGiveTheValues) {
    ASSERT_TRUE(knifeTable().is_array());
    // Rows 3 and 4 are read below, so the table needs at least five.
    ASSERT_GE(knifeTable().size(), 5u);
    const int top = lastLevel(coinTable());
    EconomyScene s(300, {{"KnifeLevel", 3},
                         {"KnifeLevelEXP", rowInt(knifeTable(), 3, "EXP") + 50},
                         {"CoinBonusLevel", top},
                         {"CoinBonusEXP", rowInt(coinTable(), top, "EXP")}});
    s.gc->setUIUpgrade();

    EXPECT_EQ(s.gc->state().levelKnife, 3);
    EXPECT_EQ(s.gc->damageKnife, rowInt(knifeTable(), 3, "Damage"));
    EXPECT_EQ(s.gc->damageHeadShotKnife, rowInt(knifeTable(), 3, "Head_Damage"));
    EXPECT_EQ(s.gc->state().coinBonus, rowInt(coinTable(), top, "Bonus_Coin"));

    Node* knife = s.knifeCard();
    // Levels are saved from 0 and shown from 1, so a saved 3 reads "4".
    EXPECT_EQ(textAt(knife, {2, 0}), "4");
    // The bar counts only the points gained since the current level, here 50, against the Price in
    // the next level's row.
    EXPECT_FLOAT_EQ(fillAt(knife, {2, 1, 0}), 50.f / rowInt(knifeTable(), 4, "Price"));
    EXPECT_EQ(textAt(knife, {3, 0}), "250");
    // Child 3 is the coin button, 4 its greyed form, 5 the ad button and 6 the sign of a finished
    // card. With 300 coins the 250 for a step are there, so 3 is shown and 4 is not.
    EXPECT_TRUE(shown(knife, {3}));
    EXPECT_FALSE(shown(knife, {4}));
    EXPECT_TRUE(shown(knife, {5}));
    EXPECT_FALSE(shown(knife, {6}));

    // At the top of its table a card offers nothing more, and its bar is full.
    Node* coin = s.coinCard();
    EXPECT_EQ(textAt(coin, {2, 0}), std::to_string(top + 1));
    EXPECT_FLOAT_EQ(fillAt(coin, {2, 1, 0}), 1.f);
    for (int child : {3, 4, 5}) EXPECT_FALSE(shown(coin, {child})) << "child " << child;
    EXPECT_TRUE(shown(coin, {6}));

    // Spending coins elsewhere redraws the cards: below 250 the coin button gives way.
    ASSERT_TRUE(s.save->changeDiamond(-100, "test"));
    // 300 - 100 leaves 200. setUIUpgrade is not called again, so the redraw has to come from the
    // change of balance.
    EXPECT_FALSE(shown(knife, {3}));
    EXPECT_TRUE(shown(knife, {4}));
}

TEST(Upgrades, AStepAddsItsPointsAndMovesTheLevelOnOnceOrTwice) {
    const json& kt = knifeTable();
    const int top = lastLevel(kt);
    // The first level whose step to the next is dearer than one purchase.
    int slow = 0;
    while (slow + 1 < static_cast<int>(kt.size()) && rowInt(kt, slow + 1, "Price") <= 250) ++slow;
    // The loop stops either at a step dearer than 250 or at the end of the table. In the second
    // case there would be no long step to test, and row slow + 1 would not exist.
    ASSERT_LT(slow + 1, static_cast<int>(kt.size())) << "the table has no level that takes several steps";

    struct Case {
        const char* what;
        int level, points, expectLevel;
    };
    // Points and expected levels are worked out from the table, so the cases stay valid when its
    // numbers change. In the second case the saved level lags behind its points: 0 is stored with
    // enough points for level 1, and one press of 250 carries it to level 2. The last case lands
    // exactly on the top row's EXP, which must already count as reached.
    const Case cases[] = {
        {"one step to the next level", 0, rowInt(kt, 0, "EXP"), 1},
        {"points already past the next level reach the one after", 0, rowInt(kt, 1, "EXP"), 2},
        {"part of a long step", slow, rowInt(kt, slow, "EXP"), slow},
        // The last step reads a row beyond the table, which must count as unreachable.
        {"short of the top, next to the table's end", top - 1, rowInt(kt, top - 1, "EXP"),
         rowInt(kt, top - 1, "EXP") + 250 >= rowInt(kt, top, "EXP") ? top : top - 1},
        {"reaching the top", top - 1, rowInt(kt, top, "EXP") - 250, top},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EconomyScene s(1000, {{"KnifeLevel", c.level}, {"KnifeLevelEXP", c.points}});
        s.gc->setUIUpgrade();
        ASSERT_TRUE(press(s.knifeCard(), {3})) << "the coin button is not pressable";
        EXPECT_EQ(s.coins(), 750);
        // Points are a running total: they keep growing through a level change and are not set
        // back to 0.
        EXPECT_EQ(s.record()["KnifeLevelEXP"], c.points + 250);
        EXPECT_EQ(s.record()["KnifeLevel"], c.expectLevel);
        EXPECT_EQ(s.gc->state().levelKnife, c.expectLevel);
        // The damage in use must follow the new level at once, without another setUIUpgrade.
        EXPECT_EQ(s.gc->damageHeadShotKnife, rowInt(kt, c.expectLevel, "Head_Damage"));
        EXPECT_EQ(textAt(s.knifeCard(), {2, 0}), std::to_string(c.expectLevel + 1));
        EXPECT_EQ(s.last("spend_virtual_currency")["item_name"], "upgrade_knife");
        EXPECT_EQ(s.count("UpgradeTalentMenuReward"), 0) << "a bought step is not a reward";
        // The card's pooled effect plays at its effect point.
        Node* effect = at(s.gc->upgradePos.get(), {0, 2, 0});
        ASSERT_NE(effect, nullptr);
        EXPECT_TRUE(effect->activeSelf());
        EXPECT_EQ(effect->position(), at(s.gc->upgradePos.get(), {0, 1})->position());
    }
}

// 250 coins pay for exactly one step, which also lets the test end on an empty balance.
TEST(Upgrades, TheCoinBonusStepRaisesTheWinBonus) {
    EconomyScene s(250, {{"CoinBonusLevel", 0}, {"CoinBonusEXP", 0}});
    s.gc->setUIUpgrade();
    const int before = s.gc->state().coinBonus;
    ASSERT_TRUE(press(s.coinCard(), {3}));
    EXPECT_EQ(s.coins(), 0);
    EXPECT_EQ(s.record()["CoinBonusLevel"], 1);
    EXPECT_EQ(s.record()["CoinBonusEXP"], 250);
    EXPECT_EQ(s.gc->state().coinBonus, rowInt(coinTable(), 1, "Bonus_Coin"));
    // The check against the table would also pass if both rows held the same bonus; this one
    // demands a real rise.
    EXPECT_GT(s.gc->state().coinBonus, before);
    EXPECT_EQ(s.last("spend_virtual_currency")["item_name"], "upgrade_bonus_coin");
    // With no coins left the card offers the greyed button.
    EXPECT_FALSE(shown(s.coinCard(), {3}));
    EXPECT_TRUE(shown(s.coinCard(), {4}));
}

// With 0 coins the step can only come from the ad. Both cards are tried, and each time the other
// card's level must stay at 0.
TEST(Upgrades, AWatchedAdGivesAFreeStep) {
    for (bool knife : {true, false}) {
        SCOPED_TRACE(knife ? "knife" : "coin bonus");
        EconomyScene s(0, {{"KnifeLevel", 0}, {"KnifeLevelEXP", 0}, {"CoinBonusLevel", 0}, {"CoinBonusEXP", 0}});
        s.gc->setUIUpgrade();
        ASSERT_TRUE(s.rewardedReady());
        ASSERT_TRUE(press(knife ? s.knifeCard() : s.coinCard(), {5}));
        s.step();
        // The press only starts the ad; a frame later the level must still be the old one.
        EXPECT_EQ(s.record()[knife ? "KnifeLevel" : "CoinBonusLevel"], 0) << "granted before the ad ended";
        ASSERT_TRUE(s.finishAd());
        EXPECT_EQ(s.record()[knife ? "KnifeLevel" : "CoinBonusLevel"], 1);
        EXPECT_EQ(s.record()[knife ? "KnifeLevelEXP" : "CoinBonusEXP"], 250);
        EXPECT_EQ(s.record()[knife ? "CoinBonusLevel" : "KnifeLevel"], 0);
        EXPECT_EQ(s.coins(), 0);
        EXPECT_EQ(s.count("UpgradeTalentMenuReward"), 1);
        // One watched ad counts once under its own name and once in the total.
        EXPECT_EQ(s.count("TotalRewardEvent"), 1);
    }
}

// Each case leaves a single obstacle: one coin too few, an ad not watched to its end, or a full
// level with plenty of coins.
TEST(Upgrades, NoStepWithoutCoinsWithoutAnAdOrAtTheTop) {
    const int top = lastLevel(knifeTable());
    struct Case {
        const char* what;
        int coins, level;
        bool isFree;
    };
    for (const Case& c : {Case{"short of coins", 249, 0, false}, Case{"the ad is closed early", 0, 0, true},
                          Case{"already at the top", 5000, top, false}}) {
        SCOPED_TRACE(c.what);
        EconomyScene s(c.coins, {{"KnifeLevel", c.level}, {"KnifeLevelEXP", rowInt(knifeTable(), c.level, "EXP")}});
        s.gc->setUIUpgrade();
        // Taken after setUIUpgrade, so the comparison covers the step alone and not whatever the
        // first drawing may store.
        const json before = s.record();
        if (c.isFree) {
            ASSERT_TRUE(s.rewardedReady());
        }
        // The controller is called directly because the coin button is hidden both below 250 coins
        // and at the top, so a press could not test its own refusal.
        s.gc->upgradeLevelKnifeDamage(c.isFree);
        s.step();
        if (c.isFree) {
            // finishAd(false) returns true only if an ad was on screen; without this check the
            // case would also pass when nothing had been shown.
            EXPECT_TRUE(s.finishAd(false)) << "the ad was never shown";
        }
        EXPECT_EQ(s.coins(), c.coins);
        EXPECT_EQ(s.record()["KnifeLevel"], before["KnifeLevel"]);
        EXPECT_EQ(s.record()["KnifeLevelEXP"], before["KnifeLevelEXP"]);
        EXPECT_EQ(s.count("UpgradeTalentMenuReward"), 0);
    }
}

// The saved level 500 lies past the last row, so it must be held to that row when values are read,
// and the card must look finished although the points are only 1.
TEST(Upgrades, ASaveBeyondTheTableReadsTheLastRowAndOffersNothing) {
    EconomyScene s(1000, {{"KnifeLevel", 500}, {"KnifeLevelEXP", 1}});
    s.gc->setUIUpgrade();
    const int last = static_cast<int>(knifeTable().size()) - 1;
    EXPECT_EQ(s.gc->damageKnife, rowInt(knifeTable(), last, "Damage"));
    EXPECT_TRUE(shown(s.knifeCard(), {6}));
    EXPECT_FALSE(shown(s.knifeCard(), {3}));
    // The balance would cover four steps, so the refusal comes from the level and not from the
    // price.
    s.gc->upgradeLevelKnifeDamage(false);
    EXPECT_EQ(s.coins(), 1000);
}

// A step shows one of the card's pooled effects, a graphic that can be seen on the menu, and
// the effect is free again once it has played: every step of a session shows one.
TEST(Upgrades, EveryStepShowsAnEffectThatGoesBackToItsPool) {
    // The empty record is not written to the store, so the card starts from the save's own
    // defaults. 5000 coins pay for 20 steps, enough for a pool of up to 18 effects.
    EconomyScene s(5000, {});
    s.gc->setUIUpgrade();
    Node* group = s.knifeCard()->parent();
    Node* pool = group->find("EffectUpgrade");
    ASSERT_TRUE(pool && pool->childCount() > 0);
    auto shownEffects = [&] {
        int n = 0;
        for (int i = 0; i < pool->childCount(); ++i) n += pool->child(i)->activeSelf();
        return n;
    };
    // Two steps more than the pool has effects: if played effects stayed in use, the pool would
    // run dry before the loop ends.
    for (int step = 0; step < pool->childCount() + 2; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        s.gc->upgradeLevelKnifeDamage(false);
        s.step();
        ASSERT_EQ(shownEffects(), 1);
        for (int i = 0; i < pool->childCount(); ++i)
            if (Node* fx = pool->child(i); fx->activeSelf()) {
                auto* image = fx->getComponent<engine::Image>();
                ASSERT_TRUE(image) << "a graphic of the menu canvas";
                // An active node may still be fully transparent, so its alpha is checked too.
                EXPECT_GT(image->color.a, 0.f);
            }
        // Within a second the effect must have switched itself off; an effect left active would
        // also spoil the count of exactly one in the next step.
        s.stepSeconds(1.0);
        EXPECT_EQ(shownEffects(), 0);
    }
}

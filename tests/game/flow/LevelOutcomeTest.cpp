// The end of a level: the win and its save record, coins and gift bar; the one continue offer
// and its countdown; the loss; replay and next level rebuilding the map in the same scene.
#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/Random.h"
#include "game/data/Preferences.h"
#include "game/data/RealTime.h"
#include "tests/game/flow/FlowFixture.h"

using namespace flowtest;
using engine::Node;
using engine::vec3;

namespace {

// Every analytics event the hub sent, with its parameters as name -> text.
struct EventLog {
    std::vector<std::pair<std::string, std::map<std::string, std::string>>> events;
    void attach(UIController& ui) {
        ui.onTracked = [this](const std::string& name, const std::vector<Parameter>& ps) {
            std::map<std::string, std::string> m;
            for (const auto& p : ps) m[p.key] = p.string_value;
            events.emplace_back(name, m);
        };
    }
    int count(const std::string& name) const {
        return static_cast<int>(std::count_if(events.begin(), events.end(), [&](auto& e) { return e.first == name; }));
    }
    std::map<std::string, std::string> last(const std::string& name) const {
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (it->first == name) return it->second;
        return {};
    }
};

void winThroughChapters(FlowScene& s) {
    s.killChapter();
    ASSERT_TRUE(s.waitChapterStarted(1));
    s.killChapter();
    ASSERT_TRUE(s.stepUntil([&] { return s.gc->isPlaying == 1; }, 20.0));
}

}  // namespace

TEST(LevelOutcome, LossThenReplayThenWinWritesTheSaveRecord) {
    FlowScene s({mapText(twoChapters(), true), mapText(twoChapters(), true)});
    EventLog log;
    log.attach(*s.ui);
    s.startLevel();

    // First loss: the continue offer, which runs out into the real loss.
    s.gc->lose();
    EXPECT_EQ(s.gc->isPlaying, 2);
    EXPECT_TRUE(s.gc->state().isContinue);
    ASSERT_TRUE(s.stepUntil([&] { return s.losePanel->activeSelf(); }, 12.0));
    EXPECT_EQ(s.loseLevelText->text, "1");
    EXPECT_EQ(s.record()["CountFailLevel"], "0_1");
    EXPECT_EQ(log.count("LoseEvent"), 1);

    // Replay rebuilds level 0 in the same scene, with a fresh continue offer.
    Node* oldMap = s.gc->mapLevelCurrent.get();
    s.gc->replay(false);
    s.step();
    EXPECT_FALSE(s.gc->mapLevelCurrent) << "the old map is destroyed";
    EXPECT_FALSE(s.losePanel->activeSelf());
    s.startLevel();
    EXPECT_NE(s.gc->mapLevelCurrent.get(), oldMap);
    EXPECT_FALSE(s.gc->state().isContinue);
    EXPECT_EQ(s.gc->state().levelCurrent, 0);

    winThroughChapters(s);
    EXPECT_EQ(s.record()["Level"], 1);
    EXPECT_EQ(s.record()["CountFailLevel"], "1_0");
    EXPECT_EQ(log.last("level_fail")["failcount"], "1");
    EXPECT_EQ(log.last("level_complete")["level"], "0");
    EXPECT_EQ(log.count("WinEvent"), 1);
    // The first level pays 100 (no coin bonus, no head shots), stored with the level itself.
    EXPECT_EQ(s.coins(), 100);
    EXPECT_EQ(s.killText->text, "x3");
    EXPECT_EQ(s.coinsText->text, "+100");
    EXPECT_EQ(s.prefs().getInt("ProcessGift"), 20);
    s.stepSeconds(7.0);
    EXPECT_EQ(s.giftText->text, "20%");
    EXPECT_FLOAT_EQ(s.giftFill->fillAmount(), 0.2f);
    EXPECT_EQ(log.last("level_start")["current_gold"], "100");

    // Next level builds level 1.
    s.gc->nextLevel(false);
    s.startLevel();
    EXPECT_EQ(s.gc->state().levelCurrent, 1);
    EXPECT_FALSE(s.winPanel->activeSelf());
}

TEST(LevelOutcome, ContinueCountdownShowsItsNumbersOnTime) {
    FlowScene s({mapText(twoChapters(), true)});
    s.startLevel();
    s.gc->lose();
    struct Mark {
        double at;  // seconds since the first loss
        bool panel;
        const char* text;
        bool skip;
    };
    const Mark marks[] = {{0.25, false, "", false}, {1.0, true, "6", false}, {2.5, true, "5", false},
                          {3.5, true, "4", false},  {4.5, true, "3", true},  {5.5, true, "2", true},
                          {6.5, true, "1", true},   {7.5, true, "0", true},  {8.3, false, "0", true}};
    double now = 0;
    for (const Mark& m : marks) {
        s.stepSeconds(m.at - now);
        now = m.at;
        SCOPED_TRACE(m.at);
        EXPECT_EQ(s.continuePanel->activeSelf(), m.panel);
        EXPECT_EQ(s.countdownText->text, m.text);
        if (m.panel) {
            EXPECT_EQ(s.skipControl->activeSelf(), m.skip);
        }
        EXPECT_EQ(s.gc->isPlaying, 2);
    }
    EXPECT_FALSE(s.losePanel->activeSelf());
    s.stepSeconds(8.45 - now);  // the countdown's own lose() is the real loss
    EXPECT_EQ(s.record()["CountFailLevel"], "0_0") << "the loss is written a second after it";
    s.stepSeconds(1.1);
    EXPECT_TRUE(s.losePanel->activeSelf());
    EXPECT_EQ(s.record()["CountFailLevel"], "0_1");
}

TEST(LevelOutcome, SecondLossDuringTheCountdownEndsTheLevelAtOnce) {
    FlowScene s({mapText(twoChapters(), true)});
    s.startLevel();
    s.gc->lose();
    s.stepSeconds(3.0);
    ASSERT_TRUE(s.continuePanel->activeSelf());
    s.gc->lose();  // the skip control, or another fatal hit
    EXPECT_FALSE(s.continuePanel->activeSelf());
    s.stepSeconds(1.1);
    EXPECT_TRUE(s.losePanel->activeSelf());
    s.stepSeconds(10.0);
    EXPECT_FALSE(s.continuePanel->activeSelf()) << "the countdown was stopped";
    EXPECT_EQ(s.record()["CountFailLevel"], "0_1") << "one loss, counted once";
}

TEST(LevelOutcome, ContinueWithoutAnAdGrantsNothing) {
    FlowScene s({mapText(twoChapters(), true)});
    s.startLevel();
    s.gc->lose();
    s.stepSeconds(2.5);
    s.gc->clickContinue();
    EXPECT_TRUE(s.skipControl->activeSelf());
    s.stepSeconds(12.0);
    // The countdown stays frozen on the offer; the chapter's enemies are untouched.
    EXPECT_TRUE(s.continuePanel->activeSelf());
    EXPECT_EQ(s.countdownText->text, "5");
    EXPECT_EQ(s.gc->isPlaying, 2);
    EXPECT_FALSE(s.losePanel->activeSelf());
    for (auto& e : s.gc->state().enemyChapter) EXPECT_FALSE(e->isDead);
}

TEST(LevelOutcome, GiftBarFillsOnTheFifthWinAndEmpties) {
    std::vector<std::string> maps(6, mapText(twoChapters(), true));
    FlowScene s(maps);
    for (int win = 1; win <= 5; ++win) {
        SCOPED_TRACE(win);
        s.startLevel();
        s.gc->win();
        s.stepSeconds(7.0);
        if (win < 5) {
            EXPECT_EQ(s.prefs().getInt("ProcessGift"), 20 * win);
            EXPECT_EQ(s.giftText->text, std::to_string(20 * win) + "%");
        } else {
            EXPECT_EQ(s.giftText->text, "100%");
            EXPECT_FLOAT_EQ(s.giftFill->fillAmount(), 1.f);
            // Emptied even though no knife is left to offer without a shop.
            EXPECT_EQ(s.prefs().getInt("ProcessGift"), 0);
            EXPECT_EQ(s.gc->state().newWeaponProcessGift.rarity, -1);
            EXPECT_FALSE(s.newWeaponPanel->activeSelf());
        }
        s.gc->nextLevel(false);
    }
    // Level 0 pays 100, the four after it 10 each.
    EXPECT_EQ(s.coins(), 140);
    EXPECT_EQ(s.record()["Level"], 5);
    EXPECT_EQ(s.gc->state().CountTurnPlayWin, 5);
}

TEST(LevelOutcome, RatingPromptOnlyOnAnOrdinaryWinAfterTenWins) {
    struct Case {
        const char* name;
        int giftBefore;
        int keys;
        int winsBefore;
        bool shown;
    };
    const Case cases[] = {{"tenth win", 0, 0, 9, true},
                          {"ninth win", 0, 0, 8, false},
                          {"win that fills the gift bar", 80, 0, 9, false},
                          {"three chest keys held", 0, 3, 9, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlowScene s({mapText(twoChapters(), true)});
        s.startLevel();
        s.prefs().setInt("ProcessGift", c.giftBefore);
        s.prefs().setInt("CountKeyChess", c.keys);
        s.gc->stateForTests().CountTurnPlayWin = c.winsBefore;
        s.gc->win();
        s.stepSeconds(7.0);
        EXPECT_EQ(s.ratePanel->activeSelf(), c.shown);
        if (c.shown) {
            EXPECT_EQ(s.prefs().getString("TimeShowRate"), RealTime::today());
        }
    }
}

TEST(LevelOutcome, MultiplierArrowSwingsAcrossTheZones) {
    FlowScene s({mapText(twoChapters(), true)});
    s.startLevel();
    s.gc->win();
    ASSERT_TRUE(s.stepUntil([&] { return static_cast<bool>(s.gc->state().moveArrowRoutineHandle); }, 3.0));
    // coinEnd is 100: the centre zone multiplies by 5, the ends by 2.
    Node* arrow = s.winPanel->child(0)->child(2)->child(2)->child(1);
    std::vector<std::string> seen;
    float right = -100, left = 100;
    for (int f = 0; f < 220; ++f) {
        s.step();
        if (seen.empty() || seen.back() != s.claimText->text) seen.push_back(s.claimText->text);
        right = std::max(right, arrow->position().x);
        left = std::min(left, arrow->position().x);
    }
    EXPECT_EQ(seen.front(), "+500");
    EXPECT_NEAR(right, 3.5f, 0.01f);
    EXPECT_NEAR(left, -3.5f, 0.01f);
    const std::vector<std::string> firstSwing{"+500", "+400", "+300", "+200", "+300", "+400", "+500"};
    ASSERT_GE(seen.size(), firstSwing.size());
    EXPECT_TRUE(std::equal(firstSwing.begin(), firstSwing.end(), seen.begin()));

    // Claiming stops the arrow; with no ad network the claim pays nothing more.
    const int coins = s.coins();
    s.gc->earnPlusCoinEnd();
    EXPECT_FALSE(s.gc->state().moveArrowRoutineHandle);
    const vec3 stopped = arrow->position();
    s.stepSeconds(4.0);
    EXPECT_EQ(arrow->position(), stopped);
    EXPECT_EQ(s.coins(), coins);
    EXPECT_FALSE(s.blocker->activeSelf());
}

TEST(LevelOutcome, ClaimedMultiplierPaysTheRestAfterTheCountUp) {
    FlowScene s({mapText(twoChapters(), true), mapText(twoChapters(), true)});
    s.startLevel();
    s.gc->win();
    s.stepSeconds(6.0);
    ASSERT_EQ(s.gc->state().coinEnd, 100);
    ASSERT_EQ(s.coins(), 100);  // paid at the win
    // What the rewarded claim starts once the ad reports the reward: a ×5 claim.
    std::vector<std::string> shown;
    s.gc->startRoutine(s.gc->plusCointRoutine(500, s.coinsText));
    ASSERT_TRUE(s.stepUntil(
        [&] {
            if (shown.empty() || shown.back() != s.coinsText->text) shown.push_back(s.coinsText->text);
            return s.gc->isPlaying == -2;  // the next level is being built
        },
        3.0));
    EXPECT_EQ(s.coins(), 500);
    EXPECT_EQ(shown, (std::vector<std::string>{"+100", "+140", "+180", "+220", "+260", "+300", "+340", "+380", "+420",
                                               "+460", "+500"}));
    EXPECT_FALSE(s.winPanel->activeSelf());
}

TEST(LevelOutcome, HeadShotBonusDrawsFromItsRange) {
    FlowScene s({mapText(twoChapters(), true)});
    EXPECT_EQ(s.gc->caculatorCoinWin(3, 0), 0);
    int minUpTo13 = 1000, minFrom14 = 1000, max14 = 0;
    for (int i = 0; i < 300; ++i) {
        minUpTo13 = std::min(minUpTo13, s.gc->caculatorCoinWin(0, 13));
        const int b = s.gc->caculatorCoinWin(0, 14);
        minFrom14 = std::min(minFrom14, b);
        max14 = std::max(max14, b);
    }
    EXPECT_GE(minUpTo13, 26);  // every hit at least 2
    EXPECT_LT(minFrom14, 28);  // from 14 hits on, a hit may pay as little as 1.2
    EXPECT_GE(minFrom14, 16);
    EXPECT_LE(max14, 42);
}

TEST(LevelOutcome, NextLevelWithNoInterstitialAllowedRebuildsAtOnce) {
    FlowScene s({mapText(twoChapters(), true), mapText(twoChapters(), true)});
    Node& adsBreak = s.world().create("AdsBreak");
    adsBreak.setActive(false);
    s.gc->AdsBreak = &adsBreak;
    s.startLevel();
    s.gc->win();
    s.stepSeconds(1.0);
    s.gc->nextLevel(true);
    EXPECT_FALSE(adsBreak.activeSelf());
    ASSERT_TRUE(s.stepUntil([&] { return s.gc->isPlaying == -1; }, 1.5));
    EXPECT_EQ(s.gc->state().levelCurrent, 1);
    EXPECT_FALSE(adsBreak.activeSelf());
}

// What a win earns is on disk on the very frame the level is won: a kill at any moment of the
// win panel's count-up finds the level, its coins and the bank increment together, or none.
TEST(LevelOutcome, WinStoresLevelCoinsAndBankTogetherAtOnce) {
    FlowScene s({mapText(twoChapters(), true), mapText(twoChapters(), true)});
    s.prefs().setInt("ProcessGift", 40);
    s.startLevel();
    s.killChapter();
    ASSERT_TRUE(s.waitChapterStarted(1));
    s.killChapter();
    // Read through a connection of its own: it sees only what is committed, as a restart would.
    engine::PreferenceStore disk(Preferences::dataFolder() / Preferences::storeFileName);
    auto onDisk = [&] { return nlohmann::json::parse(disk.getString("DataSave", "{}")); };
    ASSERT_EQ(onDisk()["Level"], 0);
    ASSERT_TRUE(s.stepUntil([&] { return s.gc->isPlaying == 1; }, 20.0));
    EXPECT_EQ(onDisk()["Level"], 1);
    EXPECT_EQ(disk.getInt("Diamond"), 100);
    const int bank = onDisk()["BankProcess"];
    EXPECT_GE(bank, 100);
    EXPECT_LT(bank, 120);
    EXPECT_EQ(disk.getInt("ProcessGift"), 60);
    // The count-up and the gift bar only show it: nothing more is paid.
    s.stepSeconds(7.0);
    EXPECT_EQ(disk.getInt("Diamond"), 100);
    EXPECT_EQ(onDisk()["BankProcess"], bank);
    EXPECT_EQ(s.giftText->text, "60%");
}

// A map that cannot be built does not leave the level waiting for ever: the next map is played,
// and the reason stays on the controller for whoever reports the level.
TEST(LevelOutcome, MapThatCannotBeBuiltGivesWayToTheNextMap) {
    FlowScene s(
        {R"({"name": "Broken", "children": [{"prefab": "Prefabs/NoSuchThing"}]})", mapText(twoChapters(), true)});
    ASSERT_TRUE(s.stepUntil([&] { return s.gc->isPlaying == -1; }, 5.0));
    EXPECT_TRUE(s.gc->mapLevelCurrent);
    EXPECT_EQ(s.gc->state().levelBuildError, "Map 0 could not be built");
    s.gc->startLevel();
    EXPECT_EQ(s.gc->isPlaying, 0) << "and it is played";
}

// The skin shop in the real game scene: the pages a player sees, coin rolls and their spin,
// the weighted pick, choosing a skin for the hand, and the rewarded parts.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <set>

#include "engine/audio/Audio.h"
#include "engine/core/Assets.h"
#include "engine/core/Node.h"
#include "engine/platform/Input.h"
#include "engine/platform/Vibrator.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/contracts/ShopPanel.h"
#include "game/data/JsonRead.h"
#include "game/data/SaveGame.h"
#include "game/level/GameplayController.h"
#include "game/level/HandControll.h"
#include "game/services/ScriptedAdNetwork.h"
#include "game/services/ServiceBackends.h"
#include "game/shop/ShopController.h"
#include "game/ui/UIController.h"
#include "tests/support/GameHarness.h"

using engine::Node;
using keySaveGame = StaticVar::keySaveGame;
using LockedSkin = ShopController::LockedSkin;

namespace {

// Drives the shop inside a loaded Gameplay scene and judges it by what ends up in the save record,
// on the cells, in the hand and in the list of played sounds. The tests start a roll, a cell press
// or an ad, step simulated time until the routine or ad is done, then read the result back through
// the helpers. The shop, save, UI and hand are reached through their static instances, so a test
// can use them only after SetUp has loaded the scene. Unlocks made straight on the shop need a
// loadSkin call before the cells are read or pressed.
class Shop : public ::testing::Test {
protected:
    GameHarness h;
    ShopController* shop = nullptr;
    ScriptedAdNetwork* ads = nullptr;  // every ad stays up until the test ends it

    void SetUp() override {
        auto network = std::make_unique<ScriptedAdNetwork>();
        // Taken before the move below, which leaves `network` empty. From then on the backends own
        // the object and `ads` only points at it.
        ads = network.get();
        // Installed before the scene loads, so whatever starts with the scene already finds the
        // scripted network.
        ServiceBackends::of(h.world()).useAdNetwork(std::move(network));
        ASSERT_TRUE(h.loadScene("Gameplay"));
        h.stepSeconds(0.3);  // the shop fills its pages 0.1 s after its first frame
        shop = ShopController::instance;
        // A fatal failure in SetUp makes gtest skip the test body, so the tests use these pointers
        // without checking them again.
        ASSERT_NE(shop, nullptr);
        ASSERT_NE(SaveGame::instance, nullptr);
        ASSERT_NE(shop->pageContainer(ShopController::glovePage), nullptr);
    }

    // The coin balance is kept under the Diamond key. setKey takes the value first and the key
    // second, while getKey takes the key first and then the default.
    void setCoins(int c) { SaveGame::instance->setKey(c, keySaveGame::Diamond); }
    int coins() const { return SaveGame::instance->getKey(keySaveGame::Diamond, 0); }
    // Reads the stored record instead of asking the shop, so a knife counts only once it is saved.
    // A missing member gives an empty list. Order matters to the callers: the newest knife is
    // expected last.
    static std::vector<std::string> knivesOwned() {
        return jsonread::texts(SaveGame::readRecord(), "KnifeUnlock").value_or(std::vector<std::string>{});
    }
    // `member` is the record's own name, such as KnifeChoose or GloveSkinChoose. A missing one
    // gives "", which matches no skin key.
    static std::string choose(const char* member) {
        return jsonread::text(SaveGame::readRecord(), member).value_or("");
    }
    // Cells are addressed by child order, which is also the order of the skin keys. A cell's own
    // children have fixed places: 0 the icon, 1 the lock, 2 the in-use mark, 3 the spin highlight.
    Node* cell(int page, int position) const { return shop->pageContainer(page)->child(position); }
    // activeSelf reads the node's own flag and ignores its parents, so this also works for a page
    // that is not being shown.
    bool lockShown(int page, int position) const { return cell(page, position)->child(1)->activeSelf(); }
    bool inUseShown(int page, int position) const { return cell(page, position)->child(2)->activeSelf(); }
    std::string text(Node* n) const { return n->getComponent<engine::Text>()->text; }
    Node* rollButton(int page) const { return shop->buttonGroup(page)->child(1); }
    // True from the start of the routine until it has ended, blinks included. It sees only a
    // routine whose handle was stored in spinRoutine.
    bool spinning() const { return shop->isRunning(shop->spinRoutine); }
    // The limit turns a spin that never ends into a failure instead of a hang. ASSERT leaves only
    // this helper, so the calling test still runs on after a failure.
    void finishSpin() {
        ASSERT_TRUE(h.stepUntil([&] { return !spinning(); }, 10.0));
    }
    // The one model of `holder` that is shown, or "" when none or several are.
    static std::string shownChild(Node* holder) {
        std::string shown;
        // Counted because two models shown at once would otherwise pass as the last one found.
        int count = 0;
        for (int i = 0; i < holder->childCount(); ++i)
            if (holder->child(i)->activeSelf()) {
                shown = holder->child(i)->name();
                ++count;
            }
        return count == 1 ? shown : "";
    }
    // A finger on the middle of a control.
    void tap(Node* n) {
        auto* rt = n->getComponent<engine::RectTransform>();
        ASSERT_TRUE(rt);
        const auto r = rt->screenRect();
        // screenRect measures y from the bottom of the screen and a tap from the top, hence the
        // flip. On a screen 1920 high, a control with y 100 and height 50 has its middle at 125
        // and is tapped at 1795.
        h.tap({r.x + r.width / 2, float(h.input().screenHeight()) - (r.y + r.height / 2)});
    }
    Node* knivesInHand() const { return GameplayController::instance->weaponsPoint->child(0); }
    Node* glovesInHand() const { return HandControll::instance->glovePointList.get(); }
    // Counts over the whole list of played sounds, so a test that wants only the sounds of one
    // action takes the count before it and subtracts.
    int soundsNamed(const std::string& clip) {
        const auto& played = h.world().service<engine::Audio>().played();
        return static_cast<int>(std::count_if(played.begin(), played.end(), [&](auto& p) { return p.clip == clip; }));
    }
};

TEST_F(Shop, NewPlayerSeesTheFirstKnifeOwnedAndInUseAndThePagePrices) {
    EXPECT_FALSE(lockShown(0, 0));
    EXPECT_TRUE(inUseShown(0, 0));
    for (int i = 1; i < 9; ++i) {
        SCOPED_TRACE(i);
        // Other tests turn a won key into a cell position, which holds only while cells and keys
        // share this order.
        EXPECT_EQ(cell(0, i)->name(), StaticVar::knifeKeyRare1[i]);
        EXPECT_TRUE(lockShown(0, i));
        EXPECT_FALSE(inUseShown(0, i));
        EXPECT_FALSE(cell(0, i)->child(3)->activeSelf()) << "no spin highlight at rest";
    }
    EXPECT_FALSE(lockShown(3, 0)) << "the default glove is owned";
    EXPECT_TRUE(inUseShown(3, 0));

    const char* rollTexts[] = {"900", "1900", "2900", "900"};
    for (int p = 0; p < ShopController::pageCount; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(text(shop->buttonGroup(p)->child(0)->child(0)->child(0)), "+250");
        EXPECT_TRUE(rollButton(p)->activeSelf());
        EXPECT_EQ(text(rollButton(p)->child(0)->child(1)), rollTexts[p]);
    }

    // Icons stand 200 high and keep their picture's aspect.
    auto* image = cell(2, 4)->child(0)->getComponent<engine::Image>();
    ASSERT_TRUE(image->sprite && image->sprite->texture);
    const auto& tex = *image->sprite->texture;
    const engine::vec2 size = cell(2, 4)->child(0)->getComponent<engine::RectTransform>()->sizeDelta();
    EXPECT_FLOAT_EQ(size.y, 200.f);
    // The cast keeps the division in floating point. A 256 by 128 picture, for example, must come
    // out 400 wide.
    EXPECT_FLOAT_EQ(size.x, static_cast<float>(tex.width()) / tex.height() * 200.f);

    // A page with more cells than skins hides the rest.
    Node& extra = h.world().create("Extra", shop->pageContainer(ShopController::glovePage));
    // The extra cell joined after SetUp had filled the pages, so the page has to be filled again
    // before the cell can be hidden.
    shop->loadSkin();
    EXPECT_FALSE(extra.activeSelf());
}

TEST_F(Shop, CoinRollTakesTheCoinsSpinsAndOnlyThenGivesTheKnife) {
    // One coin below the price: the roll must be refused with nothing taken, started or blocked.
    setCoins(899);
    shop->rollWeaponNormalByCoin();
    EXPECT_EQ(coins(), 899);
    EXPECT_FALSE(spinning());
    EXPECT_FALSE(shop->notRaycastShop->activeSelf());
    EXPECT_EQ(knivesOwned().size(), 1u);
    EXPECT_EQ(UIController::instance->noticationText->text, "You not enough 900 coins !");

    // Exactly the price is enough, and it leaves zero.
    setCoins(900);
    shop->rollWeaponNormalByCoin();
    EXPECT_EQ(coins(), 0) << "paid before the spin";
    EXPECT_TRUE(spinning());
    EXPECT_TRUE(shop->notRaycastShop->activeSelf());
    h.stepSeconds(1.0);
    EXPECT_EQ(knivesOwned().size(), 1u) << "stored only when the spin ends";

    finishSpin();
    const auto owned = knivesOwned();
    // Fatal, because owned[1] below must exist. The starter knife stays first and the won one is
    // appended.
    ASSERT_EQ(owned.size(), 2u);
    const std::string won = owned[1];
    EXPECT_NE(won, "Knife_Rare1_0");
    EXPECT_EQ(choose("KnifeChoose"), won);
    EXPECT_EQ(shownChild(knivesInHand()), won);
    // The index in the key list is the cell's position on the first page.
    const int position =
        static_cast<int>(std::find(StaticVar::knifeKeyRare1.begin(), StaticVar::knifeKeyRare1.end(), won) -
                         StaticVar::knifeKeyRare1.begin());
    EXPECT_FALSE(lockShown(0, position));
    EXPECT_TRUE(inUseShown(0, position));
    EXPECT_FALSE(inUseShown(0, 0));
    EXPECT_FALSE(shop->notRaycastShop->activeSelf());
}

TEST_F(Shop, SpinRunsTheHighlightOverTheLockedCellsAndLandsOnTheWonOne) {
    struct Case {
        // An index into `locked`, not a cell position: id 2 in {3, 5, 7} means cell 7.
        int id;
        std::vector<int> locked;
        // The first case starts at index 0 (cell 3), which is not recorded, and the first move
        // lights cell 5. Eleven moves later the index is 11 mod 3 = 2, so the run stops on cell 7,
        // which then blinks three times: 14 entries.
        std::vector<int> highlights;  // the cells lit, in order: the moves, then three blinks
    } cases[] = {
        {2, {3, 5, 7}, {5, 7, 3, 5, 7, 3, 5, 7, 3, 5, 7, 7, 7, 7}},  // 2 + 3·3 = 11 moves
        {0, {4}, {4, 4, 4}},                                         // one left: no moves
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locked.size());
        const std::string won = StaticVar::knifeKeyRare1[c.locked[c.id]];
        const int dotsBefore = soundsNamed("RollingDot");
        Node* page = shop->pageContainer(0);
        // Started directly, past the price and the random pick, so that the winner is known. The
        // handle goes into spinRoutine because spinning() looks there.
        shop->spinRoutine = shop->startRoutine(shop->spinWeapon(c.id, c.locked, won, page));
        // The highlight state seen at the previous check, by cell position.
        std::vector<bool> lit(page->childCount(), false);
        std::vector<int> seen;
        ASSERT_TRUE(h.stepUntil(
            [&] {
                for (int i = 0; i < page->childCount(); ++i) {
                    const bool on = page->child(i)->child(3)->activeSelf();
                    // Only the change from dark to lit is recorded. A cell that stays lit over
                    // several steps counts once, and one that goes dark and lights again counts
                    // again, which is how the blinks show up as repeats.
                    if (on && !lit[i]) seen.push_back(i);
                    lit[i] = on;
                }
                return !spinning();
            },
            10.0));
        EXPECT_EQ(seen, c.highlights);
        // First case: 1 + 11 + 2 = 14 dots. Second case: 1 + 0 + 2 = 3. Both happen to equal the
        // number of highlights.
        EXPECT_EQ(soundsNamed("RollingDot") - dotsBefore, static_cast<int>(c.highlights.size()))
            << "one dot before the moves, one per move, one per short blink";
        EXPECT_EQ(knivesOwned().back(), won);
        EXPECT_EQ(choose("KnifeChoose"), won);
    }
    // One claim sound for each of the two spins. No baseline is needed, since the fixture is new
    // for this test.
    EXPECT_EQ(soundsNamed("RollingClaim"), 2);
}

TEST_F(Shop, WeightedPickSkipsWeightZeroAndOwnedSkinsAndFollowsTheWeights) {
    // Owned skins never reach the locked list; any rarity outside 0..2 reads as the first page.
    shop->unlockKnife("Knife_Rare1_3");
    const auto locked = shop->checkKnifeUnlock(0);
    // Nine knives on the page, less the starter and the one just unlocked.
    EXPECT_EQ(locked.size(), 7u);
    EXPECT_TRUE(std::none_of(locked.begin(), locked.end(), [](auto& l) { return l.second == "Knife_Rare1_3"; }));
    EXPECT_EQ(shop->checkKnifeUnlock(7), locked);
    EXPECT_EQ(shop->checkKnifeUnlock(1).size(), 9u);
    EXPECT_EQ(shop->checkKnifeUnlock(1).front(), (LockedSkin{0, "Knife_Rare2_0"}));

    const std::vector<LockedSkin> withWeightZero{{0, "Knife_Rare1_0"}, {1, "Knife_Rare1_1"}};
    // pickLocked returns an index into the list it is given. Entry 0 has weight zero, so every
    // draw must give 1; if it had an equal chance, 200 draws in a row would practically never miss
    // it.
    for (int i = 0; i < 200; ++i) ASSERT_EQ(shop->pickLocked(0, withWeightZero), 1);

    // Gloves, all locked but the default: weights 50, 50, 25, 10, 5, 5.
    const auto gloves = shop->checkGloveUnlock();
    ASSERT_EQ(gloves.size(), 6u);
    std::map<std::string, int> wins;
    // The weights add up to 145, so 14500 draws give about 100 wins per unit of weight: some 5000
    // for Mario, 1000 for Combat and 500 for Hookey. The ratios below are wide enough to absorb
    // the random spread.
    for (int i = 0; i < 14500; ++i) ++wins[gloves[shop->pickLocked(ShopController::glovePage, gloves)].second];
    // count does not add the key, whereas wins["Default"] would insert it with a zero.
    EXPECT_EQ(wins.count("Default"), 0u);
    // Held as a double so that the ratios below are not cut to whole numbers.
    const double mario = wins["Mario"];
    EXPECT_NEAR(mario / wins["Combat"], 5.0, 1.0);
    EXPECT_NEAR(mario / wins["Hookey"], 10.0, 2.5);
    EXPECT_NEAR(mario / wins["Leather"], 1.0, 0.15);
}

TEST_F(Shop, WinningThePageLastSkinHidesItsRollButtonAndFurtherRollsTakeNothing) {
    struct Case {
        int page;
        const char* roll;
        int cost;
        const char* last;  // the one skin left locked
        const char* member;
    } cases[] = {
        {2, "rollWeaponRare3ByCoin", 2900, "Knife_Rare3_5", "KnifeChoose"},
        {3, "rollGloves_1_ByCoin", 900, "Hookey", "GloveSkinChoose"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.roll);
        const bool gloves = c.page == ShopController::glovePage;
        for (const auto& key : gloves ? StaticVar::gloveKeyRare : StaticVar::knifeKeyRare3) {
            // The default glove is owned from the start. The key in `last` stays locked, so the
            // roll has exactly one skin to give.
            if (key == c.last || (gloves && key == "Default")) continue;
            gloves ? shop->unlockGlove(key) : shop->unlockKnife(key);
        }
        shop->loadSkin();
        ASSERT_TRUE(rollButton(c.page)->activeSelf());
        setCoins(c.cost);
        // callBound finds the method by name, as a button in the scene data does, and returns
        // false for a name it does not know.
        ASSERT_TRUE(shop->callBound(c.roll));
        EXPECT_EQ(coins(), 0);
        finishSpin();
        EXPECT_EQ(choose(c.member), c.last);
        EXPECT_EQ(shownChild(gloves ? glovesInHand() : knivesInHand()), c.last);
        // The cell is looked up by its key because the last locked skin need not be the last cell
        // of the page.
        EXPECT_FALSE(lockShown(c.page, shop->pageContainer(c.page)->find(c.last)->siblingIndex()));
        EXPECT_FALSE(rollButton(c.page)->activeSelf());
        EXPECT_TRUE(rollButton(0)->activeSelf());

        // More than either price, so a refusal here can only come from there being nothing left to
        // win.
        setCoins(5000);
        ASSERT_TRUE(shop->callBound(c.roll));
        EXPECT_EQ(coins(), 5000);
        EXPECT_FALSE(spinning());
    }
}

TEST_F(Shop, PressingAnOwnedCellPutsItsSkinInTheHand) {
    // The panel has to be open, since a button that is not shown refuses a press, as the gloves
    // page shows further down.
    UIController::instance->callBound("openShop");
    ASSERT_TRUE(shop->skinPanel->activeInHierarchy());
    // Unlocking also makes the skin the chosen one, which is why the hand is expected to hold
    // these two before any cell is pressed.
    shop->unlockKnife("Knife_Rare1_3");
    shop->unlockGlove("Mario");
    shop->loadSkin();
    shop->setGloveCurrent();
    GameplayController::instance->setKnifeCurrent();
    ASSERT_EQ(shownChild(glovesInHand()), "Mario");
    ASSERT_EQ(shownChild(knivesInHand()), "Knife_Rare1_3");

    // The result says whether the button took the press, not whether the skin changed: a locked
    // cell takes it and changes nothing.
    auto press = [&](int page, int position) { return cell(page, position)->getComponent<engine::Button>()->press(); };
    // A locked cell, and the cell already in use, change nothing.
    ASSERT_TRUE(press(0, 5));
    ASSERT_TRUE(press(0, 3));
    EXPECT_EQ(choose("KnifeChoose"), "Knife_Rare1_3");

    ASSERT_TRUE(press(0, 0));
    EXPECT_EQ(choose("KnifeChoose"), "Knife_Rare1_0");
    EXPECT_EQ(shownChild(knivesInHand()), "Knife_Rare1_0");
    EXPECT_TRUE(inUseShown(0, 0));
    EXPECT_FALSE(inUseShown(0, 3));

    ASSERT_FALSE(press(3, 0)) << "the gloves page is not shown yet";
    shop->callBound("showPage_3");
    ASSERT_TRUE(press(3, 0));
    EXPECT_EQ(choose("GloveSkinChoose"), "Default");
    EXPECT_EQ(shownChild(glovesInHand()), "Default");
    EXPECT_EQ(choose("KnifeChoose"), "Knife_Rare1_0") << "a glove cell leaves the knife alone";
}

TEST_F(Shop, ACellPressGivesTheButtonFeedbackOnce) {
    UIController::instance->callBound("openShop");
    // Makes another knife the chosen one, so that the tap on cell 0 has something to change.
    shop->unlockKnife("Knife_Rare1_3");
    shop->loadSkin();
    h.stepSeconds(1);
    auto& vibrator = h.world().service<engine::Vibrator>();
    vibrator.clearHistory();
    // Taken after the shop has opened, so sounds from the opening do not count.
    const int before = soundsNamed("Button");
    // A real tap instead of press(), so that feedback given twice on the way from finger to button
    // would show.
    tap(cell(0, 0));
    h.step(2);
    ASSERT_EQ(choose("KnifeChoose"), "Knife_Rare1_0");
    EXPECT_EQ(soundsNamed("Button") - before, 1);
    EXPECT_EQ(vibrator.history().size(), 1u);
}

TEST_F(Shop, AdCoinsArePaidOnlyWhenTheAdReportsTheReward) {
    struct Case {
        const char* operation;
        const char* sound;
        const char* source;
        const char* event;
    } cases[] = {
        {"watchCoinRare1", "Coin", "reward_coin_skinpanel", "CoinSkinReward"},
        {"watchCoinRare2", "Coin", "reward_coin_skinpanel", "CoinSkinReward"},
        {"watchCoinGloves_1", "Coin", "reward_panel_gloves", "RollGloveReward"},
        {"watchCoinInShop", "Receive", "reward_coin_shoppanel", "CoinShopReward"},
    };
    std::vector<std::pair<std::string, std::vector<Parameter>>> tracked;
    // Events arrive here in the order they are sent, and the checks below rely on that order.
    UIController::instance->onTracked = [&](const std::string& n, const std::vector<Parameter>& p) {
        if (n != "claim_first_reward") tracked.emplace_back(n, p);  // the hub's own, once per install
    };
    setCoins(100);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.operation);
        ASSERT_TRUE(shop->callBound(c.operation));
        ASSERT_TRUE(ads->showing());
        // The first of two rounds for each operation: an ad left early must change neither coins
        // nor events.
        ads->closeEarly();
        h.step(5);  // the next ad loads
        EXPECT_EQ(coins(), 100);
        EXPECT_TRUE(tracked.empty());

        const int soundsBefore = soundsNamed(c.sound);
        ASSERT_TRUE(shop->callBound(c.operation));
        ASSERT_TRUE(ads->showing());
        ads->watchToEnd();
        h.step(5);
        // 100 + 250. A balance of 600 would mean that the ad closed early had been paid as well.
        EXPECT_EQ(coins(), 350);
        EXPECT_EQ(soundsNamed(c.sound) - soundsBefore, 1);
        ASSERT_EQ(tracked.size(), 3u);
        EXPECT_EQ(tracked[0].first, "earn_virtual_currency");
        EXPECT_TRUE(std::any_of(tracked[0].second.begin(), tracked[0].second.end(),
                                [&](const Parameter& p) { return p.key == "source" && p.string_value == c.source; }));
        EXPECT_EQ(tracked[1].first, c.event);
        EXPECT_EQ(tracked[2].first, "TotalRewardEvent");
        // Back to the starting state, since the next operation expects 100 coins and no events.
        tracked.clear();
        setCoins(100);
    }
}

TEST_F(Shop, AdRollSpinsOnlyWhenTheAdReportsTheReward) {
    setCoins(100);
    std::vector<std::string> tracked;
    UIController::instance->onTracked = [&](const std::string& n, const std::vector<Parameter>&) {
        if (n != "claim_first_reward") tracked.push_back(n);
    };
    // The first page's ad roll is a control of its button group, pressed as a player does.
    UIController::instance->callBound("openShop");
    h.stepSeconds(1);
    Node* adRoll = shop->buttonGroup(0)->find("RollAd");
    ASSERT_TRUE(adRoll && adRoll->activeInHierarchy());
    // Checks which method the control calls before it is tapped, so a wrong binding fails here and
    // not as a missing ad.
    ASSERT_TRUE(std::any_of(adRoll->getComponent<engine::Button>()->calls.begin(),
                            adRoll->getComponent<engine::Button>()->calls.end(),
                            [](auto& c) { return c.method == "rollWeaponNormalByReward"; }));
    auto pressAdRoll = [&] {
        tap(adRoll);
        h.step(40);  // past the short input block of the press
    };
    pressAdRoll();
    ASSERT_TRUE(ads->showing());
    ads->closeEarly();
    h.step(5);
    EXPECT_FALSE(spinning());
    EXPECT_TRUE(tracked.empty());

    pressAdRoll();
    ASSERT_TRUE(ads->showing());
    ads->watchToEnd();
    // A single step, so that the spin is still running when it is checked.
    h.step(1);
    EXPECT_TRUE(spinning());
    // Compares names and order exactly, so an extra, missing or renamed event fails.
    EXPECT_EQ(tracked, (std::vector<std::string>{"RollKinfeReward", "TotalRewardEvent"}));
    finishSpin();
    EXPECT_EQ(knivesOwned().size(), 2u);
    EXPECT_EQ(coins(), 100) << "an ad roll costs no coins";
}

TEST_F(Shop, EveryShopCallOfThePanelIsKnownAndTheTabsSwitchPages) {
    std::set<std::string> methods;
    // A std::function because the lambda calls itself. It visits every nested object and array and
    // collects the methods of the calls aimed at the shop.
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& j) {
        if (j.is_object()) {
            if (j.value("target", "") == "/ShopController" && j.contains("method")) methods.insert(j["method"]);
            for (auto& [k, v] : j.items()) walk(v);
        } else if (j.is_array()) {
            for (auto& v : j) walk(v);
        }
    };
    std::ifstream in(engine::Assets::contentRoot() / "Prefabs" / "UI" / "SkinPanel.json");
    // With exceptions off, a missing or broken file parses to a discarded value that is neither
    // object nor array. The set then stays empty and the assert below fails.
    walk(nlohmann::json::parse(in, nullptr, false));
    ASSERT_TRUE(methods.count("changeKnife") && methods.count("changeGloves"));
    for (const auto& m : methods)
        if (m != "changeKnife" && m != "changeGloves") {
            // This runs each method for real, rolls and ads included.
            EXPECT_TRUE(shop->callBound(m)) << m;
        }
    // The cells hand themselves to changeKnife / changeGloves instead of a call by name.
    for (int p = 0; p < ShopController::pageCount; ++p)
        for (int i = 0; i < shop->pageContainer(p)->childCount(); ++i)
            for (const auto& call : cell(p, i)->getComponent<engine::Button>()->calls)
                EXPECT_TRUE(call.method != "changeKnife" && call.method != "changeGloves");

    // Picks the page explicitly, because the calls above may have left the shop on another one.
    shop->callBound("showPage_2");
    for (int p = 0; p < ShopController::pageCount; ++p) {
        EXPECT_EQ(shop->pageContainer(p)->activeSelf(), p == 2);
        EXPECT_EQ(shop->buttonGroup(p)->activeSelf(), p == 2);
    }
}

// A tap on a tab shows its page, and the tab of the page shown is marked (only that one).
TEST_F(Shop, TheTabOfThePageShownIsMarked) {
    UIController::instance->callBound("openShop");
    h.stepSeconds(0.5);  // the shop pops in
    Node* tabs = contracts::skinPanel::tabs(shop->skinPanel.get());
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->childCount(), ShopController::pageCount);
    auto marked = [&](int t) { return engine::childAt(tabs->child(t), contracts::skinPanel::kTabShown)->activeSelf(); };
    for (int t = 0; t < ShopController::pageCount; ++t) EXPECT_EQ(marked(t), t == 0) << "a fresh shop shows page 0";
    // One tap to a later page and one back to an earlier one. Neither is page 0, so the starting
    // mark cannot pass for a result.
    for (int page : {3, 1}) {
        SCOPED_TRACE(page);
        tap(tabs->child(page));
        h.stepSeconds(0.6);  // a press holds further taps off for half a second
        for (int t = 0; t < ShopController::pageCount; ++t) {
            EXPECT_EQ(shop->pageContainer(t)->activeSelf(), t == page);
            EXPECT_EQ(marked(t), t == page);
        }
    }
}

}  // namespace

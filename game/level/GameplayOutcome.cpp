// Level controller: the end of a level. Win and its rewards (coin count, gift bar, multiplier
// arrow), the one continue offer after the first loss, the loss itself, the rewards granted
// after a rewarded ad, replay and next level, interstitials and the banner.
//
// A rewarded feature hands its grant to BridgeController::ShowRewardedAd; the grant runs only
// when the ad network reports the reward, so a missing or skipped ad leaves the offering panel
// as it was.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/store/PreferenceStore.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/actors/Enemy.h"
#include "game/actors/MiniBossScript.h"
#include "game/contracts/LevelEndPanels.h"
#include "game/data/JsonRead.h"
#include "game/data/PersistentState.h"
#include "game/data/Preferences.h"
#include "game/data/RealTime.h"
#include "game/data/SaveGame.h"
#include "game/level/GameplayController.h"
#include "game/level/HandControll.h"
#include "game/level/LevelShop.h"
#include "game/services/BridgeController.h"
#include "game/services/CrossPromotionControllerScene.h"
#include "game/services/EvenADS.h"
#include "game/ui/UIController.h"

using engine::Node;
using engine::Ref;
using engine::Routine;
using engine::vec3;
using eventKey = StaticVar::eventKey;
using keySaveGame = StaticVar::keySaveGame;
using keySound = StaticVar::keySound;
using keyMusic = StaticVar::keyMusic;

namespace {

// Signed distances of the arrow from the strip's centre where the zones meet, and the coin
// multiplier of each zone in between.
constexpr std::array<float, 8> kZoneEdges{-3.5f, -2.6f, -1.8f, -0.8f, 0.8f, 1.8f, 2.6f, 3.5f};
constexpr std::array<int, 7> kZoneMultipliers{2, 3, 4, 5, 4, 3, 2};

// An unset key reads as 0, so a fresh store gives an empty gift bar and no keys.
int prefInt(keySaveGame key) { return Preferences::store().getInt(keyName(key), 0); }

// Without a UIController the event is dropped and the caller carries on.
void logEvent(eventKey key) {
    if (UIController* ui = UIController::instance) ui->logEvent(key);
}

void logEvent(const std::string& name, const std::vector<Parameter>& parameters) {
    if (UIController* ui = UIController::instance) ui->logEvent(name, parameters);
}

// The losses counted in "CountFailLevel" ("<level>_<losses>"); 0 when it does not read.
int failsOf(const nlohmann::ordered_json& record) {
    // A missing field reads as empty text and counts 0 without a warning; the warning below is
    // kept for text that is present but malformed.
    const std::string text = jsonread::textOr(record, "CountFailLevel", "");
    const auto sep = text.find('_');
    int fails = 0;
    if (sep != std::string::npos) {
        const char* first = text.data() + sep + 1;
        const char* last = text.data() + text.size();
        // The digits must reach the end of the text. "4_2" gives 2, while "4_2x" stops short of
        // last and so is reported and counted as 0.
        auto [ptr, ec] = std::from_chars(first, last, fails);
        if (ec == std::errc() && ptr == last) return fails;
    }
    if (!text.empty()) engine::log::warn("GameplayController: CountFailLevel '{}' does not read; counting 0", text);
    return 0;
}

// The arrow's easing curve: (time, value) keys, linear between, held flat outside; the plain
// line when no curve was authored.
float evaluateCurve(const std::vector<engine::vec2>& keys, float t) {
    if (keys.empty()) return t;
    if (t <= keys.front().x) return keys.front().y;
    // The keys must be in rising order of x, because the first key at or beyond t closes the
    // segment. With keys (0, 0), (0.5, 0.8) and (1, 1), t = 0.75 lies halfway along the second
    // segment and gives 0.9.
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].x) {
            const float span = keys[i].x - keys[i - 1].x;
            const float f = span > 0.f ? (t - keys[i - 1].x) / span : 1.f;
            return keys[i - 1].y + (keys[i].y - keys[i - 1].y) * f;
        }
    }
    return keys.back().y;
}

// Win panel parts.
Node* winPanel() { return UIController::instance ? UIController::instance->winPanel.get() : nullptr; }
// These lookups start from the panel at each call instead of holding pointers, and pass a null
// panel on when there is no UIController.
Node* giftFill() { return contracts::winPanel::giftFill(winPanel()); }
Node* giftText() { return contracts::winPanel::giftText(winPanel()); }
Node* killText() { return contracts::winPanel::killText(winPanel()); }
Node* coinsText() { return contracts::winPanel::coinsText(winPanel()); }
Node* strip() { return contracts::winPanel::strip::of(winPanel()); }
Node* claimButton() { return contracts::winPanel::claimButton(winPanel()); }
Node* secondButton() { return contracts::winPanel::secondButton(winPanel()); }
Node* claimText() { return contracts::winPanel::claimText(winPanel()); }

// Continue panel parts.
Node* continuePanel() { return UIController::instance ? UIController::instance->continuePanel.get() : nullptr; }
Node* countdownText() { return contracts::continuePanel::countdownText(continuePanel()); }
Node* skipControl() { return contracts::continuePanel::skipControl(continuePanel()); }

// Takes 0 to 100. The fill keeps the fraction while the label is rounded: 41.4 fills 0.414 and
// reads "41%".
void showGiftBar(float percent) {
    setFill(giftFill(), percent / 100.f);
    setText(giftText(), std::to_string(static_cast<int>(std::lround(percent))) + "%");
}

}  // namespace

// ---------------------------------------------------------------- win

void GameplayController::win() {
    // The value 1 marks a won level. The losing paths set 2, and a granted continue returns it to
    // 0.
    isPlaying = 1;
    if (UIController* ui = UIController::instance) {
        ui->offMusic(keyMusic::InGame);
        setActive(ui->winPanel.get(), true);
    }
    UIController::playSound(keySound::Win);
    logEvent(eventKey::WinEvent);

    // Everything this win earns is stored in one transaction, now: a kill during the panel's
    // count-up must not leave the level advanced without its coins and bank. The panel only
    // shows what is already saved.
    const int saved = PersistentState::instance ? PersistentState::instance->level : levelCurrent;
    // The clamp comes before the increment, so the result lies between 1 and maxSavedLevel: a
    // negative saved level becomes 1, and a save already at the maximum stays there.
    const int newLevel = std::min(std::max(saved, 0), SaveGame::maxSavedLevel - 1) + 1;
    // The first level pays a flat 100, later ones 10. With no bonus, level index 3 and five head
    // shots, the streak adds 10 to 15, so coinEnd lands between 20 and 25. The panel, the arrow
    // and plusCointRoutine all work from this figure.
    coinEnd = coinBonus + (levelCurrent == 0 ? 100 : 10) + caculatorCoinWin(levelCurrent, headShotCount);
    const int oldGift = std::clamp(prefInt(keySaveGame::ProcessGift), 0, 100);
    // Five wins fill an empty bar. If the game stopped after a full bar was saved but before
    // setProcessGift emptied it, the cap keeps it at 100, so the next win still reaches the gift.
    const int newGift = std::min(oldGift + 20, 100);
    int fails = 0;
    {
        engine::PreferenceStore::Transaction transaction(Preferences::store());
        auto record = SaveGame::readRecord();
        // The old loss count has to be read here, because the record is reset to "<new level>_0"
        // two lines further on. It is kept outside the braces for the level_fail event.
        fails = failsOf(record);
        record["Level"] = newLevel;
        record["CountFailLevel"] = std::to_string(newLevel) + "_0";
        SaveGame::writeRecord(record);
        if (PersistentState::instance) PersistentState::instance->level = newLevel;
        SaveGame::changeDiamondIfLoaded(coinEnd, "win_level");
        changeBank(engine::Random::Range(100, 120));
        SaveGame::setKeyOrPreference(newGift, keySaveGame::ProcessGift);
        // The key count stops at 3, which is the exact value setProcessGift compares against to
        // open the chess panel.
        if (isShotKey)
            SaveGame::setKeyOrPreference(std::min(3, prefInt(keySaveGame::CountKeyChess) + 1),
                                         keySaveGame::CountKeyChess);
    }

    logEvent("level_complete", {Parameter("level", std::to_string(levelCurrent)),
                                Parameter("timeplayed", std::to_string(countTimePlayLevel))});
    logEvent("level_fail",
             {Parameter("level", std::to_string(levelCurrent)), Parameter("failcount", std::to_string(fails))});
    if (BridgeController* bridge = BridgeController::instance)
        bridge->UserPropertyData("Level_Campaign", std::to_string(newLevel + 1));

    // The store already holds the new gift value, so the old one is passed along; the routine
    // could not otherwise tell where the bar's animation should start.
    startRoutine(setProcessGift(oldGift, newGift));
    if (auto* promotion = CrossPromotionControllerScene::instance) promotion->showVideoCrossPromotion();
    showBanner();
    if (EvenADS* even = EvenADS::instance) even->Even_PlayGameWin({2, 5}, {5, 10});

    // Cleared only after level_complete has logged it.
    countTimePlayLevel = 0;
    stopRoutine(countTimePlayLevelHandle);
}

// Plays the win panel in sequence: figures, arrow, gift bar, then a knife or rating offer, then
// the chess panel, and finally the buttons. The level, coins and gift progress were saved by
// win(), so cutting this short does not lose them.
Routine GameplayController::setProcessGift(int oldGift, int newGift) {
    CountTurnPlayWin += 1;
    setText(killText(), "x" + std::to_string(countEnemyLevelDead));
    setText(coinsText(), "+" + std::to_string(coinEnd));
    co_await engine::endOfFrame();

    // Both buttons stay hidden until the bar and the offers have had their turn; they return one
    // after the other at the end.
    setActive(claimButton(), false);
    setActive(secondButton(), false);
    showGiftBar(static_cast<float>(oldGift));
    co_await engine::waitSeconds(1.0);

    {
        namespace st = contracts::winPanel::strip;
        Node* s = strip();
        // A win right after a skipped one must not leave two arrows fighting over the strip.
        if (moveArrowRoutineHandle) stopRoutine(moveArrowRoutineHandle);
        // The handle is kept because the arrow loops for as long as its nodes exist.
        // earnPlusCoinEnd and nextLevel use it to stop the arrow.
        moveArrowRoutineHandle =
            startRoutine(moveArrowRoutine(st::leftEnd(s), st::rightEnd(s), st::arrow(s), 50,
                                          Ref<engine::Text>(textOf(claimText())), coinEnd, st::zones(s)));
    }
    UIController::playSound(keySound::Coin);

    for (int i = 1; i <= 19; ++i) {
        // Nineteen steps of a twentieth each, then the exact end value after the loop. From 40 to
        // 60 the bar shows 41, 42 and so on up to 59, then 60, with no rounding left over.
        showGiftBar(oldGift + (newGift - oldGift) / 20.f * static_cast<float>(i));
        co_await engine::waitSeconds(0.04);
    }
    showGiftBar(static_cast<float>(newGift));

    if (isShotKey)
        if (UIController* ui = UIController::instance) ui->setKey();

    if (newGift == 100) {
        // A full bar is emptied even when there is no knife left to give.
        SaveGame::setKeyOrPreference(0, keySaveGame::ProcessGift);
        // Drawn with common rarity first, and kept in a member because earnProcessGift needs the
        // same knife once the ad has been watched.
        newWeaponProcessGift = randomGift(false);
        setKnifeAvata(contracts::newWeaponPanel::knifePictures(newWeaponPanel.get()), newWeaponProcessGift.key);
        // A negative rarity means there was no knife to give, so the panel stays closed and the
        // sequence moves on.
        if (newWeaponProcessGift.rarity >= 0) {
            co_await engine::waitSeconds(0.5);
            setActive(contracts::newWeaponPanel::secondButton(newWeaponPanel.get()), false);
            setActive(newWeaponPanel.get(), true);
            co_await engine::waitSeconds(2.0);
            setActive(contracts::newWeaponPanel::secondButton(newWeaponPanel.get()), true);
        }
    } else {
        auto& store = Preferences::store();
        const std::string today = RealTime::instance ? RealTime::instance->dateString : RealTime::today();
        // The rating panel is considered only when the bar is not full, so it does not compete
        // with the knife offer. It also waits for ten wins counted in CountTurnPlayWin, gives way
        // to a due chess panel, and is skipped once IsRateGame exists.
        if (prefInt(keySaveGame::CountKeyChess) != 3 && !store.hasKey(keyName(keySaveGame::IsRateGame)) &&
            CountTurnPlayWin >= 10 && store.getString(keyName(keySaveGame::TimeShowRate)) != today) {
            // The date is stored when the panel is due, not when the player answers, which limits
            // it to one showing per day.
            store.setString(keyName(keySaveGame::TimeShowRate), today);
            if (UIController* ui = UIController::instance) setActive(ui->ratePanel.get(), true);
        }
    }

    // Tested apart from the gift branch, so a third key opens the chess panel whether or not a
    // knife was offered. The promotion video that win() started is hidden along with it.
    if (prefInt(keySaveGame::CountKeyChess) == 3) {
        setSpecialChessPanel();
        if (auto* promotion = CrossPromotionControllerScene::instance) promotion->hideVideoCrossPromotion();
    }

    co_await engine::waitSeconds(0.1);
    setActive(claimButton(), true);
    // The second button follows the claim button 3.5 seconds later.
    co_await engine::waitSeconds(3.5);
    setActive(secondButton(), true);
    co_await engine::waitSeconds(0.5);

    logEvent("level_start", {Parameter("level", std::to_string(levelCurrent)),
                             Parameter("current_gold", std::to_string(prefInt(keySaveGame::Diamond)))});
}

// Sums one random amount per head shot and drops the fraction of the total, not of each hit. A
// count of zero or less pays nothing.
int GameplayController::caculatorCoinWin(int /*level*/, int headshotCount) {
    if (headshotCount <= 0) return 0;
    // Long head-shot streaks pay a little less per hit.
    const float low = headshotCount <= 13 ? 2.f : 1.2f;
    float sum = 0.f;
    for (int i = 0; i < headshotCount; ++i) sum += engine::Random::Range(low, 3.f);
    return static_cast<int>(sum);
}

// Swings the arrow between the two ends, one step per frame, and writes the current prize into
// textCoin. That text is more than display: earnPlusCoinEndRoutine parses the amount to grant from
// it. The loop ends by itself only when the arrow or an end node is gone.
Routine GameplayController::moveArrowRoutine(Ref<Node> posLeft, Ref<Node> posRight, Ref<Node> targetArrow, int step,
                                             Ref<engine::Text> textCoin, int startCoin, Ref<Node> targetFlag) {
    co_await engine::endOfFrame();
    // A step of zero or less is refused because it divides the position below and sets the turning
    // points.
    if (!posLeft || !posRight || !targetArrow || step <= 0) co_return;
    targetArrow->setPosition((posLeft->position() + posRight->position()) / 2.f);
    if (auto* t = textCoin.get()) t->text = "+" + std::to_string(startCoin);

    int countStep = 0, countCircle = 0, current = 0;
    while (true) {
        Node* arrow = targetArrow.get();
        if (!arrow || !posLeft || !posRight) co_return;
        // The ends are read at every step: a resized or turned window moves them, and the arrow
        // must stay on its strip.
        const vec3 left = posLeft->position(), right = posRight->position();
        const vec3 centre = (left + right) / 2.f;
        // An even countCircle counts up and an odd one down. With step 50 the count climbs from 0
        // to 50, falls to -50, then climbs again, so a full sweep takes 100 frames and the speed
        // follows the frame rate.
        countStep += countCircle % 2 == 0 ? 1 : -1;
        // The curve is evaluated on the distance from the centre and the sign is put back
        // afterwards, so one curve serves both halves and the motion is symmetrical.
        const float sign = countStep >= 0 ? 1.f : -1.f;
        const float t = static_cast<float>(std::abs(countStep)) / static_cast<float>(step);
        arrow->setPosition(centre + sign * (right - left) / 2.f * evaluateCurve(animationCurve, t));

        // The zone table is in strip units: its outer edges are the ends of the arrow's travel.
        // UI positions are screen pixels that change with the window, so the arrow's distance
        // from the middle of its travel is scaled into those units. Measuring from the middle
        // of the travel rather than from the strip's own pivot keeps a strip whose arrow runs
        // above its zone row (as ours does) from losing the centre zone.
        const vec3 a = arrow->position();
        const float halfTravel = glm::length(engine::vec2(right.x - left.x, right.y - left.y)) / 2.f;
        // With a half travel of 200 pixels, an arrow 80 pixels right of the centre gives 80 / 200
        // * 3.5 = 1.4, which is zone 4 and pays times 4. Ends that coincide would divide by zero,
        // so they count as the centre.
        float c = halfTravel > 0.f
                      ? glm::length(engine::vec2(a.x - centre.x, a.y - centre.y)) / halfTravel * kZoneEdges.back()
                      : 0.f;
        // A length has no sign, so the side is taken from x. This relies on the strip running
        // horizontally.
        if (a.x < centre.x) c = -c;
        // Zones exclude their upper edge, so a distance of exactly 3.5 matches none of them.
        // current then keeps its value from the step before, which leaves the right end in the
        // last zone.
        for (int i = 0; i < 7; ++i)
            if (kZoneEdges[i] <= c && c < kZoneEdges[i + 1]) {
                current = i;
                break;
            }
        if (Node* zones = targetFlag.get())
            for (int z = 0; z < zones->childCount(); ++z) {
                if (z == current) {
                    // The prize is always startCoin times the zone, not a running total: 60 coins
                    // in a times 3 zone read "+180".
                    if (auto* txt = textCoin.get())
                        txt->text = "+" + std::to_string(startCoin * kZoneMultipliers[current]);
                } else {
                    setActive(contracts::winPanel::strip::zoneGlow(zones->child(z)), false);
                }
            }
        // Tested after the move, so the arrow is drawn at the very end for one frame before it
        // turns.
        if (countStep == -step || countStep == step) countCircle += 1;  // the arrow turns back
        co_await engine::nextFrame();
    }
}

// The arrow has to stop before the routine starts. Otherwise the claim text would keep changing
// through the delay and the ad, and the amount granted would not be the one the player picked.
void GameplayController::earnPlusCoinEnd() {
    if (moveArrowRoutineHandle) stopRoutine(moveArrowRoutineHandle);
    startRoutine(earnPlusCoinEndRoutine());
}

Routine GameplayController::earnPlusCoinEndRoutine() {
    Ref<Node> blocker = UIController::instance ? UIController::instance->notRaycastUnlockDino : Ref<Node>();
    setActive(blocker.get(), true);
    co_await engine::waitSeconds(0.6);
    setActive(blocker.get(), false);
    engine::ActionList reward;
    // The grant may run long after this call, so it holds a Ref and gives up if the controller is
    // gone by then.
    Ref<GameplayController> self = this;
    reward += [self] {
        GameplayController* g = self.get();
        if (!g) return;
        engine::Text* claim = textOf(claimText());
        int amount = 0;
        // The text is a plus sign followed by digits, so at least two characters are needed.
        // "+180" loses its first character and parses to 180; anything left over after the digits
        // cancels the grant with a warning.
        if (claim && claim->text.size() > 1) {
            const std::string digits = claim->text.substr(1);
            auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), amount);
            if (ec != std::errc() || ptr != digits.data() + digits.size()) {
                engine::log::warn("GameplayController: claim text '{}' is not an amount", claim->text);
                return;
            }
        } else {
            engine::log::warn("GameplayController: the claim button has no amount");
            return;
        }
        // Hidden before the count-up starts, so the claim cannot be pressed a second time while
        // the coins are being added.
        setActive(claimButton(), false);
        setActive(secondButton(), false);
        g->startRoutine(g->plusCointRoutine(amount, Ref<engine::Text>(textOf(coinsText()))));
        UIController::logReward(eventKey::PlusCoinReward);
    };
    if (BridgeController* bridge = BridgeController::instance) bridge->ShowRewardedAd(std::move(reward));
}

// Counts the win panel up from coinEnd to the multiplied amount, pays the difference and moves to
// the next level. coinPlus is the full prize, not the extra.
Routine GameplayController::plusCointRoutine(int coinPlus, Ref<engine::Text> coinText) {
    co_await engine::waitSeconds(0.25);
    // The division drops the remainder. From 60 to 185 the step is 12, the loop ends on 168, and
    // the line after it writes the exact 185. The payment is 185 - 60 = 125 and does not depend on
    // the steps.
    const int stepCoins = (coinPlus - coinEnd) / 10;
    for (int i = 0; i < 10; ++i) {
        if (auto* t = coinText.get()) t->text = "+" + std::to_string(coinEnd + i * stepCoins);
        UIController::playSound(keySound::Coin);
        co_await engine::waitFrames(2);
    }
    if (auto* t = coinText.get()) t->text = "+" + std::to_string(coinPlus);
    co_await engine::waitSeconds(0.5);
    UIController::playSound(keySound::Coin);
    // coinEnd itself was paid at the win.
    SaveGame::changeDiamondIfLoaded(coinPlus - coinEnd, "reward_win_level");
    co_await engine::waitSeconds(0.5);
    nextLevel(false);
}

// Walks the rarities in order and draws from the first that still has an unowned knife. Normally a
// higher rarity comes up only when the lower ones are all owned; isOverRare reverses that. With no
// shop or nothing left, a default gift is returned.
KnifeGift GameplayController::randomGift(bool isOverRare) {
    const std::array<int, 3> order = isOverRare ? std::array<int, 3>{2, 1, 0} : std::array<int, 3>{0, 1, 2};
    for (int rarity : order) {
        const auto locked = LevelShop::instance ? LevelShop::instance->checkKnifeUnlock(rarity)
                                                : std::vector<std::pair<int, std::string>>{};
        if (locked.empty()) continue;
        const auto& pick = locked[static_cast<size_t>(engine::Random::Range(0, 1000)) % locked.size()];
        return {rarity, pick.first, pick.second};
    }
    return {};
}

void GameplayController::setKnifeAvata(Node* t_Knife, const std::string& idKnife) {
    if (!t_Knife) return;
    // One child per knife, matched by node name. A key that matches no child hides them all.
    for (int i = 0; i < t_Knife->childCount(); ++i) t_Knife->child(i)->setActive(t_Knife->child(i)->name() == idKnife);
}

void GameplayController::earnProcessGift() {
    engine::ActionList reward;
    Ref<GameplayController> self = this;
    reward += [self] {
        GameplayController* g = self.get();
        if (!g) return;
        // The key is read when the reward arrives, not when the ad is requested, and copied so
        // that the rest of the grant uses one value.
        const std::string key = g->newWeaponProcessGift.key;
        if (key.empty()) {
            engine::log::warn("GameplayController: no knife on offer; nothing to give");
            return;
        }
        setActive(g->newWeaponPanel.get(), false);
        auto record = SaveGame::readRecord();
        auto unlocked = jsonread::texts(record, "KnifeUnlock").value_or(std::vector<std::string>{});
        // No check for duplicates is made here: the key comes from randomGift, which draws from
        // the knives not owned yet.
        unlocked.push_back(key);
        record["KnifeUnlock"] = unlocked;
        record["KnifeChoose"] = key;
        SaveGame::writeRecord(record);
        g->setKnifeCurrent();
        if (LevelShop* shop = LevelShop::instance) shop->loadSkin();
        UIController::logReward(eventKey::NewWeaponReward);
    };
    if (BridgeController* bridge = BridgeController::instance) bridge->ShowRewardedAd(std::move(reward));
}

// ---------------------------------------------------------------- lose and continue

void GameplayController::lose() {
    // The first call in a level's run only makes the offer. isContinue is set before the countdown
    // starts, because that routine ends by calling lose() again and must then reach the real loss
    // below.
    if (!isContinue) {
        isContinue = true;
        setContinueRoutineHandle = startRoutine(setContinueRoutine());
        return;
    }
    setActive(continuePanel(), false);
    // The loss can also arrive while the countdown is still running; left alive, it would call
    // lose() once more.
    if (setContinueRoutineHandle) stopRoutine(setContinueRoutineHandle);
    if (UIController* ui = UIController::instance) ui->offMusic(keyMusic::InGame);
    isPlaying = 2;
    // A chapter jump in progress would go on moving the player after the loss. The handle is
    // cleared as well, so that it no longer reads as running, and the hand returns to its idle
    // loop.
    if (jumpChapterRoutine) {
        stopRoutine(jumpChapterRoutine);
        jumpChapterRoutine = {};
        if (HandControll* hand = HandControll::instance) hand->play("Idle", true, 0.f);
    }
    UIController::playSound(keySound::Lose);
    startRoutine(loseRoutine());
}

Routine GameplayController::loseRoutine() {
    co_await engine::waitSeconds(1.0);
    if (UIController* ui = UIController::instance) {
        setText(contracts::losePanel::levelText(ui->losePanel.get()), std::to_string(levelCurrent + 1));
        setActive(ui->losePanel.get(), true);
    }
    if (auto* promotion = CrossPromotionControllerScene::instance) promotion->showVideoCrossPromotion();
    showBanner();
    logEvent(eventKey::LoseEvent);
    auto record = SaveGame::readRecord();
    const int fails = failsOf(record);
    // The level comes from the saved record and the count goes up by one: level 4 with "4_2"
    // becomes "4_3". win() later reports this count and resets it.
    record["CountFailLevel"] = std::to_string(jsonread::intOr(record, "Level", 0)) + "_" + std::to_string(fails + 1);
    SaveGame::writeRecord(record);
}

// Shows the offer and counts it down: "6" for 1.5 seconds, then 5 to 0 at one second each. With
// the pauses around it, lose() follows about 8.4 seconds after the start unless clickContinue
// stops the routine first.
Routine GameplayController::setContinueRoutine() {
    if (UIController* ui = UIController::instance) ui->offMusic(keyMusic::InGame);
    isPlaying = 2;
    co_await engine::waitSeconds(0.5);

    setActive(skipControl(), false);
    setActive(continuePanel(), true);
    setText(countdownText(), "6");
    co_await engine::waitSeconds(1.5);

    for (int n = 5; n >= 0; --n) {
        setText(countdownText(), std::to_string(n));
        // Skipping is offered only once the player has had a moment to read the offer.
        if (n == 3) setActive(skipControl(), true);
        co_await engine::waitSeconds(1.0);
    }

    co_await engine::waitSeconds(0.2);
    setActive(continuePanel(), false);
    co_await engine::waitSeconds(0.2);
    lose();
}

void GameplayController::setContinue() { setContinueRoutineHandle = startRoutine(setContinueRoutine()); }

void GameplayController::clickContinue() {
    // The countdown must end before the ad opens, or it would run out during the ad and call
    // lose().
    if (setContinueRoutineHandle) stopRoutine(setContinueRoutineHandle);
    // With the countdown stopped, nothing closes the panel by itself. Showing the skip control
    // leaves the player a way on when the ad gives no reward.
    setActive(skipControl(), true);
    engine::ActionList reward;
    Ref<GameplayController> self = this;
    reward += [self] {
        GameplayController* g = self.get();
        if (!g) return;
        setActive(continuePanel(), false);
        if (UIController* ui = UIController::instance) ui->onMusic(keyMusic::InGame);
        // The chapter stays; everything that was coming at the player falls down.
        for (auto& e : g->enemyChapter)
            if (Enemy* enemy = e.get()) {
                enemy->setRagdolled(true);
                enemy->dead();
            }
        for (auto& b : g->miniBossChapter) {
            MiniBossScript* boss = b.get();
            // Bosses already dead are passed over, so they are not killed again or pushed by the
            // impulses below.
            if (!boss || boss->isDead) continue;
            boss->dead();
            Node& n = boss->node();
            auto* body = n.getComponent<engine::Rigidbody>();
            // The impulses need a body, so one is added to a boss that has none.
            if (!body) body = &n.addComponent<engine::Rigidbody>();
            body->addForce(vec3(0.f, -20.f, 0.f), engine::ForceMode::Impulse);
            // The 20 down and 10 up leave a net 10 down. Because the upward part acts two units
            // ahead of the boss's position, it also tips the body over as it falls.
            body->addForceAtPosition(vec3(0.f, 10.f, 0.f), n.position() + 2.f * n.forward(),
                                     engine::ForceMode::Impulse);
            body->addForceAtPosition(vec3(0.f, 0.f, 20.f), n.position(), engine::ForceMode::Impulse);
        }
        // Play resumes from the state 2 set by the countdown, and the chapter is checked last,
        // once everything in it has been brought down.
        g->isPlaying = 0;
        g->checkNonEnemyAlive();
        UIController::logReward(eventKey::ContinueReward);
    };
    if (BridgeController* bridge = BridgeController::instance) bridge->ShowRewardedAd(std::move(reward));
}

// ---------------------------------------------------------------- next level and replay

void GameplayController::replay(bool isShowInter) {
    hideBanner();
    isSuperWeapon = StaticVar::superWeapon::None;
    UIController* ui = UIController::instance;
    // The black background goes up before the map is destroyed, which covers the gap until the
    // delayed init.
    if (ui) setActive(ui->blackBG.get(), true);
    if (Node* map = mapLevelCurrent.get()) world().destroy(map);
    if (ui) setActive(ui->losePanel.get(), false);

    engine::ActionList rebuild;
    Ref<GameplayController> self = this;
    rebuild += [self] {
        GameplayController* g = self.get();
        if (!g) return;
        if (UIController* h = UIController::instance) setActive(h->blackBG.get(), true);
        g->invoke("init", 0.25f);
        if (UIController* h = UIController::instance) h->onMusic(keyMusic::BGCity);
    };
    // Both branches run rebuild before returning, since showInter does not wait for the ad. The
    // play started event below therefore comes after init has been scheduled.
    if (isShowInter)
        showInter(std::move(rebuild));
    else
        rebuild.invoke();
    if (EvenADS* even = EvenADS::instance) even->Even_PlayGame(5, 10, 15);
}

void GameplayController::nextLevel(bool isShowInter) {
    // The arrow would otherwise go on moving on the hidden win panel, as its nodes still exist.
    if (moveArrowRoutineHandle) stopRoutine(moveArrowRoutineHandle);
    hideBanner();
    isSuperWeapon = StaticVar::superWeapon::None;
    UIController* ui = UIController::instance;
    if (ui) setActive(ui->blackBG.get(), true);
    if (Node* map = mapLevelCurrent.get()) world().destroy(map);
    if (ui) setActive(ui->winPanel.get(), false);
    // win() has already advanced the stored level, so it is copied rather than incremented; adding
    // one here would skip a level.
    if (PersistentState::instance) levelCurrent = PersistentState::instance->level;

    engine::ActionList rebuild;
    Ref<GameplayController> self = this;
    rebuild += [self] {
        GameplayController* g = self.get();
        if (!g) return;
        if (UIController* h = UIController::instance) setActive(h->blackBG.get(), true);
        g->invoke("init", 0.25f);
        if (UIController* h = UIController::instance) h->onMusic(keyMusic::BGCity);
        // Runs at once, ahead of init, which is still waiting out its 0.25 seconds, but after
        // levelCurrent has taken its new value.
        g->checkOpenSuperWeapon();
    };
    if (isShowInter)
        showInter(std::move(rebuild));
    else
        rebuild.invoke();
    if (EvenADS* even = EvenADS::instance) even->Even_PlayGame(5, 10, 15);
}

// ---------------------------------------------------------------- interstitials and banner

void GameplayController::showInter() { showInter(engine::ActionList{}); }

// The delayed call is made by name, so the string has to change if the method is renamed.
void GameplayController::showInter(float delayTime) { invoke("showInter", delayTime); }

// Shows a short notice, then the interstitial one second later. The list passed in is not a
// closing callback: it runs before this returns, whether or not an ad is shown.
void GameplayController::showInter(engine::ActionList e) {
    Ref<Node> adsBreak = AdsBreak;
    if ((BridgeController::instance && BridgeController::instance->CheckShowInter()) && adsBreak) {
        // The notice never outstays its welcome, whatever the ad does.
        adsBreak->setActive(true);
        // The tween serves purely as a three second timer; its value is not used. It hides the
        // notice even if the ad never reports that it closed.
        engine::Tween::value(&node(), 0.f, 1.f, 3.f).onComplete([adsBreak] {
            if (Node* n = adsBreak.get(); n && n->activeSelf()) n->setActive(false);
        });
    }
    engine::ActionList close;
    close += [adsBreak] {
        if (Node* n = adsBreak.get(); n && n->activeSelf()) n->setActive(false);
    };
    // An active notice stands for a passed check, so the ad request depends on it.
    if (adsBreak && adsBreak->activeSelf()) {
        engine::Tween::value(&node(), 0.f, 1.f, 1.f).onComplete([close] {
            // When the bridge is gone or refuses the ad, nobody else would run close, so it is
            // invoked here to take the notice down.
            if (!BridgeController::instance || !BridgeController::instance->ShowIntersitialAd(close)) close.invoke();
        });
    } else {
        close.invoke();
    }
    // The rebuild goes on while the interstitial shows.
    e.invoke();
}

// Remembers the balance for showInterSpendCoin to compare with, so it has to be called first.
void GameplayController::setLasCoint() { lastCoin = prefInt(keySaveGame::Diamond); }

void GameplayController::showInterSpendCoin() {
    // An unchanged balance leads to an interstitial. A player whose coins went from 500 to 300
    // since setLasCoint does not get one, and neither does one who gained coins.
    if (prefInt(keySaveGame::Diamond) == lastCoin) showInter();
}

void GameplayController::showBanner() {
    if (BridgeController* bridge = BridgeController::instance) bridge->ShowBannerAd();
}
void GameplayController::hideBanner() {
    if (BridgeController* bridge = BridgeController::instance) bridge->HideBannerAD();
}

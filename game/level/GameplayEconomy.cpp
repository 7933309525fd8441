// Level controller: the small economies of the menu and win screens. Two upgrades bought
// with coins or an ad (knife damage, coin bonus per win), the coin bank that fills with each
// win and pays out after ads, the one-time coin offer for players short of coins, and the
// special chest opened with three keys.
//
// Every rewarded grant goes through BridgeController::ShowRewardedAd, so a missing bridge or a
// skipped ad grants nothing and leaves its panel as it was. Coins only ever move through
// SaveGame::changeDiamond.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/store/PreferenceStore.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/contracts/EconomyPanels.h"
#include "game/data/JsonRead.h"
#include "game/data/Preferences.h"
#include "game/data/RealTime.h"
#include "game/data/SaveGame.h"
#include "game/level/GameplayController.h"
#include "game/services/BridgeController.h"
#include "game/ui/TweenScaleToNoneReset.h"
#include "game/ui/UIController.h"

using engine::Node;
using engine::Ref;
using Json = nlohmann::json;
using eventKey = StaticVar::eventKey;
using keySaveGame = StaticVar::keySaveGame;
using keySound = StaticVar::keySound;

namespace {

// One upgrade step costs this many coins and earns this many points.
constexpr int kUpgradeStep = 250;
// The bank pulses once it holds 5 % of its capacity.
constexpr int kBankPulseFrom = StaticVar::maxBankValue / 20;
// Players holding this much are not short of coins: no one-time offer.
constexpr int kOfferCoinLimit = 200;
constexpr int kOfferCoins = 400;
constexpr int kOfferFirstLevel = 3;
// Declines counted on one day above which the offer rests until the next day.
constexpr int kOfferMaxCount = 2;
constexpr int kChestPicks = 3;
constexpr int kChestPicksAfterAd = 2;

const char* const kHideChestCall = "hideSpecialChessPanel";

bool hasCoins(int amount) {
    if (SaveGame::instance) return SaveGame::instance->checkDiamond(amount);
    return Preferences::store().getInt(keyName(keySaveGame::Diamond), 0) >= amount;
}

std::string prefText(keySaveGame key) { return Preferences::store().getString(keyName(key)); }

void setPrefText(keySaveGame key, const std::string& value) {
    if (SaveGame::instance)
        SaveGame::instance->setKey(value, key);
    else
        Preferences::store().setString(keyName(key), value);
}

// Record members the save store keeps as numbers; another tool may have written 12.0 or 12.5,
// which must not read as 0 and then be written back over the player's progress.
template <class J>
int recordInt(const J& record, const char* key) {
    const auto v = jsonread::number(record, key);
    if (!v || !std::isfinite(*v)) return 0;
    const double clamped =
        std::clamp(*v, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max()));
    return static_cast<int>(clamped);
}

std::string todayText() {
    if (RealTime::instance && !RealTime::instance->dateString.empty()) return RealTime::instance->dateString;
    return RealTime::today();
}

// ---- upgrade tables

// Loads a table once; a missing or broken one is kept as an empty array so it is logged once
// and every card simply shows no upgrade.
void ensureTable(std::shared_ptr<Json>& slot, const char* path) {
    if (slot) return;
    Json table = StaticVar::loadTextData(path);
    if (!table.is_array() || table.empty()) {
        engine::log::error("GameplayController: {} is missing or not a list of rows; no upgrades offered", path);
        table = Json::array();
    }
    slot = std::make_shared<Json>(std::move(table));
}

void ensureTables(GameplayState& g) {
    ensureTable(g.dataLevelKnife, "Data/DataLevelUpgradeKnife");
    ensureTable(g.dataLevelbonusCoin, "Data/DataUpgradeLevelBonusCoin");
}

int rowCount(const Json& table) { return table.is_array() ? static_cast<int>(table.size()) : 0; }

const Json* rowAt(const Json& table, int i) {
    return i >= 0 && i < rowCount(table) ? &table[static_cast<size_t>(i)] : nullptr;
}

int rowInt(const Json* row, const char* key, int fallback) {
    return row ? jsonread::integer(*row, key).value_or(fallback) : fallback;
}

// The highest level the table lets the player reach: its last row's "Level".
int highestLevel(const Json& table) {
    const int rows = rowCount(table);
    return rows == 0 ? 0 : rowInt(rowAt(table, rows - 1), "Level", rows - 1);
}

// The row that gives the values of `level`; a level the table does not hold (a save from
// a longer table, or a broken one) takes the nearest row.
const Json* valuesRow(const Json& table, int level, const char* name) {
    const int rows = rowCount(table);
    if (rows == 0) return nullptr;
    if (level < 0 || level >= rows) {
        engine::log::warn("GameplayController: {} level {} is not in its table ({} rows); using the nearest row", name,
                          level, rows);
        level = std::clamp(level, 0, rows - 1);
    }
    return rowAt(table, level);
}

// Which upgrade a card is.
struct UpgradeKind {
    int card;              // child of upgradePos
    const char* levelKey;  // save-record members
    const char* pointsKey;
    const char* source;  // coin source of a bought step
};
constexpr UpgradeKind kKnife{0, "KnifeLevel", "KnifeLevelEXP", "upgrade_knife"};
constexpr UpgradeKind kCoinBonus{1, "CoinBonusLevel", "CoinBonusEXP", "upgrade_bonus_coin"};

const Json& tableOf(const GameplayController& g, const UpgradeKind& kind) {
    static const Json empty = Json::array();
    const auto& slot = kind.card == 0 ? g.state().dataLevelKnife : g.state().dataLevelbonusCoin;
    return slot ? *slot : empty;
}

void drawCard(Node* card, const Json& table, int level, int points) {
    if (!card) return;
    const int rows = rowCount(table);
    namespace uc = contracts::upgradeCard;
    setText(uc::levelText(card), std::to_string(level + 1));
    float fill = 1.f;
    if (level >= 0 && level < rows - 1) {
        const int from = rowInt(rowAt(table, level), "EXP", 0);
        const int span = rowInt(rowAt(table, level + 1), "Price", 0);
        fill = span > 0 ? static_cast<float>(points - from) / static_cast<float>(span) : 1.f;
    }
    setFill(uc::levelFill(card), std::clamp(fill, 0.f, 1.f));

    if (rows > 0 && level < highestLevel(table)) {
        setActive(childAt(card, uc::kMax), false);
        setText(uc::priceText(card), std::to_string(kUpgradeStep));
        const bool canPay = hasCoins(kUpgradeStep);
        setActive(childAt(card, uc::kCoinButton), canPay);
        setActive(childAt(card, uc::kNoCoinButton), !canPay);
        setActive(childAt(card, uc::kAdButton), true);
    } else {
        for (int i : {uc::kCoinButton, uc::kNoCoinButton, uc::kAdButton}) setActive(childAt(card, i), false);
        setActive(childAt(card, uc::kMax), true);
    }
}

// One step of an upgrade, already paid for.
void applyUpgradeStep(GameplayController& g, const UpgradeKind& kind) {
    UIController::playSound(keySound::Receive);
    Node* pool = childAt(g.upgradePos.get(), kind.card);
    if (Node* at = contracts::upgradeCard::effectPoint(pool)) g.setEffect(pool, "EffectUpgrade", at->position());

    const Json& table = tableOf(g, kind);
    auto record = SaveGame::readRecord();
    const int level = recordInt(record, kind.levelKey);
    const int points = recordInt(record, kind.pointsKey) + kUpgradeStep;
    record[kind.pointsKey] = points;
    // A row the table lacks is a level that cannot be reached.
    const Json* afterNext = rowAt(table, level + 2);
    const Json* next = rowAt(table, level + 1);
    if (afterNext && points >= rowInt(afterNext, "EXP", std::numeric_limits<int>::max()))
        record[kind.levelKey] = level + 2;
    else if (next && points >= rowInt(next, "EXP", std::numeric_limits<int>::max()))
        record[kind.levelKey] = level + 1;
    SaveGame::writeRecord(record);
    g.setUIUpgrade();
}

// The tables are loaded (ensureTables) before.
void requestUpgrade(GameplayController& g, const UpgradeKind& kind, bool isFree) {
    const Json& table = tableOf(g, kind);
    const int level = recordInt(SaveGame::readRecord(), kind.levelKey);
    // The card hides its buttons at the top level; a call that still arrives must not take
    // coins or an ad for a step the table cannot hold.
    if (rowCount(table) == 0 || level >= highestLevel(table)) {
        engine::log::debug("GameplayController: {} is at its highest level; no upgrade", kind.levelKey);
        return;
    }
    if (isFree) {
        engine::ActionList reward;
        Ref<GameplayController> self = &g;
        reward += [self, kind] {
            if (GameplayController* c = self.get()) {
                applyUpgradeStep(*c, kind);
                UIController::logReward(eventKey::UpgradeTalentMenuReward);
            }
        };
        if (BridgeController* bridge = BridgeController::instance) bridge->ShowRewardedAd(std::move(reward));
        return;
    }
    if (SaveGame::changeDiamondIfLoaded(-kUpgradeStep, kind.source)) applyUpgradeStep(g, kind);
}

// ---- bank

int bankValue() {
    const int b = recordInt(SaveGame::readRecord(), "BankProcess");
    if (b < 0 || b > StaticVar::maxBankValue) {
        engine::log::warn("GameplayController: BankProcess {} is outside 0..{}; reading it clamped", b,
                          StaticVar::maxBankValue);
        return std::clamp(b, 0, StaticVar::maxBankValue);
    }
    return b;
}

void writeBank(int value) {
    auto record = SaveGame::readRecord();
    record["BankProcess"] = value;
    SaveGame::writeRecord(record);
}

Node* payoutGroups(GameplayController& g) { return contracts::bankEarnPanel::payoutGroups(g.bankEarnPanel.get()); }

// The bank's share of its capacity in whole percent, truncated: 549 coins are 10 %.
int bankPercent(int b) { return static_cast<int>(static_cast<long long>(b) * 100 / StaticVar::maxBankValue); }

int payoutGroupFor(int percent) {
    if (percent <= 10) return 0;
    if (percent <= 30) return 1;
    if (percent <= 50) return 2;
    return 3;
}

// ---- one-time offer: "<count>-<date>"

struct OfferRecord {
    int count = 0;
    std::string date;
};

// None when the text is not "<count>-<date>".
std::optional<OfferRecord> parseOffer(const std::string& text) {
    const auto dash = text.find('-');
    if (dash == std::string::npos) return std::nullopt;
    OfferRecord out;
    const char* first = text.data();
    const char* last = text.data() + dash;
    auto [ptr, ec] = std::from_chars(first, last, out.count);
    if (ec != std::errc() || ptr != last) return std::nullopt;
    out.date = text.substr(dash + 1);
    return out;
}

std::optional<OfferRecord> readOffer() {
    const std::string text = prefText(keySaveGame::OneTimeOfferDate);
    if (text.empty()) return std::nullopt;
    auto offer = parseOffer(text);
    if (!offer)
        engine::log::warn("GameplayController: OneTimeOfferDate '{}' does not read; counting it as unused", text);
    return offer;
}

// ---- special chest

Node* chestWatchButton(GameplayController& g) {
    return contracts::specialChestPanel::watchButton(g.specialChessPanel.get());
}
Node* chestCloseButton(GameplayController& g) {
    return contracts::specialChestPanel::closeButton(g.specialChessPanel.get());
}

}  // namespace

// ---------------------------------------------------------------- upgrades

void GameplayController::setUIUpgrade() {
    ensureTables(*this);
    const auto record = SaveGame::readRecord();
    levelKnife = recordInt(record, "KnifeLevel");
    levelBonusCoin = recordInt(record, "CoinBonusLevel");
    if (const Json* row = valuesRow(*dataLevelKnife, levelKnife, "KnifeLevel")) {
        damageKnife = rowInt(row, "Damage", damageKnife);
        damageHeadShotKnife = rowInt(row, "Head_Damage", damageHeadShotKnife);
    }
    if (const Json* row = valuesRow(*dataLevelbonusCoin, levelBonusCoin, "CoinBonusLevel"))
        coinBonus = rowInt(row, "Bonus_Coin", coinBonus);

    using contracts::upgradeCard::card;
    drawCard(card(childAt(upgradePos.get(), kKnife.card)), *dataLevelKnife, levelKnife,
             recordInt(record, "KnifeLevelEXP"));
    drawCard(card(childAt(upgradePos.get(), kCoinBonus.card)), *dataLevelbonusCoin, levelBonusCoin,
             recordInt(record, "CoinBonusEXP"));
}

void GameplayController::upgradeLevelKnifeDamage(bool isFree) {
    ensureTables(*this);
    requestUpgrade(*this, kKnife, isFree);
}

void GameplayController::upgradeLevelCoinBonus(bool isFree) {
    ensureTables(*this);
    requestUpgrade(*this, kCoinBonus, isFree);
}

// ---------------------------------------------------------------- bank

void GameplayController::setUIBank() {
    const int b = bankValue();
    Node* widget = contracts::bankWidget::button(bankPos.get());
    setText(contracts::bankWidget::text(widget), std::to_string(b) + "/" + std::to_string(StaticVar::maxBankValue));
    setFill(contracts::bankWidget::fill(widget), static_cast<float>(b) / static_cast<float>(StaticVar::maxBankValue));
    if (!widget) return;
    auto* pulse = widget->getComponent<TweenScaleToNoneReset>();
    if (!pulse) return;
    if (b < kBankPulseFrom) {
        if (pulse->enabled()) {
            pulse->setEnabled(false);
            engine::Tween::cancel(*widget, false);
        }
    } else if (!pulse->enabled()) {
        pulse->setEnabled(true);
    }
}

void GameplayController::changeBank(int value) {
    const long long sum = static_cast<long long>(bankValue()) + value;
    writeBank(static_cast<int>(std::clamp<long long>(sum, 0, StaticVar::maxBankValue)));
    setUIBank();
}

void GameplayController::openEarnBank() {
    const int b = bankValue();
    if (b <= 0) return;
    setText(contracts::bankEarnPanel::amountText(bankEarnPanel.get()), "+" + std::to_string(b));
    Node* groups = payoutGroups(*this);
    if (groups)
        for (int i = 0; i < groups->childCount(); ++i) groups->child(i)->setActive(false);
    const int shown = payoutGroupFor(bankPercent(b));
    Node* group = childAt(groups, shown);
    setActive(group, true);
    if (shown == contracts::bankEarnPanel::kTwoAdsGroup) setActive(contracts::bankEarnPanel::secondAd(group), true);
    setActive(bankEarnPanel.get(), true);
    showBanner();
}

void GameplayController::earnBank10Percent() {
    engine::ActionList reward;
    Ref<GameplayController> self = this;
    reward += [self] {
        if (GameplayController* g = self.get()) {
            g->doneEarnBank();
            UIController::logReward(eventKey::BankEarnReward);
        }
    };
    if (BridgeController* bridge = BridgeController::instance) bridge->ShowRewardedAd(std::move(reward));
}

void GameplayController::earnBank30Percent(int i) {
    if (i != 0 && i != 1) {
        engine::log::warn("GameplayController: earnBank30Percent({}) has no such advertisement", i);
        return;
    }
    engine::ActionList reward;
    Ref<GameplayController> self = this;
    reward += [self, i] {
        GameplayController* g = self.get();
        if (!g) return;
        if (i == 0) {
            // The first of the two ads only uncovers the second.
            UIController::playSound(keySound::Receive);
            setActive(
                contracts::bankEarnPanel::firstAd(childAt(payoutGroups(*g), contracts::bankEarnPanel::kTwoAdsGroup)),
                false);
        } else {
            g->doneEarnBank();
        }
        UIController::logReward(eventKey::BankEarnReward);
    };
    if (BridgeController* bridge = BridgeController::instance) bridge->ShowRewardedAd(std::move(reward));
}

void GameplayController::earnBank50Percent() { doneEarnBank(); }

void GameplayController::earnBank100Percent() { doneEarnBank(); }

void GameplayController::doneEarnBank() {
    UIController::playSound(keySound::Receive);
    const int paid = bankValue();
    writeBank(0);
    setUIBank();
    if (paid > 0) SaveGame::changeDiamondIfLoaded(paid, "earn_bank");
    setActive(bankEarnPanel.get(), false);
    hideBanner();
}

// ---------------------------------------------------------------- one-time offer

void GameplayController::openOneTimeOfferPanel() {
    if (hasCoins(kOfferCoinLimit) || levelCurrent < kOfferFirstLevel) return;
    if (const auto offer = readOffer(); offer && offer->date == todayText() && offer->count > kOfferMaxCount) return;
    setActive(oneTimePanel.get(), true);
}

void GameplayController::earnOneTimeOffer() {
    engine::ActionList reward;
    Ref<GameplayController> self = this;
    reward += [self] {
        GameplayController* g = self.get();
        if (!g) return;
        UIController::playSound(keySound::Receive);
        SaveGame::changeDiamondIfLoaded(kOfferCoins, "reward_one_time_offer");
        // Taken once: the count is past the limit for the rest of the day.
        setPrefText(keySaveGame::OneTimeOfferDate, std::to_string(kOfferMaxCount + 1) + "-" + todayText());
        setActive(g->oneTimePanel.get(), false);
        UIController::logReward(eventKey::OneTimeOfferReward);
    };
    if (BridgeController* bridge = BridgeController::instance) bridge->ShowRewardedAd(std::move(reward));
}

void GameplayController::noOneTimeOffer() {
    const std::string today = todayText();
    const auto offer = readOffer();
    const int count = offer && offer->date == today ? offer->count + 1 : 0;
    setPrefText(keySaveGame::OneTimeOfferDate, std::to_string(count) + "-" + today);
    setActive(oneTimePanel.get(), false);
}

// ---------------------------------------------------------------- special chest

void GameplayController::setSpecialChessPanel() {
    isWatchChess = false;
    countTimeOpenChess = kChestPicks;
    chessOpened.clear();
    setActive(chestWatchButton(*this), false);
    setActive(chestCloseButton(*this), false);
    namespace sc = contracts::specialChestPanel;
    if (Node* chests = sc::chests(specialChessPanel.get()))
        for (int i = 0; i < chests->childCount(); ++i) {
            Node* chest = chests->child(i);
            setActive(sc::closed(chest), true);
            setActive(sc::open(chest), false);
            setActive(sc::coinLabel(chest), true);
        }
    // The knife is the panel's lure only; the chest never grants it.
    specialRewardId = randomGift(false);
    setKnifeAvata(sc::prizePictures(specialChessPanel.get()), specialRewardId.key);
    setActive(specialChessPanel.get(), true);
    SaveGame::setKeyOrPreference(0, keySaveGame::CountKeyChess);
    if (UIController* ui = UIController::instance) ui->setKey();
}

void GameplayController::earnSpecialChess(Node* chest) {
    if (!chest) return;
    const int i = chest->siblingIndex();
    if (countTimeOpenChess <= 0 || std::find(chessOpened.begin(), chessOpened.end(), i) != chessOpened.end()) return;
    if (UIController* ui = UIController::instance) ui->buttonMusic();
    chessOpened.push_back(i);
    countTimeOpenChess -= 1;
    const int coins = engine::Random::Range(0, 100000) % 150 + 50;
    setText(contracts::specialChestPanel::amountText(chest), std::to_string(coins));
    setActive(contracts::specialChestPanel::closed(chest), false);
    setActive(contracts::specialChestPanel::open(chest), true);
    SaveGame::changeDiamondIfLoaded(coins, "earn_special_chess");
    UIController::playSound(keySound::Coin);
    if (countTimeOpenChess > 0) return;
    if (isWatchChess) {
        bindInvoke(kHideChestCall, [this] { setActive(specialChessPanel.get(), false); });
        invoke(kHideChestCall, 1.f);
    } else {
        setActive(chestWatchButton(*this), true);
        setActive(chestCloseButton(*this), true);
    }
}

void GameplayController::watchKeySpecialChess() {
    engine::ActionList reward;
    Ref<GameplayController> self = this;
    reward += [self] {
        GameplayController* g = self.get();
        if (!g) return;
        g->isWatchChess = true;
        g->countTimeOpenChess = kChestPicksAfterAd;
        setActive(chestWatchButton(*g), false);
        setActive(chestCloseButton(*g), false);
        UIController::playSound(keySound::Receive);
        UIController::logReward(eventKey::SpecialChessReward);
    };
    if (BridgeController* bridge = BridgeController::instance) bridge->ShowRewardedAd(std::move(reward));
}

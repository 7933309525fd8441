/*
 * Keeps the player's progress in the preference store: plain values such as the coin balance under
 * their own keys, and two JSON records, progress and face slots, as text. The first SaveGame to
 * awake becomes the instance and runs defaultKey, which fills what is missing and repairs what is
 * unusable within one transaction. Repairs first put the old text aside under a .corrupt key.
 * Later changes go through setKey, which flushes each write. reset and a tutorial left half done
 * wipe the store and run defaultKey again.
 */
#include "game/data/SaveGame.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/DataFolder.h"
#include "engine/render/Texture.h"
#include "engine/store/PreferenceStore.h"
#include "engine/ui/Sprite.h"
#include "game/data/DataHooks.h"
#include "game/data/JsonRead.h"
#include "game/data/Preferences.h"

namespace {

using nlohmann::ordered_json;
using keySaveGame = StaticVar::keySaveGame;

engine::PreferenceStore& store() { return Preferences::store(); }

std::string keyText(keySaveGame key) { return std::string(keyName(key)); }

// Keeps the unreadable text of `key` beside it before anything is rewritten, so a record broken
// by a bad build or a disk fault can still be recovered by hand.
void backUpBrokenText(std::string_view key, const std::string& text) {
    // The names run from key.corrupt through key.corrupt-2 to key.corrupt-99. There is no flush
    // here; the setKey that follows each repair does it.
    std::string base = std::string(key) + ".corrupt";
    for (int n = 1; n < 100; ++n) {
        std::string name = n == 1 ? base : base + "-" + std::to_string(n);
        if (!store().hasKey(name)) {
            store().setString(name, text);
            engine::log::warn("SaveGame: the old text of {} is kept under \"{}\"", key, name);
            return;
        }
        // The same damage met again does not use up another of the 99 names.
        if (store().getString(name) == text) return;  // already kept
    }
    engine::log::error("SaveGame: too many broken copies of {}; not keeping another", key);
}

// The stored record as an object. Empty text starts a new record; a text that is not a JSON
// object is kept aside and replaced by an empty record.
ordered_json readObject(std::string_view key, bool& brokenKept) {
    std::string text = store().getString(key);
    if (text.empty()) return ordered_json::object();
    // parse sets the reason only when it fails, so this text remains for valid JSON of another
    // kind, such as an array.
    std::string why = "it is not a JSON object";
    ordered_json tree = jsonread::parse<ordered_json>(text, &why);
    if (!tree.is_discarded() && tree.is_object()) return tree;
    engine::log::error("SaveGame: the record under {} cannot be read ({}); starting it again from defaults", key, why);
    backUpBrokenText(key, text);
    // Tells the caller that this text is already kept, so its own repairs do not back it up a
    // second time.
    brokenKept = true;
    return ordered_json::object();
}

// The EXP of row `row` of an upgrade table, 0 (logged) when the table or the row is unusable.
int tableExp(std::string_view table, int row) {
    // Rows count from zero: a table of ten rows answers for 0 to 9, and row 10 falls to the logged
    // 0.
    auto tree = StaticVar::loadTextData(table);
    if (!tree.is_array() || row < 0 || row >= static_cast<int>(tree.size())) {
        engine::log::error("SaveGame: \"{}\" has no row {}; using 0 experience", table, row);
        return 0;
    }
    auto exp = jsonread::integer(tree[static_cast<size_t>(row)], "EXP");
    if (!exp) {
        engine::log::error("SaveGame: row {} of \"{}\" has no integer EXP; using 0 experience", row, table);
        return 0;
    }
    return *exp;
}

// The type a record member must have. The two number kinds can be repaired by conversion and
// clamping; the two text kinds are either accepted whole or replaced by a default.
enum class Kind { Integer, Number, Text, Texts };

// A number that a damaged or hand-edited record still means: a JSON number, or a text that is
// wholly a finite number ("250"). None when nothing can be recovered.
std::optional<double> recoverNumber(const ordered_json& v) {
    if (v.is_number()) return v.get<double>();
    if (!v.is_string()) return std::nullopt;
    const std::string& t = v.get_ref<const std::string&>();
    // strtod skips leading white space by itself, so " 250" has to be refused here.
    if (t.empty() || std::isspace(static_cast<unsigned char>(t.front()))) return std::nullopt;
    char* end = nullptr;
    const double d = std::strtod(t.c_str(), &end);
    // The parse must use up the whole text, which refuses "250x" and "250 "; a number too large
    // for a double comes back infinite and is refused too.
    if (end != t.c_str() + t.size() || !std::isfinite(d)) return std::nullopt;
    return d;
}

// `d` brought into [lo, hi] (NaN and infinities never reach here), whole when `whole`.
double clampNumber(double d, double lo, double hi, bool whole) {
    // Truncation goes toward zero and comes before the clamp: in 0..3, 2.9 becomes 2 and 7.9
    // becomes 7 and then 3.
    if (whole) d = std::trunc(d);
    return std::clamp(d, lo, hi);
}

// Accepts one to nine digits, an underscore and one to nine digits, such as "12_3". Nine digits
// end at 999999999, so each half fits an int. A second underscore fails the digit test.
bool isCountFailText(const std::string& t) {
    const auto bar = t.find('_');
    if (bar == std::string::npos || bar == 0 || bar + 1 == t.size() || bar > 9 || t.size() - bar - 1 > 9) return false;
    for (size_t i = 0; i < t.size(); ++i)
        if (i != bar && !std::isdigit(static_cast<unsigned char>(t[i]))) return false;
    return true;
}

// Uses the same checked reads as the rest of the game, so absent and null members count as not
// having the kind, while 7.0 passes as an Integer.
bool hasKind(const ordered_json& record, const char* name, Kind kind) {
    switch (kind) {
        case Kind::Integer:
            return jsonread::integer(record, name).has_value();
        case Kind::Number:
            return jsonread::number(record, name).has_value();
        case Kind::Text:
            return jsonread::text(record, name).has_value();
        case Kind::Texts:
            return jsonread::texts(record, name).has_value();
    }
    return false;
}

std::string faceFileName(int slot, const char* which) {
    return "Slot_" + std::to_string(slot) + "_Texture" + which + ".png";
}

// Saturates instead of wrapping: a balance of 2147483647 plus 10 stays at 2147483647.
int clampToInt(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

}  // namespace

void SaveGame::fields(engine::Fields& f) { f("defaultFaceSptite", defaultFaceSptite); }

void SaveGame::awake() {
    if (instance) {
        world().destroy(&node());
        return;
    }
    instance = this;
    // Only the first instance gets here, so a duplicate neither repairs nor rewrites the stored
    // keys.
    defaultKey();
}

void SaveGame::start() {
    // Said once a run, when the game is on screen: losing progress without a word is worse.
    const auto& s = store();
    // The reason for not saving comes first; the damage notice is used only when there is none.
    std::string notice = s.unsavedReason();
    if (notice.empty() && s.recoveredFromCorruption())
        notice = "saved progress was damaged: what could be read was kept";
    if (notice.empty()) return;
    engine::log::error("SaveGame: {}", notice);
    if (DataHooks* hooks = DataHooks::instance) hooks->showNotice(notice);
}

// Needs no instance. A missing or wrongly typed Level gives 0, and one outside the range is
// clamped, so the result always lies in 0..maxSavedLevel. A level stored as the text "7" also
// reads as 0 until defaultKey has repaired the record.
int SaveGame::savedLevel() { return std::clamp(jsonread::intOr(readRecord(), "Level", 0), 0, maxSavedLevel); }

void SaveGame::onDestroy() {
    if (instance == this) instance = nullptr;
}

// ---- the store

std::optional<std::string> SaveGame::getKey(keySaveGame key) const { return getKey(keyName(key)); }
std::optional<std::string> SaveGame::getKey(std::string_view key) const {
    // The separate test lets callers tell an absent key from one that holds empty text, as
    // TimeShowRate does by default.
    if (!store().hasKey(key)) return std::nullopt;
    return store().getString(key);
}
int SaveGame::getKey(keySaveGame key, int i) const { return getKey(keyName(key), i); }
int SaveGame::getKey(std::string_view key, int) const { return store().getInt(key, 0); }

bool SaveGame::setKey(std::string_view str, keySaveGame key) { return setKey(str, keyName(key)); }
bool SaveGame::setKey(std::string_view str, std::string_view key) {
    store().setString(key, str);
    store().flush();
    return true;
}
bool SaveGame::setKey(int i, keySaveGame key) { return setKey(i, keyName(key)); }

// For callers that may run in a scene without a SaveGame. The value reaches the same store under
// the same key either way, but only the instance path flushes at once.
void SaveGame::setKeyOrPreference(int i, keySaveGame key) {
    if (instance)
        instance->setKey(i, key);
    else
        Preferences::store().setInt(keyName(key), i);
}
bool SaveGame::setKey(int i, std::string_view key) {
    store().setInt(key, i);
    store().flush();
    return true;
}

bool SaveGame::checkKey(keySaveGame key) const { return checkKey(keyName(key)); }
bool SaveGame::checkKey(std::string_view key) const { return store().hasKey(key); }

void SaveGame::deleteKey(keySaveGame key) { deleteKey(keyName(key)); }
void SaveGame::deleteKey(std::string_view key) {
    store().deleteKey(key);
    store().flush();
}

void SaveGame::save() { store().flush(); }

// Reads without repairing: broken text is logged and left in the store, and the caller gets an
// empty object. Backing up and rebuilding belong to defaultKey.
ordered_json SaveGame::readRecord(keySaveGame key) {
    std::string text = store().getString(keyName(key));
    if (text.empty()) return ordered_json::object();
    std::string why = "it is not a JSON object";
    ordered_json tree = jsonread::parse<ordered_json>(text, &why);
    if (tree.is_discarded() || !tree.is_object()) {
        engine::log::error("SaveGame: the record under {} cannot be read ({})", keyName(key), why);
        return ordered_json::object();
    }
    return tree;
}

// Replaces the whole stored text, so a caller that changes one member must start from the result
// of readRecord or the other members are lost.
void SaveGame::writeRecord(const ordered_json& record, keySaveGame key) {
    store().setString(keyName(key), record.dump());
    store().flush();
}

// ---- coins

bool SaveGame::checkDiamond(int i) const { return int64_t(getKey(keySaveGame::Diamond, 0)) >= std::llabs(int64_t(i)); }

// Returns false when no SaveGame is loaded as well as when the balance is too low; only the second
// case can show a notice.
bool SaveGame::changeDiamondIfLoaded(int i, std::string_view source) {
    return instance && instance->changeDiamond(i, source);
}

// Positive amounts are earned and negative ones spent. A spend is all or nothing: with 30 coins,
// -50 shows the notice, changes nothing and returns false.
bool SaveGame::changeDiamond(int i, std::string_view source) {
    // Widened before taking the absolute value, because that of INT_MIN, 2147483648, does not fit
    // an int.
    const int64_t amount = std::llabs(int64_t(i));
    if (i < 0 && int64_t(getKey(keySaveGame::Diamond, 0)) < amount) {
        if (DataHooks* hooks = DataHooks::instance)
            hooks->showNotice("You not enough " + std::to_string(amount) + " coins!");
        return false;
    }
    // The balance is written before the hooks run, so a display that reads it while refreshing
    // gets the new value.
    setKey(clampToInt(int64_t(getKey(keySaveGame::Diamond, 0)) + i), keySaveGame::Diamond);
    DataHooks* hooks = DataHooks::instance;
    if (hooks) {
        hooks->refreshDiamond();
        hooks->refreshUpgrades();
    }

    // Without a source the balance still changes, but no analytics event is sent.
    if (source.empty()) return true;
    if (hooks) {
        std::string from(source);
        // Both events carry a positive value; the event name tells spending from earning. The
        // spent amount is clamped because it may be one more than INT_MAX.
        if (i < 0)
            hooks->logEvent("spend_virtual_currency",
                            {Parameter("virtual_currency_name", "coin"), Parameter("value", clampToInt(amount)),
                             Parameter("item_name", from)});
        else
            hooks->logEvent("earn_virtual_currency", {Parameter("virtual_currency_name", "coin"), Parameter("value", i),
                                                      Parameter("source", from)});
    }
    return true;
}

// ---- tutorial

bool SaveGame::checkDoneTutorial() const { return checkKey(keySaveGame::IsDoneTurtorial); }

// True only when every flag from step 0 to maxTutorialStep is set to something other than "0". A
// tutorial begun but not finished wipes the store, so calling this is more than a query.
bool SaveGame::checkTutorial() {
    std::string text = getKey(keySaveGame::Turtorial).value_or("");
    std::vector<std::string> flags;
    // Splits at the commas, so "1,0,1" gives three flags. The piece is added before the end test,
    // so even an empty text gives one flag and flags[0] exists.
    for (size_t start = 0;;) {
        size_t comma = text.find(',', start);
        flags.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    auto trimmed = [](std::string s) {
        auto notSpace = [](unsigned char c) { return !std::isspace(c); };
        s.erase(s.begin(), std::find_if(s.begin(), s.end(), notSpace));
        s.erase(std::find_if(s.rbegin(), s.rend(), notSpace).base(), s.end());
        return s;
    };
    // A first flag of "0" means the tutorial was not begun; there is nothing to undo, so the store
    // is left alone.
    if (trimmed(flags[0]) == "0") return false;
    // The loop below reads indexes 0 to maxTutorialStep, so it needs maxTutorialStep + 1 flags.
    if (static_cast<int>(flags.size()) <= StaticVar::maxTutorialStep) {
        // A flag text this short was not written by the tutorial; wiping the store over it would
        // throw away real progress, so leave everything as it is.
        engine::log::warn("SaveGame: the tutorial flags hold only {} steps; not checking them", flags.size());
        return false;
    }
    for (int step = 0; step <= StaticVar::maxTutorialStep; ++step) {
        if (trimmed(flags[step]) == "0") {
            engine::log::debug("SaveGame: tutorial step {} was left undone; starting over as a fresh install", step);
            // This removes coins, progress and settings along with the flags; defaultKey then puts
            // the starting values back, so the rest of the run finds a complete store.
            store().deleteAll();
            store().flush();
            defaultKey();
            return false;
        }
    }
    return true;
}

// ---- defaults

void SaveGame::defaultKey() {
    // One commit for the lot: a first start would otherwise wait for a dozen syncs of the disk
    // in a single frame, and a kill half-way would leave half the defaults.
    engine::PreferenceStore::Transaction transaction(store());
    // Plain keys are written only when absent, which keeps the player's values when this runs at
    // every start.
    if (!checkKey("VersionDate")) setKey(StaticVar::versionDate, "VersionDate");
    if (!checkKey(keySaveGame::Diamond)) setKey(0, keySaveGame::Diamond);
    // Both records are rebuilt and written back each time. The builders keep the readable members
    // and only return the text; storing it happens here.
    setKey(setDefaultSaveGame(), keySaveGame::DataSave);
    setKey(setFaceCustomSave(), keySaveGame::FaceCustomSave);
    for (auto key : {keySaveGame::Sound, keySaveGame::Music, keySaveGame::Vibration})
        if (!checkKey(key)) setKey(0, key);
    if (!checkKey(keySaveGame::Turtorial)) setKey(StaticVar::tutorialKey, keySaveGame::Turtorial);
    for (auto key : {keySaveGame::OpenGameCount, keySaveGame::ProcessGift})
        if (!checkKey(key)) setKey(0, key);
    for (auto key : {keySaveGame::TimeShowRate, keySaveGame::OneTimeOfferDate})
        if (!checkKey(key)) setKey("", key);
    if (!checkKey(keySaveGame::CountKeyChess)) setKey(0, keySaveGame::CountKeyChess);
    // Comes after the defaults, so it meets existing keys and has only their type and range to
    // settle.
    checkIntegers();
    save();
}

// Every integer key holds an integer inside its range. A balance written as text or as a float
// is read as the number it means rather than as 0, so the next coin change cannot write over
// the real balance; whatever is changed is kept aside first.
void SaveGame::checkIntegers() {
    // Both ends are inclusive. A range of INT_MIN to INT_MAX leaves every int alone, so only a
    // value stored as another type is changed.
    struct Range {
        keySaveGame key;
        int lo, hi;
    };
    const Range ranges[] = {
        {keySaveGame::Diamond, 0, INT_MAX},         {keySaveGame::ProcessGift, 0, 100},
        {keySaveGame::CountKeyChess, 0, 3},         {keySaveGame::OpenGameCount, 0, INT_MAX},
        {keySaveGame::Sound, INT_MIN, INT_MAX},     {keySaveGame::Music, INT_MIN, INT_MAX},
        {keySaveGame::Vibration, INT_MIN, INT_MAX},
    };
    using ValueKind = engine::PreferenceStore::ValueKind;
    for (const Range& r : ranges) {
        const std::string name = keyText(r.key);
        std::optional<double> value;
        std::string original;
        // The stored kind is asked first, so that a balance kept as text or float is read by the
        // getter that matches it.
        switch (store().kindOf(name)) {
            case ValueKind::None:
                continue;
            case ValueKind::Int: {
                const int v = store().getInt(name);
                if (v >= r.lo && v <= r.hi) continue;
                value = v;
                original = std::to_string(v);
                break;
            }
            case ValueKind::Float:
                value = store().getFloat(name);
                original = std::to_string(*value);
                break;
            case ValueKind::Text:
                original = store().getString(name);
                // Wrapping the text as a JSON string lets recoverNumber apply the same rule as for
                // record members.
                value = recoverNumber(ordered_json(original));
                break;
        }
        // For Diamond the text "250" gives 250 and "abc" gives 0; for ProcessGift 120 gives 100.
        // The finite test keeps a stored NaN or infinity out of the clamp and the cast to int.
        const int fixed = value && std::isfinite(*value) ? static_cast<int>(clampNumber(*value, r.lo, r.hi, true)) : 0;
        engine::log::warn("SaveGame: {} holds \"{}\", not a whole number in {}..{}; using {}", name, original, r.lo,
                          r.hi, fixed);
        // Must come before setKey, which overwrites the only copy of the old value.
        backUpBrokenText(name, original);
        setKey(fixed, r.key);
    }
}

// Returns the progress record as JSON text, filled and repaired, and leaves storing it to
// defaultKey. Members that are not named below pass through unchanged.
std::string SaveGame::setDefaultSaveGame() {
    const std::string key = keyText(keySaveGame::DataSave);
    bool brokenKept = false;
    ordered_json record = readObject(key, brokenKept);

    // Copies the text still in the store, not the half-repaired record, and does so once per pass
    // however many members need repair.
    auto keepBroken = [&] {
        if (!brokenKept) backUpBrokenText(key, store().getString(key));
        brokenKept = true;
    };
    // Fills `name` unless it is present. A present number is brought into [lo, hi] (a number
    // written as text is read as that number); a member that cannot be read is replaced by its
    // default. Either way the old text is kept aside first.
    auto fill = [&](const char* name, Kind kind, auto makeDefault, double lo = 0, double hi = 0) {
        // A null member counts as absent: it gets its default without a warning or a backup.
        auto it = record.find(name);
        if (it != record.end() && !it->is_null()) {
            if (kind == Kind::Integer || kind == Kind::Number) {
                if (auto d = recoverNumber(*it)) {
                    const double fixed = clampNumber(*d, lo, hi, kind == Kind::Integer);
                    // A value is left as it is only if clamping changes nothing and it is stored
                    // as a number, not as text. So Level 7 or 7.0 stays, "7" becomes 7, 3.5
                    // becomes 3 and -2 becomes 0.
                    if (fixed == *d && it->is_number() && (kind == Kind::Number || hasKind(record, name, kind))) return;
                    engine::log::warn("SaveGame: {}.{} holds {}, outside {}..{} or not a {}; using {}", key, name,
                                      it->dump(), lo, hi, kind == Kind::Integer ? "whole number" : "number", fixed);
                    keepBroken();
                    // The cast makes the JSON hold 3 rather than 3.0; the clamp has already
                    // brought the value within int's range.
                    if (kind == Kind::Integer)
                        *it = static_cast<int>(fixed);
                    else
                        *it = fixed;
                    return;
                }
            } else if (hasKind(record, name, kind)) {
                return;
            }
            engine::log::error("SaveGame: {}.{} has the wrong type ({}); using its default", key, name,
                               it->type_name());
            keepBroken();
        }
        // The default is computed only when needed, and from the record as the earlier fills left
        // it, so the order of the calls below matters.
        record[name] = makeDefault();
    };
    auto zero = [] { return 0; };
    const std::string& firstKnife = StaticVar::knifeKeyRare1.front();
    const std::string& firstGlove = StaticVar::gloveKeyRare.front();
    constexpr double maxCounter = INT_MAX;

    // Filled before CountFailLevel, whose default is built from this level.
    fill("Level", Kind::Integer, zero, 0, maxSavedLevel);
    fill("BankProcess", Kind::Number, zero, 0, StaticVar::maxBankValue);
    fill("KnifeChoose", Kind::Text, [&] { return firstKnife; });
    // A single entry that is not a text fails the whole list, which is then replaced by the first
    // knife alone.
    fill("KnifeUnlock", Kind::Texts, [&] { return ordered_json::array({firstKnife}); });
    fill("GloveSkinChoose", Kind::Text, [&] { return firstGlove; });
    fill("GloveSkinUnlock", Kind::Texts, [&] { return ordered_json::array({firstGlove}); });
    // Must precede KnifeLevelEXP, whose default comes from the table row of this level; a clamped
    // level therefore picks the row too.
    fill("KnifeLevel", Kind::Integer, zero, 0, maxUpgradeLevel);
    fill(
        "KnifeLevelEXP", Kind::Number,
        [&] { return tableExp("Data/DataLevelUpgradeKnife", jsonread::intOr(record, "KnifeLevel", 0)); }, 0,
        maxCounter);
    // The same order as for the knife: the level first, then the experience looked up by it.
    fill("CoinBonusLevel", Kind::Integer, zero, 0, maxUpgradeLevel);
    fill(
        "CoinBonusEXP", Kind::Number,
        [&] { return tableExp("Data/DataUpgradeLevelBonusCoin", jsonread::intOr(record, "CoinBonusLevel", 0)); }, 0,
        maxCounter);
    // At Level 12 this gives "12_0", no losses yet on the current level.
    auto countFail = [&] { return std::to_string(jsonread::intOr(record, "Level", 0)) + "_0"; };
    fill("CountFailLevel", Kind::Text, countFail);
    // fill has only made sure that this is a text, which is why get cannot throw here; its shape
    // still needs this test.
    if (!isCountFailText(record["CountFailLevel"].get<std::string>())) {
        engine::log::warn("SaveGame: {}.CountFailLevel \"{}\" is not <level>_<losses>; starting its count again", key,
                          record["CountFailLevel"].get<std::string>());
        keepBroken();
        record["CountFailLevel"] = countFail();
    }
    return record.dump();
}

// Returns the face record as JSON text with at least faceSlotCount slots, each of those an object,
// and writes the default image of every slot it has to build.
std::string SaveGame::setFaceCustomSave() {
    const std::string key = keyText(keySaveGame::FaceCustomSave);
    bool brokenKept = false;
    ordered_json record = readObject(key, brokenKept);
    auto keepBroken = [&](std::string_view why) {
        engine::log::error("SaveGame: {}: {}; rebuilding what is missing", key, why);
        if (!brokenKept) backUpBrokenText(key, store().getString(key));
        brokenKept = true;
    };

    auto slotsIt = record.find("SlotDataTexture");
    if (slotsIt != record.end() && !slotsIt->is_null() && !slotsIt->is_array()) {
        keepBroken("SlotDataTexture is not an array");
        // Erased so that the test below finds no array and the slots are built as for a new
        // record.
        record.erase("SlotDataTexture");
    }
    // A present array is left as it is, except that the face screen reads slots 0 to 2 by
    // position: a slot lost from a damaged record is rebuilt instead of read past the end.
    const bool existed = record.contains("SlotDataTexture") && record["SlotDataTexture"].is_array();
    if (!existed) record["SlotDataTexture"] = ordered_json::array();
    // Taken after the erase and the insert above, since ordered_json keeps its members in a vector
    // and either step could move them.
    ordered_json& slots = record["SlotDataTexture"];
    // A record that never had the array is a first start, not damage, so only an existing short
    // one is reported and backed up.
    if (existed && slots.size() < faceSlotCount) keepBroken("fewer than three face slots");

    // Going upward keeps positions right: with one slot present, i = 1 is appended at index 1 and
    // i = 2 at index 2. Slots past faceSlotCount are not touched.
    for (int i = 0; i < faceSlotCount; ++i) {
        const bool missing = i >= static_cast<int>(slots.size());
        // Being an object is enough to be kept; the members inside are not checked here.
        if (!missing && slots[i].is_object()) continue;
        if (!missing) keepBroken("a face slot is not an object");
        ordered_json slot = ordered_json::object();
        slot["ID_Slot"] = 0;
        slot["Name_Slot"] = "Slot_0";
        // Only the first slot starts unlocked, also when a lost slot is rebuilt.
        slot["Slot_Unlock"] = i == 0;
        slot["Texture_NameDefault"] = faceFileName(i, "Default");
        // The slot keeps this file name even if the image cannot be written, which is only logged.
        writeDefaultFace(i, slot["Texture_NameDefault"].get<std::string>());
        slot["Texture_NameCustom"] = faceFileName(i, "Custom");
        slot["CustomTexture_Exists"] = false;
        slot["CustomTexture_Choose"] = false;
        if (missing)
            slots.push_back(std::move(slot));
        else
            slots[i] = std::move(slot);
    }
    return record.dump();
}

void SaveGame::reset() {
    store().deleteAll();
    store().flush();
    // With every key gone, defaultKey builds both records from nothing, the default face images
    // included.
    defaultKey();
}

// ---- face images

void SaveGame::writeDefaultFace(int slot, const std::string& fileName) {
    // The list may be shorter than the slots, and an entry or its texture may be unset; each case
    // ends in the logged error.
    if (slot < static_cast<int>(defaultFaceSptite.size()) && defaultFaceSptite[slot] &&
        defaultFaceSptite[slot]->texture) {
        SaveTextureToFile(*defaultFaceSptite[slot]->texture, fileName);
        return;
    }
    engine::log::error("SaveGame: no default face image for slot {}; {} is not written", slot, fileName);
}

namespace {
// A stored file name stays inside the data folder: no absolute path, no "..".
bool insideDataFolder(std::string_view name) {
    const std::filesystem::path p(name);
    // On Windows a name like C:face.png is not absolute yet has a root name, hence the extra test.
    if (name.empty() || p.is_absolute() || p.has_root_name()) return false;
    // Whole path parts are compared, so "a..b.png" passes while "x/../y.png" is refused.
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}
}  // namespace

bool SaveGame::SaveTextureToFile(const engine::Texture& texture, std::string_view fileName) {
    if (!insideDataFolder(fileName)) {
        engine::log::error("SaveGame: refusing to write the image to '{}' (outside the data folder)", fileName);
        return false;
    }
    const auto path = Preferences::dataFolder() / std::filesystem::path(fileName);
    const std::vector<uint8_t> png = texture.encodePng();
    // An empty encoding counts as failure and is not written, so it cannot replace an image that
    // is already there.
    if (png.empty() || !engine::DataFolder::writeAtomically(path, png)) {
        engine::log::error("SaveGame: could not write the image {}", path.string());
        return false;
    }
    return true;
}

// Returns null for a refused name or a missing file, without logging.
std::shared_ptr<engine::Sprite> SaveGame::LoadSprite(std::string_view path) const {
    if (!insideDataFolder(path)) return nullptr;
    const auto file = Preferences::dataFolder() / std::filesystem::path(path);
    // The error_code form makes a file system error read as "not a file" instead of throwing.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return nullptr;
    // The sprite covers the whole image, so it takes the file's size as its own.
    return engine::Sprite::fromTexture(engine::Texture::fromFile(file.string()));
}

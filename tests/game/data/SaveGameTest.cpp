/*
 * Checks how the save component fills in, repairs and changes the stored player data. Most tests
 * write raw texts or numbers into the preference store, wake a SaveGame node and read the store
 * back, because defaults and repairs run on waking. The store outlives the node, so loops that
 * need a clean start call deleteAll, and they destroy their node so that the next one becomes the
 * instance. Balance tests also compare the notices, analytics events and refresh counts collected
 * through the shared test support.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <nlohmann/json.hpp>

#include "DataTestSupport.h"
#include "engine/render/Texture.h"
#include "engine/ui/Sprite.h"
#include "game/data/PersistentState.h"
#include "game/data/SaveGame.h"

namespace {

using Key = StaticVar::keySaveGame;
using nlohmann::ordered_json;

// Compared character by character with the stored text, so member order and the lack of spaces
// matter. The values 100 and 7 are the EXP of the first rows that SetUp writes; changing those
// rows means changing this text too.
constexpr const char* kFreshRecord =
    R"({"Level":0,"BankProcess":0,"KnifeChoose":"Knife_Rare1_0","KnifeUnlock":["Knife_Rare1_0"],)"
    R"("GloveSkinChoose":"Default","GloveSkinUnlock":["Default"],"KnifeLevel":0,"KnifeLevelEXP":100,)"
    R"("CoinBonusLevel":0,"CoinBonusEXP":7,"CountFailLevel":"0_0"})";

class SaveGameTest : public datatest::DataTest {
protected:
    // The tables must be on disk before a SaveGame wakes, because the EXP defaults are taken from
    // them. The row index is the level: knife level 3 gives 1200, coin bonus level 2 gives 600.
    void SetUp() override {
        DataTest::SetUp();
        // Rows of the upgrade tables; only EXP matters to the save record.
        datatest::writeFile(contentRoot / "Data" / "DataLevelUpgradeKnife.json",
                            R"([{"EXP":100,"Price":250},{"EXP":350},{"EXP":700},{"EXP":1200},{"EXP":1800}])");
        datatest::writeFile(contentRoot / "Data" / "DataUpgradeLevelBonusCoin.json",
                            R"([{"EXP":7},{"EXP":250},{"EXP":600}])");
    }

    // A SaveGame as the scene makes it: fields first, then awake.
    SaveGame& makeSaveGame(const char* name = "SaveGame") {
        auto& node = world->create(name);
        // Kept inactive while it is assembled; on an active node the component could wake before
        // its sprites are set, and the face slots would be built without them.
        node.setActive(false);
        auto& save = node.addComponent<SaveGame>();
        for (int i = 0; i < 3; ++i) {
            // 4 x 4 pixels of 4 bytes each make 64 bytes, filled with 40, 80 or 120 so that the
            // three images differ.
            std::vector<uint8_t> rgba(4 * 4 * 4, static_cast<uint8_t>(40 * (i + 1)));
            save.defaultFaceSptite.push_back(engine::Sprite::fromTexture(engine::Texture::fromPixels(4, 4, rgba)));
        }
        // Waking happens inside this call, so callers can read the defaults from the store at
        // once, without stepping the world.
        node.setActive(true);
        return save;
    }

    // Parsing into ordered_json keeps the members in stored order. Text that is not JSON throws
    // here and fails the calling test.
    ordered_json record(Key key = Key::DataSave) { return ordered_json::parse(store().getString(keyName(key))); }
};

TEST_F(SaveGameTest, FirstStartWritesEveryDefaultInOrder) {
    auto& save = makeSaveGame();
    EXPECT_EQ(SaveGame::instance, &save);
    // The fallback of -1 tells a stored 0 from a missing key; with a fallback of 0 this check
    // would pass even if nothing had been written.
    EXPECT_EQ(store().getInt("Diamond", -1), 0);
    EXPECT_EQ(store().getString("DataSave"), kFreshRecord);
    EXPECT_EQ(store().getString("VersionDate"), "21012022");
    EXPECT_EQ(store().getString("Turtorial"), StaticVar::tutorialKey);
    for (const char* key : {"Sound", "Music", "Vibration", "OpenGameCount", "ProcessGift", "CountKeyChess"}) {
        EXPECT_TRUE(store().hasKey(key)) << key;
        EXPECT_EQ(store().getInt(key, -1), 0) << key;
    }
    for (const char* key : {"TimeShowRate", "OneTimeOfferDate"}) {
        EXPECT_TRUE(store().hasKey(key)) << key;
        EXPECT_EQ(store().getString(key, "x"), "") << key;
    }
    // These keys must stay absent rather than be written as 0: for IsDoneTurtorial the mere
    // presence of the key counts as done, as KeysTextsAndImages shows.
    for (const char* key : {"IsDoneTurtorial", "IsRateGame", "IsShowHowPlay"}) EXPECT_FALSE(store().hasKey(key)) << key;

    auto faces = record(Key::FaceCustomSave);
    ASSERT_EQ(faces["SlotDataTexture"].size(), 3u);
    for (int i = 0; i < 3; ++i) {
        auto& slot = faces["SlotDataTexture"][i];
        // Names are collected in iteration order, so the comparison fixes the order of the members
        // as well as their presence.
        std::vector<std::string> members;
        for (auto& [k, v] : slot.items()) members.push_back(k);
        EXPECT_EQ(members,
                  (std::vector<std::string>{"ID_Slot", "Name_Slot", "Slot_Unlock", "Texture_NameDefault",
                                            "Texture_NameCustom", "CustomTexture_Exists", "CustomTexture_Choose"}));
        EXPECT_EQ(slot["ID_Slot"], 0);
        EXPECT_EQ(slot["Name_Slot"], "Slot_0");
        // Only the first slot starts unlocked.
        EXPECT_EQ(slot["Slot_Unlock"], i == 0);
        const std::string file = "Slot_" + std::to_string(i) + "_TextureDefault.png";
        EXPECT_EQ(slot["Texture_NameDefault"], file);
        EXPECT_EQ(slot["Texture_NameCustom"], "Slot_" + std::to_string(i) + "_TextureCustom.png");
        EXPECT_TRUE(std::filesystem::exists(dataFolder / file)) << file;
    }
}

// Members already present keep their place and value, and added ones follow at the end in the
// order of the fresh record. That is why the second case ends with Level and the lists after the
// stored members, while BankProcess, stored as null, is filled in where it stood.
TEST_F(SaveGameTest, MergeFillsOnlyMissingMembers) {
    struct Case {
        const char* stored;
        const char* expected;  // the whole record after the merge
    };
    const Case cases[] = {
        // An old record with only the level: everything else is added, the fail count from Level.
        {R"({"Level":7})",
         R"({"Level":7,"BankProcess":0,"KnifeChoose":"Knife_Rare1_0","KnifeUnlock":["Knife_Rare1_0"],)"
         R"("GloveSkinChoose":"Default","GloveSkinUnlock":["Default"],"KnifeLevel":0,"KnifeLevelEXP":100,)"
         R"("CoinBonusLevel":0,"CoinBonusEXP":7,"CountFailLevel":"7_0"})"},
        // Experience comes from the row of the stored level; present values are never touched,
        // null counts as missing.
        {R"({"KnifeLevel":3,"CoinBonusLevel":2,"KnifeChoose":"Knife_Rare2_4","CountFailLevel":"5_2","BankProcess":null})",
         R"({"KnifeLevel":3,"CoinBonusLevel":2,"KnifeChoose":"Knife_Rare2_4","CountFailLevel":"5_2","BankProcess":0,)"
         R"("Level":0,"KnifeUnlock":["Knife_Rare1_0"],"GloveSkinChoose":"Default","GloveSkinUnlock":["Default"],)"
         R"("KnifeLevelEXP":1200,"CoinBonusEXP":600})"},
        // Nothing missing: the record comes back as it was.
        {kFreshRecord, kFreshRecord},
    };
    for (const auto& c : cases) {
        // Stored before the node is made, since the merge runs while it wakes.
        store().setString("DataSave", c.stored);
        SaveGame* save = &makeSaveGame();
        EXPECT_EQ(store().getString("DataSave"), c.expected) << c.stored;
        // The old instance must be gone before the next round; otherwise the new SaveGame would
        // give way to it and the next stored text would never be merged.
        world->destroyImmediate(&save->node());
    }
}

TEST_F(SaveGameTest, StoredValuesSurviveReopeningTheStore) {
    makeSaveGame();
    // The record is read, changed and written back whole, so the members not touched here must
    // survive the round trip too.
    auto r = SaveGame::readRecord();
    r["Level"] = 12;
    r["KnifeUnlock"].push_back("Knife_Rare1_3");
    SaveGame::writeRecord(r);
    SaveGame::instance->setKey(640, Key::Diamond);
    SaveGame::instance->setKey("1,1,0", Key::Turtorial);
    auto faces = SaveGame::readRecord(Key::FaceCustomSave);
    faces["SlotDataTexture"][1]["Slot_Unlock"] = true;
    faces["SlotDataTexture"][1]["CustomTexture_Exists"] = true;
    SaveGame::writeRecord(faces, Key::FaceCustomSave);
    // Snapshot taken after the slot changes, to compare with the text found once the store has
    // been reopened.
    const std::string facesText = store().getString("FaceCustomSave");
    // The deleted image serves as a probe: if the second start rewrote the defaults of a complete
    // record, the file would be back at the end.
    std::filesystem::remove(dataFolder / "Slot_1_TextureDefault.png");

    // The world goes before the store is reopened, so the old SaveGame is no longer the instance
    // when the new one wakes.
    world.reset();
    Preferences::setDataFolder(dataFolder);  // closes and reopens the same file
    world = std::make_unique<engine::World>();
    makeSaveGame();
    auto back = SaveGame::readRecord();
    EXPECT_EQ(back["Level"], 12);
    EXPECT_EQ(back["KnifeUnlock"], ordered_json::parse(R"(["Knife_Rare1_0","Knife_Rare1_3"])"));
    EXPECT_EQ(back["CountFailLevel"], "0_0");  // present, so not rebuilt from the new Level
    EXPECT_EQ(SaveGame::instance->getKey(Key::Diamond, 0), 640);
    EXPECT_EQ(SaveGame::instance->getKey(Key::Turtorial), "1,1,0");
    // A whole face record is left exactly as stored, and its default files are not rewritten.
    EXPECT_EQ(store().getString("FaceCustomSave"), facesText);
    EXPECT_FALSE(std::filesystem::exists(dataFolder / "Slot_1_TextureDefault.png"));
}

// Damage is handled at two depths. Text that is not a JSON object loses everything and becomes the
// fresh record, so Level 9 in the cut-off case turns into 0. In a readable object only the broken
// member is replaced: with Level "nine" the level becomes 0 but Knife_Rare3_1 stays.
TEST_F(SaveGameTest, CorruptRecordsAreKeptAsideAndReadableMembersKept) {
    struct Case {
        const char* stored;
        int level;          // Level after the repair
        const char* knife;  // KnifeChoose after the repair
    };
    const Case cases[] = {
        {R"({"Level":9,"KnifeChoose":"Knife_Rare3_1")", 0, "Knife_Rare1_0"},        // cut short: not JSON
        {R"([1,2,3])", 0, "Knife_Rare1_0"},                                         // JSON, not an object
        {R"({"Level":"nine","KnifeChoose":"Knife_Rare3_1"})", 0, "Knife_Rare3_1"},  // one broken member
        {R"({"Level":9,"KnifeUnlock":"Knife_Rare3_1","KnifeChoose":"Knife_Rare3_1"})", 9, "Knife_Rare3_1"},
        {R"({"Level":9.0,"KnifeChoose":"Knife_Rare3_1"})", 9, "Knife_Rare3_1"},  // integral float is fine
    };
    for (const auto& c : cases) {
        // Also removes the copy kept by the previous case, which would otherwise satisfy the
        // hasKey check below.
        store().deleteAll();
        store().setString("DataSave", c.stored);
        SaveGame* save = &makeSaveGame();
        auto r = record();
        EXPECT_EQ(r["Level"], c.level) << c.stored;
        EXPECT_EQ(r["KnifeChoose"], c.knife) << c.stored;
        EXPECT_TRUE(r["KnifeUnlock"].is_array()) << c.stored;
        // The text with 9.0 is the one case that needs no repair, so it is the one that must leave
        // no copy behind.
        const bool broken = std::string(c.stored).find("9.0") == std::string::npos;
        EXPECT_EQ(store().hasKey("DataSave.corrupt"), broken) << c.stored;
        if (broken) {
            EXPECT_EQ(store().getString("DataSave.corrupt"), c.stored);
        }
        world->destroyImmediate(&save->node());
    }
}

// Records too deep or too large to handle safely are refused before parsing: dumping a tree
// nested this deep overflows the stack, at every start.
TEST_F(SaveGameTest, DeepOrHugeRecordsAreKeptAsideNotParsed) {
    // The brackets are balanced and the object is closed, so this is valid JSON; only its depth of
    // 200001 levels gives a reason to refuse it.
    const std::string deep = R"({"Level":12,"x":)" + std::string(200000, '[') + std::string(200000, ']') + "}";
    // Flat, valid JSON of about 1.1 million characters, refused for its length alone.
    const std::string huge = R"({"Level":12,"x":")" + std::string(1100000, 'a') + "\"}";
    // 100 arrays inside one object make 101 levels. Together with the accepted text of 64 levels
    // further down, this brackets the depth limit without naming it.
    const std::string deepFace = R"({"SlotDataTexture":)" + std::string(100, '[') + std::string(100, ']') + "}";
    for (const std::string* text : {&deep, &huge}) {
        store().deleteAll();
        store().setString("DataSave", *text);
        store().setString("FaceCustomSave", deepFace);
        SaveGame* save = &makeSaveGame();
        // Level is back at 0 although the text plainly says 12: a refused text is not searched for
        // usable members.
        EXPECT_EQ(store().getString("DataSave"), kFreshRecord);
        EXPECT_EQ(store().getString("DataSave.corrupt"), *text) << "the bad text is kept aside";
        EXPECT_EQ(store().getString("FaceCustomSave.corrupt"), deepFace);
        EXPECT_EQ(record(Key::FaceCustomSave)["SlotDataTexture"].size(), 3u);
        world->destroyImmediate(&save->node());
    }
    // 64 levels are still a record.
    std::string nested = R"({"Level":5,"x":)" + std::string(63, '[') + std::string(63, ']') + "}";
    // The outer object counts as one level and the 63 arrays as the rest, which makes exactly 64.
    // The unknown member x is no reason for a repair either.
    store().deleteAll();
    store().setString("DataSave", nested);
    makeSaveGame();
    EXPECT_EQ(record()["Level"], 5);
    EXPECT_FALSE(store().hasKey("DataSave.corrupt"));
}

// Each member has a range; out of it the value is brought back in, and the old text kept aside.
TEST_F(SaveGameTest, RecordNumbersAreBroughtIntoRange) {
    // The stored field is raw JSON pasted into the record, so a text value has to bring its own
    // quotes.
    struct Case {
        const char* member;
        const char* stored;
        ordered_json expected;
    };
    // The large values catch conversions made before the range check: 18446744073709551615 is the
    // largest unsigned 64-bit number and would turn into -1 as a signed one, and 1e300 fits no
    // integer type. A fraction is cut, not rounded, so 7.9 gives 7.
    const Case cases[] = {
        {"Level", "18446744073709551615", SaveGame::maxSavedLevel},
        {"Level", "2147483647", SaveGame::maxSavedLevel},
        {"Level", "-4", 0},
        {"Level", "\"7\"", 7},  // a number written as text still means the number
        {"Level", "7.9", 7},
        {"BankProcess", "1e300", StaticVar::maxBankValue},
        {"BankProcess", "-20", 0},
        {"KnifeLevel", "-1", 0},
        {"KnifeLevelEXP", "-5", 0},
        {"CoinBonusLevel", "\"lots\"", 0},
    };
    for (const Case& c : cases) {
        store().deleteAll();
        const std::string text = std::string(R"({"KnifeChoose":"Knife_Rare2_1",")") + c.member + "\":" + c.stored + "}";
        store().setString("DataSave", text);
        SaveGame* save = &makeSaveGame();
        EXPECT_EQ(record()[c.member], c.expected) << text;
        EXPECT_EQ(record()["KnifeChoose"], "Knife_Rare2_1") << "the rest is kept: " << text;
        // Every case here changes the record, even "7" read as 7, so each must leave the old text
        // behind. Compare 9.0 in the corrupt-record test, which loses nothing and leaves no copy.
        EXPECT_EQ(store().getString("DataSave.corrupt"), text);
        world->destroyImmediate(&save->node());
    }
    store().deleteAll();
    // The part after the underscore is not a number, so the count is rebuilt from the stored
    // Level: 3 gives "3_0".
    store().setString("DataSave", R"({"Level":3,"CountFailLevel":"3_x"})");
    makeSaveGame();
    EXPECT_EQ(record()["CountFailLevel"], "3_0");
    EXPECT_TRUE(store().hasKey("DataSave.corrupt"));
}

// A balance stored with the wrong type is read for what it means, not as 0 that the next coin
// change would write over the real balance.
TEST_F(SaveGameTest, IntegerKeysAreRecoveredAndBroughtIntoRange) {
    // The write is a function because the type under which the value is stored differs from case
    // to case. The keptAside text is the old value written out as a string.
    struct Case {
        const char* key;
        std::function<void(engine::PreferenceStore&)> write;
        int expected;
        const char* keptAside;
    };
    // Readable numbers keep their meaning: the text "500" gives 500 and 250.75 is cut to 250, with
    // the float kept aside in six decimals. Unreadable text gives 0. Out-of-range values move to
    // the nearest limit: -100 to 0, INT_MAX to 100 for ProcessGift, 9 to 3 for CountKeyChess.
    const Case cases[] = {
        {"Diamond", [](auto& s) { s.setString("Diamond", "500"); }, 500, "500"},
        {"Diamond", [](auto& s) { s.setFloat("Diamond", 250.75f); }, 250, "250.750000"},
        {"Diamond", [](auto& s) { s.setString("Diamond", "many"); }, 0, "many"},
        {"Diamond", [](auto& s) { s.setInt("Diamond", -100); }, 0, "-100"},
        {"ProcessGift", [](auto& s) { s.setInt("ProcessGift", INT_MAX); }, 100, "2147483647"},
        {"CountKeyChess", [](auto& s) { s.setInt("CountKeyChess", 9); }, 3, "9"},
    };
    for (const Case& c : cases) {
        store().deleteAll();
        c.write(store());
        SaveGame* save = &makeSaveGame();
        EXPECT_EQ(store().getInt(c.key, -1), c.expected) << c.key << " " << c.keptAside;
        EXPECT_EQ(store().getString(std::string(c.key) + ".corrupt"), c.keptAside);
        // A later change must build on the recovered balance: 500 read from text plus 10 has to
        // give 510, not 10.
        if (std::string(c.key) == "Diamond") {
            EXPECT_TRUE(save->changeDiamond(10, ""));
            EXPECT_EQ(store().getInt("Diamond"), c.expected + 10);
        }
        world->destroyImmediate(&save->node());
    }
    store().deleteAll();
    store().setInt("ProcessGift", 60);
    makeSaveGame();
    EXPECT_FALSE(store().hasKey("ProcessGift.corrupt")) << "values in range are left alone";
}

// The record lists one complete slot for three sprites. The missing slots are appended and slot 0
// keeps its purchase and photo flags, which a rebuild from defaults would lose.
TEST_F(SaveGameTest, DamagedFaceRecordIsCompletedNotReplaced) {
    // Slot 0 bought with a photo in use; slots 1 and 2 lost.
    store().setString(
        "FaceCustomSave",
        R"({"SlotDataTexture":[{"ID_Slot":0,"Name_Slot":"Slot_0","Slot_Unlock":true,)"
        R"("Texture_NameDefault":"Slot_0_TextureDefault.png","Texture_NameCustom":"Slot_0_TextureCustom.png",)"
        R"("CustomTexture_Exists":true,"CustomTexture_Choose":true}]})");
    makeSaveGame();
    auto slots = record(Key::FaceCustomSave)["SlotDataTexture"];
    ASSERT_EQ(slots.size(), 3u);
    EXPECT_EQ(slots[0]["CustomTexture_Choose"], true);
    EXPECT_EQ(slots[2]["Texture_NameDefault"], "Slot_2_TextureDefault.png");
    EXPECT_FALSE(std::filesystem::exists(dataFolder / "Slot_0_TextureDefault.png"));  // slot 0 was whole
    // Default images are written for the slots that had to be added, so slot 2 gets a file while
    // slot 0 gets none.
    EXPECT_TRUE(std::filesystem::exists(dataFolder / "Slot_2_TextureDefault.png"));
    // A record with too few slots counts as damaged, so its old text is kept even though slot 0
    // survived unchanged.
    EXPECT_TRUE(store().hasKey("FaceCustomSave.corrupt"));
}

TEST_F(SaveGameTest, ChangeDiamond) {
    auto& save = makeSaveGame();
    // The notice and event fields say which side effects a change must have; null means that none
    // may appear.
    struct Case {
        int balance, change;
        const char* source;
        bool ok;
        int after;
        const char* notice;  // null: none
        const char* event;   // null: none
    };
    // The first two cases sit on either side of the limit: 499 cannot pay 500, so the balance
    // stays and a notice appears, while 500 pays exactly and ends at 0. The last case shows that a
    // change of 0 from earn_bank is still reported as earned.
    const Case cases[] = {
        {499, -500, "random_knife_1", false, 499, "You not enough 500 coins!", nullptr},
        {500, -500, "random_knife_1", true, 0, nullptr, "spend_virtual_currency"},
        {120, 0, "", true, 120, nullptr, nullptr},
        {120, 80, "win_level", true, 200, nullptr, "earn_virtual_currency"},
        {0, 0, "earn_bank", true, 0, nullptr, "earn_virtual_currency"},
    };
    for (const auto& c : cases) {
        save.setKey(c.balance, Key::Diamond);
        // Cleared after the balance is set, so that only what changeDiamond itself does is
        // counted.
        notices.clear();
        events.clear();
        diamondRefreshes = upgradeRefreshes = 0;
        EXPECT_EQ(save.changeDiamond(c.change, c.source), c.ok) << c.change << " on " << c.balance;
        EXPECT_EQ(save.getKey(Key::Diamond, 0), c.after) << c.change << " on " << c.balance;
        EXPECT_EQ(notices, c.notice ? std::vector<std::string>{c.notice} : std::vector<std::string>{});
        // A successful change refreshes both displays exactly once, even if the amount is 0; a
        // refused one refreshes neither.
        EXPECT_EQ(diamondRefreshes, c.ok ? 1 : 0);
        EXPECT_EQ(upgradeRefreshes, c.ok ? 1 : 0);
        ASSERT_EQ(events.size(), c.event ? 1u : 0u) << c.change << " on " << c.balance;
        if (c.event) {
            EXPECT_EQ(events[0].name, c.event);
        }
    }

    save.setKey(500, Key::Diamond);
    events.clear();
    save.changeDiamond(-500, "random_knife_1");
    ASSERT_EQ(events.size(), 1u);
    // Spending reports the size of the amount, 500 for a change of -500, and names the purchase as
    // item_name. Earning uses source instead. The order of the parameters is part of the
    // comparison.
    EXPECT_EQ(events[0].parameters,
              (std::vector<Parameter>{Parameter("virtual_currency_name", "coin"), Parameter("value", 500),
                                      Parameter("item_name", "random_knife_1")}));
    events.clear();
    save.changeDiamond(80, "win_level");
    EXPECT_EQ(events[0].parameters, (std::vector<Parameter>{Parameter("virtual_currency_name", "coin"),
                                                            Parameter("value", 80), Parameter("source", "win_level")}));
}

TEST_F(SaveGameTest, CheckDiamondUsesTheSizeOfTheAmount) {
    auto& save = makeSaveGame();
    // One coin below the price and exactly the price: 299 must fail and 300 must pass, whichever
    // sign the amount has.
    for (int balance : {299, 300}) {
        save.setKey(balance, Key::Diamond);
        EXPECT_EQ(save.checkDiamond(-300), balance >= 300);
        EXPECT_EQ(save.checkDiamond(300), save.checkDiamond(-300));
    }
    // A missing balance counts as 0, so it covers an amount of 0 but not of 1.
    store().deleteKey("Diamond");
    EXPECT_FALSE(save.checkDiamond(1));
    EXPECT_TRUE(save.checkDiamond(0));
}

// Covers the four outcomes of checkTutorial: not begun, finished, left part-way and unreadable.
// Only the part-way state may wipe the store, so an odd balance such as 77 or 55 is planted to
// show whether a wipe took place.
TEST_F(SaveGameTest, CheckTutorial) {
    auto& save = makeSaveGame();
    // Builds 62 flags joined by commas, the same shape as StaticVar::tutorialKey, with "1" at the
    // listed steps.
    auto flags = [](std::initializer_list<int> doneSteps) {
        std::vector<std::string> f(62, "0");
        for (int s : doneSteps) f[s] = "1";
        std::string text;
        for (size_t i = 0; i < f.size(); ++i) text += (i ? "," : "") + f[i];
        return text;
    };

    // Not begun: false and nothing touched.
    store().setInt("Diamond", 77);
    EXPECT_FALSE(save.checkTutorial());
    EXPECT_EQ(store().getInt("Diamond"), 77);

    // Steps 0 to 18 done (spare flags still "0", spaces around flags allowed).
    std::string done = flags({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18});
    // Turns the first flag from "1" into " 1 ", so the text starts with a space and has another
    // before the comma.
    done.replace(0, 1, " 1 ");
    save.setKey(done, Key::Turtorial);
    EXPECT_TRUE(save.checkTutorial());
    EXPECT_EQ(store().getInt("Diamond"), 77);

    // Left part-way: the store starts over as a fresh install.
    save.setKey(flags({0, 1, 2, 3, 4}), Key::Turtorial);
    // SaveGame writes no default for this key, so its absence afterwards proves that the store was
    // emptied and not just overwritten with defaults.
    store().setString("timeZone", "+07:00");
    EXPECT_FALSE(save.checkTutorial());
    EXPECT_EQ(store().getInt("Diamond", -1), 0);
    EXPECT_FALSE(store().hasKey("timeZone"));
    EXPECT_EQ(store().getString("Turtorial"), StaticVar::tutorialKey);
    EXPECT_EQ(store().getString("DataSave"), kFreshRecord);

    // A flag text too short to be the tutorial's is left alone rather than wiping progress.
    store().setInt("Diamond", 55);
    save.setKey("1,1", Key::Turtorial);
    EXPECT_FALSE(save.checkTutorial());
    EXPECT_EQ(store().getInt("Diamond"), 55);
}

TEST_F(SaveGameTest, ResetBringsBackTheFirstStart) {
    auto& save = makeSaveGame();
    save.setKey(900, Key::Diamond);
    // Absent on a first start, so reset has to remove keys as well as write defaults.
    save.setKey(0, Key::IsRateGame);
    // The image must return although the face record was complete before the reset; reset drops
    // that record, and building it anew writes the files again.
    std::filesystem::remove(dataFolder / "Slot_1_TextureDefault.png");
    save.reset();
    EXPECT_EQ(store().getInt("Diamond", -1), 0);
    EXPECT_FALSE(save.checkKey(Key::IsRateGame));
    EXPECT_EQ(store().getString("DataSave"), kFreshRecord);
    EXPECT_TRUE(std::filesystem::exists(dataFolder / "Slot_1_TextureDefault.png"));
}

TEST_F(SaveGameTest, SecondStoreObjectGivesWayWithoutRewritingDefaults) {
    auto& first = makeSaveGame();
    // Removed after the first object has written it. If the second one ran the defaults before
    // giving way, the key would be back.
    store().deleteKey("Diamond");
    makeSaveGame("SaveGame2");
    // The lookup by name comes after a step, when the removal of the second node has taken effect.
    step();
    EXPECT_EQ(SaveGame::instance, &first);
    EXPECT_EQ(world->find("SaveGame2"), nullptr);
    EXPECT_FALSE(store().hasKey("Diamond"));
}

TEST_F(SaveGameTest, KeysTextsAndImages) {
    auto& save = makeSaveGame();
    // Without a fallback a missing key gives nullopt, so callers can tell it from a stored value.
    EXPECT_EQ(save.getKey("nothing"), std::nullopt);
    EXPECT_EQ(save.getKey("nothing", 0), 0);
    EXPECT_TRUE(save.setKey("abc", "someText"));
    EXPECT_EQ(save.getKey("someText"), "abc");
    save.deleteKey("someText");
    EXPECT_FALSE(save.checkKey("someText"));
    EXPECT_FALSE(save.checkDoneTutorial());
    // The value 0 still means done, because checkDoneTutorial looks for the key and not at its
    // number.
    save.setKey(0, Key::IsDoneTurtorial);
    EXPECT_TRUE(save.checkDoneTutorial());

    auto tree = StaticVar::getSave(Key::DataSave);
    EXPECT_EQ(tree.begin().key(), "Level");  // stored order kept
    EXPECT_EQ(tree.dump(), kFreshRecord);
    // Broken text and a missing key both come back as a null tree instead of an exception, so
    // callers test for null.
    save.setKey("{broken", Key::TimeShowRate);
    EXPECT_TRUE(StaticVar::getSave(Key::TimeShowRate).is_null());
    EXPECT_TRUE(StaticVar::getSave(Key::IsRateGame).is_null());

    EXPECT_EQ(save.LoadSprite(""), nullptr);
    EXPECT_EQ(save.LoadSprite("Slot_0_TextureCustom.png"), nullptr);
    // Width and height differ on purpose, so that swapping them while saving or loading would
    // show.
    std::vector<uint8_t> rgba(6 * 3 * 4, 200);
    save.SaveTextureToFile(*engine::Texture::fromPixels(6, 3, rgba), "Slot_0_TextureCustom.png");
    auto sprite = save.LoadSprite("Slot_0_TextureCustom.png");
    ASSERT_NE(sprite, nullptr);
    ASSERT_NE(sprite->texture, nullptr);
    EXPECT_EQ(sprite->texture->width(), 6);
    EXPECT_EQ(sprite->texture->height(), 3);
    EXPECT_EQ(sprite->size, engine::vec2(6, 3));
}

// A folder the store cannot write: one store for the whole run (a reference taken before a call
// stays valid after it), the player is told once, and play goes on.
TEST_F(SaveGameTest, UnwritableDataFolderIsSaidOnceAndPlayGoesOn) {
    // A plain file stands where the folder should be, so nothing can be created beneath it. Unlike
    // a read-only folder, this also works when the tests run with full permissions.
    datatest::writeFile(dataFolder / "notAFolder", "x");
    Preferences::setDataFolder(dataFolder / "notAFolder");
    auto& first = store();
    SaveGame& save = makeSaveGame();
    step(2);
    EXPECT_EQ(&store(), &first);
    ASSERT_EQ(notices.size(), 1u);
    // rfind with position 0 is a test for the beginning of the text; the rest of the notice is
    // left open.
    EXPECT_EQ(notices[0].rfind("progress cannot be saved: ", 0), 0u) << notices[0];
    // The change succeeds and can be read back, so the balance lives in memory even though the
    // file cannot be written.
    EXPECT_TRUE(save.changeDiamond(100, "win_level"));
    EXPECT_EQ(first.getInt("Diamond"), 100);
    EXPECT_EQ(&store(), &first);
    // More frames after a change that could not be saved must not bring a second notice.
    step(2);
    EXPECT_EQ(notices.size(), 1u);
}

TEST_F(SaveGameTest, PersistentStateCarriesTheSavedLevelAcrossScenes) {
    store().setString("DataSave", R"({"Level":21})");
    makeSaveGame();
    auto& keeper = world->create("PersistentState");
    auto& state = keeper.addComponent<PersistentState>();
    // The state is read after a step because it takes over the saved level while the world runs,
    // not at the moment it is added.
    step();
    EXPECT_EQ(state.level, 21);
    // A scene change removes the nodes of the old scene. The keeper must outlive it with its
    // instance pointer intact, while SaveGame has to clear its own so that nobody reaches a
    // destroyed object.
    world->beginScene("Gameplay");
    EXPECT_EQ(PersistentState::instance, &state);
    EXPECT_EQ(SaveGame::instance, nullptr);  // the store object belongs to the old scene
}

}  // namespace

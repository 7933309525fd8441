// The developer keys of the real game scene, pressed through engine::Input: live only when
// the game was started with them on, dead for a player.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/store/PreferenceStore.h"
#include "game/data/PersistentState.h"
#include "game/data/Preferences.h"
#include "game/data/SaveGame.h"
#include "game/level/GameplayController.h"
#include "game/ui/UIController.h"
#include "tests/support/ScenarioPlayer.h"

namespace {

int recordInt(const char* member) {
    const auto r = SaveGame::readRecord();
    return r.contains(member) && r[member].is_number_integer() ? r[member].get<int>() : -1;
}

// What was there before the key, to compare with afterwards.
struct Before {
    GameplayController* gc = nullptr;
    engine::Node* map = nullptr;
    int level = 0, bank = 0;
    // The reloaded controller may be given the old one's address: tell them apart by id.
    engine::ObjectId gcId{};
};

struct KeyCase {
    const char* key;
    std::function<void(GameHarness&)> arrange;
    std::function<void(GameHarness&, const Before&)> check;
};

}  // namespace

TEST(DeveloperKeys, EachKeyDoesItsJobInTheGameScene) {
    // The old map goes at once, a new one is built 0.25 s later and waits for its first tap.
    auto readyAgain = [](GameHarness& h, const Before& b) {
        return h.stepUntil(
            [&] {
                engine::Node* map = b.gc->mapLevelCurrent.get();
                return map && map != b.map && b.gc->isPlaying == -1;
            },
            3);
    };
    const KeyCase cases[] = {
        {"P", nullptr,
         [](GameHarness& h, const Before&) {
             EXPECT_EQ(h.world().time().timeScale, 0.f) << "P pauses";
             h.pressKey("P");
             EXPECT_EQ(h.world().time().timeScale, 1.f) << "P again resumes";
         }},
        {"W", nullptr,
         [](GameHarness& h, const Before& b) {
             EXPECT_EQ(b.gc->isPlaying, 1);
             EXPECT_TRUE(UIController::instance->winPanel->activeInHierarchy());
             EXPECT_EQ(recordInt("Level"), b.level + 1);
             h.stepSeconds(1.5);
             EXPECT_GT(Preferences::store().getInt("Diamond", 0), 0) << "the win pays";
         }},
        {"B", nullptr, [](GameHarness&, const Before& b) { EXPECT_EQ(recordInt("BankProcess"), b.bank + 100); }},
        {"M", nullptr,
         [&](GameHarness& h, const Before& b) {
             ASSERT_TRUE(readyAgain(h, b));
             EXPECT_EQ(b.gc->state().levelCurrent, b.level);
         }},
        // Without a win the saved level has not moved, so N builds the same level again; after
        // W it builds the next one.
        {"N", nullptr,
         [&](GameHarness& h, const Before& b) {
             ASSERT_TRUE(readyAgain(h, b));
             EXPECT_EQ(b.gc->state().levelCurrent, b.level);
         }},
        {"N", [](GameHarness& h) { h.pressKey("W"); },
         [&](GameHarness& h, const Before& b) {
             ASSERT_TRUE(readyAgain(h, b));
             EXPECT_EQ(b.gc->state().levelCurrent, b.level + 1);
             EXPECT_EQ(b.gc->mapLevelCurrent->name(), "Map_" + std::to_string(b.level + 1));
         }},
        // Two quick presses: the second build replaces the first, one map is left.
        {"N",
         [](GameHarness& h) {
             h.pressKey("N");
             h.step(3);
         },
         [&](GameHarness& h, const Before& b) {
             ASSERT_TRUE(readyAgain(h, b));
             h.stepSeconds(1);
             engine::Node* map = b.gc->mapLevelCurrent.get();
             ASSERT_TRUE(map && map->parent());
             EXPECT_EQ(map->parent()->childCount(), 1) << "one map in the level";
         }},
        {"D", [](GameHarness&) { Preferences::store().setInt("Diamond", 777); },
         [](GameHarness&, const Before&) {
             EXPECT_NE(Preferences::store().getInt("Diamond", 0), 777) << "the store is wiped";
             EXPECT_TRUE(Preferences::store().hasKey("DataSave")) << "and the defaults are written again";
         }},
        {"R", nullptr,
         [](GameHarness& h, const Before& b) {
             ASSERT_TRUE(h.stepUntil(
                 [&] { return !GameplayController::instance || GameplayController::instance->objectId() != b.gcId; },
                 5))
                 << "scene not reloaded";
             EXPECT_TRUE(h.stepUntil([] { return GameplayController::instance; }, 5));
         }},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(std::string("key ") + c.key);
        GameHarness h;
        auto quiet = engine::log::setSink([](engine::log::Level, std::string_view) {});
        h.enableDevKeys();
        ASSERT_TRUE(scenario::openLevel(h, 1));
        Before b{GameplayController::instance, GameplayController::instance->mapLevelCurrent.get(),
                 PersistentState::instance->level, std::max(0, recordInt("BankProcess")),
                 GameplayController::instance->objectId()};
        if (c.arrange) c.arrange(h);
        h.pressKey(c.key);
        c.check(h, b);
        engine::log::setSink(quiet);
    }
}

// The player's progress as stored, to see that none of it changed (the services write their
// own keys on their own time).
static std::map<std::string, std::string> progress() {
    std::map<std::string, std::string> out;
    auto& store = Preferences::store();
    for (const char* k : {"DataSave", "FaceCustomSave", "Turtorial"}) out[k] = store.getString(k);
    for (const char* k : {"Diamond", "CountKeyChess", "ProcessGift"}) out[k] = std::to_string(store.getInt(k, -1));
    return out;
}

TEST(DeveloperKeys, APlayersGameIgnoresThemAll) {
    GameHarness h;
    auto quiet = engine::log::setSink([](engine::log::Level, std::string_view) {});
    ASSERT_TRUE(scenario::openLevel(h, 1));
    Preferences::store().setInt("Diamond", 777);
    GameplayController* gc = GameplayController::instance;
    engine::Node* map = gc->mapLevelCurrent.get();
    h.stepSeconds(1.5);
    const auto before = progress();
    for (const char* key : {"D", "W", "B", "R", "N", "M", "P"}) {
        SCOPED_TRACE(std::string("key ") + key);
        h.pressKey(key);
        h.stepSeconds(0.5);  // long enough for a replay or a reload to have begun
        EXPECT_EQ(GameplayController::instance, gc) << "the scene was not reloaded";
        EXPECT_EQ(gc->mapLevelCurrent.get(), map) << "the level was not rebuilt";
        EXPECT_EQ(gc->isPlaying, -1);
        EXPECT_EQ(h.world().time().timeScale, 1.f);
        EXPECT_EQ(progress(), before) << "the store is untouched";
    }
    EXPECT_FALSE(UIController::instance->winPanel->activeInHierarchy());
    engine::log::setSink(quiet);
}

// The developer keys of the real game scene, pressed through engine::Input.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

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
             EXPECT_EQ(b.gc->levelCurrent, b.level);
         }},
        // Without a win the saved level has not moved, so N builds the same level again; after
        // W it builds the next one.
        {"N", nullptr,
         [&](GameHarness& h, const Before& b) {
             ASSERT_TRUE(readyAgain(h, b));
             EXPECT_EQ(b.gc->levelCurrent, b.level);
         }},
        {"N", [](GameHarness& h) { h.pressKey("W"); },
         [&](GameHarness& h, const Before& b) {
             ASSERT_TRUE(readyAgain(h, b));
             EXPECT_EQ(b.gc->levelCurrent, b.level + 1);
             EXPECT_EQ(b.gc->mapLevelCurrent->name(), "Map_" + std::to_string(b.level + 1));
         }},
        {"D", [](GameHarness&) { Preferences::store().setInt("Diamond", 777); },
         [](GameHarness&, const Before&) {
             EXPECT_NE(Preferences::store().getInt("Diamond", 0), 777) << "the store is wiped";
             EXPECT_TRUE(Preferences::store().hasKey("DataSave")) << "and the defaults are written again";
         }},
        {"R", nullptr,
         [](GameHarness& h, const Before& b) {
             ASSERT_TRUE(h.stepUntil(
                 [&] {
                     return !GameplayController::instance || GameplayController::instance->objectId() != b.gcId;
                 },
                 5))
                 << "scene not reloaded";
             EXPECT_TRUE(h.stepUntil([] { return GameplayController::instance; }, 5));
         }},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(std::string("key ") + c.key);
        GameHarness h;
        auto quiet = engine::log::setSink([](engine::log::Level, std::string_view) {});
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

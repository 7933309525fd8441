// Levels played the way a quick player would, through the real game scene and the input path
// (tests/support/ScenarioPlayer): taps at the nearest threat (an enemy's head, led by its walk,
// or a released mini-boss), offers turned down, prank choices made, the rocket fired. A fair map is won this way; a map
// whose enemies hide, cannot be hit or arrive too fast is lost. One level of each kind is played: the first level, a
// short two-chapter level, the first boss level, a mid-game level with hazards and camera drifts, and late normal and
// boss levels.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/platform/Input.h"
#include "engine/render/Camera.h"
#include "engine/store/PreferenceStore.h"
#include "game/actors/Enemy.h"
#include "game/actors/MiniBossScript.h"
#include "game/actors/PeopleHelp.h"
#include "game/data/PersistentState.h"
#include "game/level/GameplayController.h"
#include "tests/game/content/ContentTree.h"
#include "tests/game/content/StandIns.h"
#include "tests/support/ScenarioPlayer.h"

using namespace contenttest;

namespace {}  // namespace

// Ragdolls make a single run chaotic (a tap a frame earlier sends a body elsewhere), so a level
// counts as fair when the quick player wins it in one of three tries.
TEST(ContentPlay, OneLevelOfEachKindIsWonByAQuickPlayer) {
    for (int level : {0, 1, 4, 38, 72, 110}) {
        SCOPED_TRACE("level " + std::to_string(level));
        scenario::LevelResult r;
        for (uint64_t attempt = 1; attempt <= 3 && !r.won; ++attempt) {
            GameHarness h(attempt);
            // A player with some coins: the one-time coin offer stays away and the map is what is played.
            h.prefs().setInt("Diamond", 1000);
            auto quiet = engine::log::setSink([](engine::log::Level, std::string_view) {});
            r = scenario::playLevel(h, level, 240);
            engine::log::setSink(quiet);
            EXPECT_EQ(r.map, "Map_" + std::to_string(level));
        }
        EXPECT_TRUE(r.won) << "lost three times; last run: " << r.countEnemyLevelDead << " of " << r.countEnemyLevel
                           << " down";
        EXPECT_EQ(r.countEnemyLevelDead, r.countEnemyLevel);
    }
}

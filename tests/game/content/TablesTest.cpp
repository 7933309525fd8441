// The level tables are read by the game as JSON arrays of rows; these checks hold the rows to
// the shape and the ramps the level and upgrade code relies on.
#include <gtest/gtest.h>

#include <set>

#include "tests/game/content/ContentTree.h"

using namespace contenttest;

namespace {

Json table(const std::string& name) {
    Loader l;
    const Json* j = l.file("Data/" + name);
    EXPECT_NE(j, nullptr) << l.error;
    return j ? *j : Json::array();
}

}  // namespace

TEST(ContentTables, EnemyHitPointsCoverEveryAuthoredLevelAndRamp) {
    Json t = table("EnemyHPDataLevel");
    ASSERT_TRUE(t.is_array());
    // rows 148 and 149 are the fallbacks for levels past the authored maps
    ASSERT_GE(t.size(), 150u);
    int lastBig = 0, lastSmall = 0;
    double lastSpeed = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        const Json& r = t[i];
        ASSERT_TRUE(r["HP_Enemy_2"].is_number_integer()) << "row " << i;
        ASSERT_TRUE(r["HP_Enemy_1"].is_number_integer()) << "row " << i;
        ASSERT_TRUE(r["Speed"].is_number()) << "row " << i;
        int big = r["HP_Enemy_2"], small = r["HP_Enemy_1"];
        double speed = r["Speed"];
        EXPECT_GE(small, 1) << "row " << i;
        EXPECT_GT(big, small) << "row " << i << ": a big enemy must outlast a small one";
        EXPECT_GT(speed, 2.0) << "row " << i;
        EXPECT_LT(speed, 20.0) << "row " << i << ": an enemy must not outrun the knives' reach";
        // boss rows may be a notch up; the trend over ten levels never goes down
        if (i >= 10) {
            EXPECT_GE(big + 1, lastBig) << "row " << i;
            EXPECT_GE(small + 1, lastSmall) << "row " << i;
        }
        EXPECT_GE(speed, lastSpeed - 1e-9) << "row " << i;
        lastBig = std::max(lastBig, big - 1);
        lastSmall = std::max(lastSmall, small - 1);
        lastSpeed = speed;
    }
    EXPECT_LT(t[0]["HP_Enemy_2"].get<int>(), t[140]["HP_Enemy_2"].get<int>());
    EXPECT_LT(t[0]["Speed"].get<double>(), t[140]["Speed"].get<double>());
}

TEST(ContentTables, UpgradeTablesAreIndexedByLevelWithRunningPoints) {
    struct Case {
        const char* name;
        std::vector<const char*> values;
    };
    for (const Case& c : {Case{"DataLevelUpgradeKnife", {"Damage", "Head_Damage"}},
                          Case{"DataUpgradeLevelBonusCoin", {"Bonus_Coin"}}}) {
        SCOPED_TRACE(c.name);
        Json t = table(c.name);
        ASSERT_TRUE(t.is_array());
        ASSERT_GE(t.size(), 3u);
        int exp = 0;
        for (size_t i = 0; i < t.size(); ++i) {
            const Json& r = t[i];
            ASSERT_TRUE(r["Level"].is_number_integer() && r["EXP"].is_number_integer() &&
                        r["Price"].is_number_integer())
                << "row " << i;
            EXPECT_EQ(r["Level"].get<int>(), int(i)) << "the code indexes rows by level";
            exp += r["Price"].get<int>();
            EXPECT_EQ(r["EXP"].get<int>(), exp) << "row " << i << ": EXP is the running sum of Price";
            if (i > 0) {
                EXPECT_GT(r["Price"].get<int>(), 0) << "row " << i;
                // one step adds 250 points and may jump at most two levels
                EXPECT_GE(r["Price"].get<int>(), 250) << "row " << i;
            }
            for (const char* v : c.values) {
                ASSERT_TRUE(r[v].is_number_integer()) << "row " << i << " " << v;
                if (i > 0) {
                    EXPECT_GE(r[v].get<int>(), t[i - 1][v].get<int>()) << "row " << i << " " << v;
                }
            }
        }
        for (const char* v : c.values) EXPECT_GT(t.back()[v].get<int>(), t[0][v].get<int>()) << v;
    }
    Json knife = table("DataLevelUpgradeKnife");
    EXPECT_EQ(knife[0]["Damage"].get<int>(), 1);
    EXPECT_EQ(knife[0]["Head_Damage"].get<int>(), 3);
}

// The layer set-up the game applies at start (content/Physics.json: every pair collides
// unless listed under "ignore"), held to the pairs the actors depend on: a knife reaches the
// hit zones inside the walking capsule, and the capsule is not shoved by its own bones.
TEST(ContentTables, PhysicsLayersKeepWalkersApartFromTheirOwnBones) {
    Loader l;
    const Json* j = l.file("Physics");
    ASSERT_NE(j, nullptr) << l.error;
    const Json& names = (*j)["layerNames"];
    auto layer = [&](const Json& v) { return v.is_string() ? names.value(v.get<std::string>(), -1) : v.get<int>(); };
    std::set<std::pair<int, int>> ignored;
    for (auto& e : (*j)["ignore"]) {
        int a = layer(e["layers"][0]), b = layer(e["layers"][1]);
        ignored.insert({std::min(a, b), std::max(a, b)});
    }
    auto collide = [&](int a, int b) { return !ignored.count({std::min(a, b), std::max(a, b)}); };
    const int ground = 9, bones = 10, knife = 11, hazard = 12, trigger = 13, spent = 14, walker = 16;
    struct Pair {
        int a, b;
        bool collide;
    };
    for (const Pair& p :
         {Pair{knife, bones, true}, Pair{knife, hazard, true}, Pair{knife, trigger, true}, Pair{knife, ground, true},
          Pair{knife, walker, false}, Pair{bones, walker, false}, Pair{walker, ground, true},
          Pair{walker, trigger, true}, Pair{walker, hazard, true}, Pair{spent, ground, true},
          Pair{spent, walker, false}, Pair{bones, ground, true}, Pair{bones, hazard, true}})
        EXPECT_EQ(collide(p.a, p.b), p.collide) << p.a << " / " << p.b;
}

// Writes the level tables under content/Data: enemy hit points and speed per level, and the
// two upgrade tables (knife damage, coin bonus per win).
//
//   tool_gen_tables [content-dir]
#include <array>

#include "tools/ContentNames.h"
#include "tools/GenCommon.h"

using namespace gen;

namespace {

// Hit points climb in steps so a new step is felt, never per level; boss levels (and the
// fallback row 149 used for boss levels past the authored maps) are a notch tougher.
Json enemyTable() {
    Json rows = Json::array();
    for (int level = 0; level < kHpRows; ++level) {
        bool boss = level == kHpRows - 1 || isBossLevel(level);
        // One head shot (3 damage before upgrades) fells a small enemy until level ~75 and a
        // big one until level ~30; later ones need two, and upgrades bring that back down.
        int small = 1 + level / 40;          // 1 .. 4
        int big = 2 + level / 30;            // 2 .. 6
        if (level < 3) big = 2;              // the first levels fall to one head shot
        if (boss) {
            small += 1;
            big += 1;
        }
        // Walking speed in units per second: people are about 10 units tall, so 4 is a stroll
        // and 7.5 a brisk walk. The nearest enemy of a chapter starts ~40 units away, so even
        // late levels leave the player five seconds for the first throws.
        double speed = 4.0 + 3.5 * std::sqrt(double(level) / double(kHpRows - 1));
        Json row;
        row["HP_Enemy_2"] = big;
        row["HP_Enemy_1"] = small;
        row["Speed"] = std::round(speed * 100.0) / 100.0;
        rows.push_back(row);
    }
    return rows;
}

// Each upgrade step adds 250 points; Price is the span of points from the previous level,
// EXP the running total. The last row's "Level" equals its index: that level is the top.
Json upgradeTable(bool knife) {
    Json rows = Json::array();
    const int levels = 30;
    int exp = 0;
    for (int level = 0; level < levels; ++level) {
        int price = level == 0 ? 0 : 250 * (1 + (level - 1) / 4);  // 250, 250, 250, 250, 500, ...
        exp += price;
        Json row;
        row["Level"] = level;
        row["EXP"] = exp;
        row["Price"] = price;
        if (knife) {
            row["Damage"] = 1 + level / 6;       // 1 .. 5
            row["Head_Damage"] = 3 + level / 3;  // 3 .. 12
        } else {
            row["Bonus_Coin"] = level * 5;       // 0 .. 145 extra coins per win
        }
        rows.push_back(row);
    }
    return rows;
}

// Which layers collide (see content/README-game.md): pairs, made symmetric into 32 rows of
// bit masks. Layer 0 meets everything physical; the UI layer meets nothing.
Json physicsLayers() {
    const std::vector<std::pair<int, std::vector<int>>> pairs = {
        {kLayerGround, {kLayerGround, kLayerCharacter, kLayerProjectile, kLayerHazard, kLayerSpentDumbbell, 15, kLayerWalker}},
        {kLayerCharacter, {kLayerProjectile, kLayerHazard, kLayerTrigger, 15}},
        {kLayerProjectile, {kLayerHazard, kLayerTrigger}},
        {kLayerHazard, {kLayerHazard, kLayerSpentDumbbell, 15, kLayerWalker}},
        {kLayerTrigger, {kLayerWalker}},
        {kLayerSpentDumbbell, {kLayerSpentDumbbell}},
        {15, {15}},
        {kLayerWalker, {kLayerWalker}},
    };
    std::array<uint32_t, 32> rows{};
    for (int l = 0; l < 32; ++l)
        if (l != kLayerUi) {
            rows[0] |= 1u << l;
            rows[size_t(l)] |= 1u;
        }
    for (auto& [a, bs] : pairs)
        for (int b : bs) {
            rows[size_t(a)] |= 1u << b;
            rows[size_t(b)] |= 1u << a;
        }
    Json names = {{"0", "Default"}, {"5", "UI"}, {"9", "Ground"}, {"10", "Character"}, {"11", "Projectile"}, {"12", "Hazard"},
                  {"13", "Trigger"}, {"14", "SpentDumbbell"}, {"15", "Debris"}, {"16", "Walker"}};
    Json r = Json::array();
    for (auto v : rows) r.push_back(v);
    return {{"names", names}, {"collisionMatrix", r}};
}

}  // namespace

int main(int argc, char** argv) {
    Output out(contentRoot(argc, argv));
    out.json("Data/EnemyHPDataLevel.json", enemyTable());
    out.json("Data/DataLevelUpgradeKnife.json", upgradeTable(true));
    out.json("Data/DataUpgradeLevelBonusCoin.json", upgradeTable(false));
    out.json("Data/PhysicsLayers.json", physicsLayers());
    return out.finish("tool_gen_tables");
}

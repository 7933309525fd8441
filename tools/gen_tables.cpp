// Writes the level tables under content/Data: enemy hit points and speed per level, and the
// two upgrade tables (knife damage, coin bonus per win).
//
//   tool_gen_tables [content-dir]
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
        // One head shot (3 damage before upgrades) fells a small enemy until level ~100 and a
        // big one until level ~50; later ones need two, and upgrades bring that back down.
        int small = 1 + level / 50;  // 1 .. 3
        int big = 2 + level / 50;    // 2 .. 4
        if (level < 3) big = 2;      // the first levels fall to one head shot
        if (boss) {
            small += 1;
            big += 1;
        }
        // Walking speed in units per second: people are about 10 units tall, so 4 is a stroll
        // and 6.5 a brisk walk. The nearest enemy of a chapter starts ~40 units away, so even
        // late levels leave the player six seconds for the first throws.
        double speed = 4.0 + 2.5 * std::sqrt(double(level) / double(kHpRows - 1));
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
            row["Bonus_Coin"] = level * 5;  // 0 .. 145 extra coins per win
        }
        rows.push_back(row);
    }
    return rows;
}

}  // namespace

int main(int argc, char** argv) {
    Output out(contentRoot(argc, argv));
    out.json("Data/EnemyHPDataLevel.json", enemyTable());
    out.json("Data/DataLevelUpgradeKnife.json", upgradeTable(true));
    out.json("Data/DataUpgradeLevelBonusCoin.json", upgradeTable(false));
    return out.finish("tool_gen_tables");
}

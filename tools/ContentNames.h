#pragma once
// Names and paths shared by the content generators, so a prefab written by one tool and
// nested by another is spelled once.
#include <string>
#include <vector>

namespace gen {

constexpr int kEnemyPhases = 23;  // one enemy look per entry of the level-phase table
constexpr int kMapCount = 150;    // levels 0..149 have their own map; later ones reuse them
constexpr int kHpRows = 150;

// Zero-based boss levels below `limit`: 4, 10, 16, then every seventh from 23.
inline std::vector<int> bossLevels(int limit) {
    std::vector<int> out;
    for (int l : {4, 10, 16})
        if (l < limit) out.push_back(l);
    for (int l = 23; l < limit && l <= 996; l += 7) out.push_back(l);
    return out;
}
inline bool isBossLevel(int level) {
    for (int b : bossLevels(level + 1))
        if (b == level) return true;
    return false;
}

inline std::vector<std::string> knifeKeys(int tier) {
    int count = tier == 3 ? 8 : 9;
    std::vector<std::string> keys;
    for (int i = 0; i < count; ++i) keys.push_back("Knife_Rare" + std::to_string(tier) + "_" + std::to_string(i));
    return keys;
}
inline std::vector<std::string> allKnifeKeys() {
    std::vector<std::string> all;
    for (int t = 1; t <= 3; ++t)
        for (auto& k : knifeKeys(t)) all.push_back(k);
    return all;
}
inline const std::vector<std::string>& gloveKeys() {
    static const std::vector<std::string> keys = {"Default", "Mario", "Leather", "Drive", "Combat", "Hookey", "Robot"};
    return keys;
}

// Prefab paths
inline std::string mapPath(int i) { return "Prefabs/Maps/Map_" + std::to_string(i); }
inline std::string smallEnemyPath(int p) { return "Prefabs/Enemies/small_" + std::to_string(p); }
inline std::string bigEnemyPath(int p) { return "Prefabs/Enemies/big_" + std::to_string(p); }
inline std::string knifePath(const std::string& key) { return "Prefabs/Knives/" + key; }
inline std::string knifeModelPath(const std::string& key) { return "Prefabs/Knives/Models/" + key; }
inline std::string gloveModelPath(const std::string& key) { return "Prefabs/Gloves/" + key; }

inline const char* kPlaceholderBig = "Prefabs/Placeholders/Enemy_1";
inline const char* kPlaceholderSmall = "Prefabs/Placeholders/Enemy_2";
inline const char* kHostage = "Prefabs/Characters/Hostage";
inline const char* kHostageB = "Prefabs/Characters/Hostage_B";
inline const char* kMiniBoss = "Prefabs/Characters/MiniBoss";
inline const char* kBossCarrier = "Prefabs/Characters/BossCarrier";
inline const char* kManTroll = "Prefabs/Characters/ManTroll";
inline const char* kWomanTroll = "Prefabs/Characters/WomanTroll";
inline const char* kWomanTrollNoSkirt = "Prefabs/Characters/WomanTroll_NoSkirt";

// Hazards (child layouts as the projectiles and the level controller address them)
inline const char* kBox = "Prefabs/Hazards/Box";
inline const char* kGasBox = "Prefabs/Hazards/GasBox";
inline const char* kGlassWall = "Prefabs/Hazards/GlassWall";
inline const char* kGlassGround = "Prefabs/Hazards/GlassGround";
inline const char* kGroundWall = "Prefabs/Hazards/GroundWall";
inline const char* kDumbbellColumn = "Prefabs/Hazards/DumbbellColumn";
inline const char* kDumbbellColumnBig = "Prefabs/Hazards/DumbbellColumnBig";
inline const char* kThornTrap = "Prefabs/Hazards/ThornTrap";
inline const char* kPushTrap = "Prefabs/Hazards/PushTrap";
inline const char* kBorderGround = "Prefabs/Hazards/BorderGround";
inline const char* kBorderMap = "Prefabs/Hazards/BorderMap";
inline const char* kKey = "Prefabs/Hazards/Key";
inline const char* kDumbbell = "Prefabs/Hazards/Dumbbell";

// Scenery
inline const char* kRoadRandom = "Prefabs/Scenery/RoadRandom";
inline const char* kGround = "Prefabs/Scenery/Ground";
inline const char* kTrucThang = "Prefabs/Scenery/truc_thang";

// Layers (see content/README-game.md)
constexpr int kLayerDefault = 0;
constexpr int kLayerGround = 9;
constexpr int kLayerCharacter = 10;  // bones and hit zones of people
constexpr int kLayerProjectile = 11;
constexpr int kLayerHazard = 12;
constexpr int kLayerTrigger = 13;
constexpr int kLayerSpentDumbbell = 14;
constexpr int kLayerUi = 5;
constexpr int kLayerWalker = 16;  // the body that carries a walking character

}  // namespace gen

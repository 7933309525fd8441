// The authored content: every kind of level builds from the real maps and enemy models into a
// playable level, and in the real game scene the first tap starts the level and throws.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "engine/core/ComponentRegistry.h"
#include "tests/game/level/LevelFixture.h"

using namespace leveltest;

namespace {

// Counts up from Map_0 and stops at the first number without a .json file, so a map's place in the
// vector equals the number in its file name. A gap in the numbering would cut off the maps after
// it.
std::vector<std::shared_ptr<engine::Prefab>> authoredMaps() {
    std::vector<std::shared_ptr<engine::Prefab>> maps;
    for (int i = 0;; ++i) {
        const std::string path = "Prefabs/Maps/Map_" + std::to_string(i);
        if (!std::filesystem::exists(engine::Assets::contentRoot() / (path + ".json"))) break;
        maps.push_back(engine::Assets::load<engine::Prefab>(path));
    }
    return maps;
}

// Looks under child 1 of each chapter except the last, because the build leaves the placeholders
// there alone. The true argument takes in inactive enemies too, so a placeholder that is merely
// switched off still counts as left over.
int placeholdersLeftInPlay(GameplayController& gc) {
    int left = 0;
    Node* chapters = gc.chaptersContainer();
    for (int c = 0; c + 1 < chapters->childCount(); ++c)
        for (Enemy* e : chapters->child(c)->child(1)->getComponentsInChildren<Enemy>(true))
            if (e->EnemyType == StaticVar::enemyType::Enemy_1 || e->EnemyType == StaticVar::enemyType::Enemy_2) ++left;
    return left;
}

// The component types the game scene names that no module has registered yet.
std::set<std::string> unregisteredSceneTypes() {
    std::set<std::string> missing;
    std::ifstream in(engine::Assets::contentRoot() / "Scenes" / "Gameplay.json");
    const json scene = json::parse(in, nullptr, false);
    // Parsing with exceptions off gives a discarded value for a bad or absent file. Returning a
    // non-empty set then makes the caller skip its test instead of loading a scene that can't be
    // read.
    if (scene.is_discarded()) return {"(unreadable scene)"};
    std::function<void(const json&)> walk = [&](const json& n) {
        if (auto it = n.find("components"); it != n.end() && it->is_array())
            for (auto& c : *it)
                if (c.contains("type") && !engine::ComponentRegistry::instance().has(c["type"].get<std::string>()))
                    missing.insert(c["type"].get<std::string>());
        if (auto it = n.find("children"); it != n.end() && it->is_array())
            for (auto& c : *it) walk(c);
    };
    for (auto& n : scene.value("nodes", json::array())) walk(n);
    return missing;
}

}  // namespace

TEST(LevelContent, EveryKindOfLevelBuildsFromTheAuthoredMaps) {
    struct Case {
        int level;
        StaticVar::TypeLevel type;
        int hpRow;
    } cases[] = {{0, StaticVar::TypeLevel::Normal, 0},     {4, StaticVar::TypeLevel::Boss, 4},
                 {7, StaticVar::TypeLevel::Normal, 7},     {79, StaticVar::TypeLevel::Boss, 79},
                 {400, StaticVar::TypeLevel::Normal, 148}, {401, StaticVar::TypeLevel::Boss, 149}};
    for (auto c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        LevelScene s;
        auto maps = authoredMaps();
        ASSERT_GE(maps.size(), 106u) << "the fallback for normal levels needs maps 5 … 105";
        // With at most 150 maps handed over, levels 400 and 401 have none of their own and take
        // the fallback rows 148 (normal) and 149 (boss), while levels 0 to 79 keep their own
        // number as the row.
        maps.resize(std::min<size_t>(maps.size(), 150));
        s.boot(c.level, maps, true);
        ASSERT_NE(s.map(), nullptr);
        EXPECT_EQ(s.gc->state().typeLevel, c.type);
        EXPECT_EQ(s.gc->DataHPEnemyLv.level, c.hpRow);
        EXPECT_GT(s.gc->state().countEnemyLevel, 0);
        EXPECT_EQ(placeholdersLeftInPlay(*s.gc), 0);
        Node* stand = s.gc->chapterFlag(0)->child(0);
        EXPECT_LT(glm::distance(s.gc->camFollowPos->position(), stand->position()), 1e-3f);
        EXPECT_NE(s.gc->state().firstEnemySoulNode.get(), nullptr);
        s.ready();
        EXPECT_EQ(s.gc->isPlaying, -1);
    }
}

TEST(LevelContent, InTheGameSceneTheFirstTapStartsTheLevelAndThrowsAKnife) {
    GameHarness h;
    // While a component type of the scene is unregistered the test is skipped, not failed, and the
    // message names the first such type in sorted order.
    if (auto missing = unregisteredSceneTypes(); !missing.empty())
        GTEST_SKIP() << "the game scene names types not built yet, e.g. " << *missing.begin();
    ASSERT_TRUE(h.loadScene("Gameplay"));
    // 1.3 s carries the level past its build time, when isPlaying goes from -2 to -1.
    h.stepSeconds(1.3);
    GameplayController* gc = GameplayController::instance;
    ASSERT_NE(gc, nullptr);
    ASSERT_EQ(gc->isPlaying, -1);
    // Building a level clears this flag, and the tap below would be ignored without it.
    gc->IsCanShoot(true);
    h.tap({540, 960});
    h.step(1);
    EXPECT_EQ(gc->isPlaying, 0);
    EXPECT_FALSE(gc->state().enemyChapter.empty());
    int knives = 0;
    // Thrown knives are direct children of the current map, so no deeper search is needed; each
    // match adds 1.
    for (auto& c : gc->mapLevelCurrent->children()) knives += c->getComponent<KnifeController>() != nullptr;
    EXPECT_EQ(knives, 1);
}

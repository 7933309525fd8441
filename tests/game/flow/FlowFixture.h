#pragma once
// A small game scene built in code for the level-flow tests: the save store, the UI hub with
// the win, lose and continue panels in the shapes the level controller addresses, the level
// controller itself, and level maps written as prefab text so `init` builds them the way it
// builds authored ones.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/Prefab.h"
#include "engine/core/Assets.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/store/PreferenceStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/actors/Enemy.h"
#include "game/data/PersistentState.h"
#include "game/data/SaveGame.h"
#include "game/data/TemplateList.h"
#include "game/level/GameplayController.h"
#include "game/ui/UIController.h"
#include "tests/support/GameHarness.h"

namespace flowtest {

// The child at `i`, made (with any missing ones before it) when absent.
inline engine::Node& kid(engine::Node& n, int i) {
    while (n.childCount() <= i) n.createChild("Child" + std::to_string(n.childCount()));
    return *n.child(i);
}

inline engine::Node& path(engine::Node& n, std::initializer_list<int> indices) {
    engine::Node* at = &n;
    for (int i : indices) at = &kid(*at, i);
    return *at;
}

inline engine::Text& textAt(engine::Node& n, std::initializer_list<int> indices) {
    engine::Node& t = path(n, indices);
    if (auto* existing = t.getComponent<engine::Text>()) return *existing;
    return t.addComponent<engine::Text>();
}

inline engine::Image& imageAt(engine::Node& n, std::initializer_list<int> indices) {
    engine::Node& t = path(n, indices);
    if (auto* existing = t.getComponent<engine::Image>()) return *existing;
    return t.addComponent<engine::Image>();
}

// One chapter of a test map: enemies at these positions (relative to the chapter), hostages
// likewise, and camera waypoints after the exit point when `runWaypoints` is set.
struct ChapterSpec {
    std::vector<engine::vec3> enemies;
    int hostages = 0;
    bool runWaypoints = false;
    bool moveShoot = false;  // the stand point drifts 10 units forward while the player throws
};

// A map shaped like the authored ones: child 1 holds the chapters (the last one is the finish
// area on a normal level), child 2 the boss carrier with its target point at child 0 -> child 1.
// Chapters sit 200 units apart along +z.
inline std::string mapText(const std::vector<ChapterSpec>& chapters, bool finishArea) {
    using nlohmann::json;
    auto node = [](const std::string& name, engine::vec3 p = engine::vec3(0.f)) {
        return json{{"name", name}, {"position", {p.x, p.y, p.z}}};
    };
    json chapterList = json::array();
    const int n = static_cast<int>(chapters.size()) + (finishArea ? 1 : 0);
    for (int c = 0; c < n; ++c) {
        const bool finish = finishArea && c == n - 1;
        const ChapterSpec spec = finish ? ChapterSpec{} : chapters[static_cast<size_t>(c)];
        json enemies = json::array();
        for (size_t i = 0; i < spec.enemies.size(); ++i) {
            json e = node("Enemy_" + std::to_string(i), spec.enemies[i]);
            e["components"] = json::array({json{{"type", "Enemy"}, {"fields", {{"EnemyType", 2}}}}});
            enemies.push_back(e);
        }
        json hostages = json::array();
        for (int i = 0; i < (finish ? 3 : spec.hostages); ++i) {
            json h = node((finish ? "Start_" : "Hostage_") + std::to_string(i), engine::vec3(10.f * i - 10.f, 0, 40));
            if (!finish) {
                h["components"] = json::array({json{{"type", "PeopleHelp"}}});
                json thanks = node("Thanks");
                thanks["children"] = json::array({node("Alt0"), node("Alt1")});
                json signs = node("Signs");
                signs["children"] = json::array({node("Help"), thanks});
                h["children"] = json::array({node("Body0"), node("Body1"), signs});
            }
            hostages.push_back(h);
        }
        json exit = node("ExitPoint", engine::vec3(0, 0, 20));
        if (spec.runWaypoints) {
            json run = node("PointRun");
            run["children"] = json::array({node("W0", engine::vec3(40, 0, 60)), node("W1", engine::vec3(40, 0, 140))});
            exit["children"] = json::array({run});
        }
        json stand = node("StandPoint");
        if (spec.moveShoot) {
            json drift = node("PointMoveShoot");
            drift["children"] = json::array({node("M0", engine::vec3(0, 0, 10))});
            stand["children"] = json::array({node("Marker"), drift});
        }
        json flagChildren = json::array({stand, node("LookTarget", engine::vec3(0, 0, 50)), exit});
        if (finish) flagChildren.push_back(node("GatheringPoint", engine::vec3(0, 0, 80)));
        json flag = node("Flag");
        flag["children"] = flagChildren;
        json scenery = node("Scenery");
        if (finish) scenery["children"] = json::array({node("truc_thang", engine::vec3(0, 10, 90))});
        json chapter = node((finish ? "Finish" : "Chapter_") + (finish ? std::string() : std::to_string(c)),
                            engine::vec3(0, 0, 200.f * c));
        json enemiesNode = node("Enemies");
        enemiesNode["children"] = enemies;
        json hostagesNode = node("Hostages");
        hostagesNode["children"] = hostages;
        chapter["children"] =
            json::array({scenery, enemiesNode, hostagesNode, node("Hazards"), flag, node("MiniBoss")});
        chapterList.push_back(chapter);
    }
    json chaptersNode = node("Chapters");
    chaptersNode["children"] = chapterList;
    json boss = node("Carrier", engine::vec3(0, 30, 200.f * n));
    json bossBody = node("Body");
    bossBody["children"] = json::array({node("Hull"), node("Target")});
    boss["children"] = json::array({bossBody});
    json root = node("TestMap");
    root["children"] = json::array({node("Environment"), chaptersNode, boss});
    return root.dump();
}

// Two chapters of two enemies each, then the finish area.
inline std::vector<ChapterSpec> twoChapters() {
    return {ChapterSpec{{engine::vec3(-10, 0, 60), engine::vec3(10, 0, 60)}, 1, false},
            ChapterSpec{{engine::vec3(0, 0, 70)}, 0, true}};
}

class FlowScene {
public:
    // `maps` are indexed by level, as TemplateList.maps is. `savedLevel` is written to the
    // save record before the store is opened by the game.
    // `maps` are prefab texts (or, with `authoredPaths`, content paths such as
    // "Prefabs/Maps/Map_0", played with the enemy models of the first phase).
    explicit FlowScene(const std::vector<std::string>& maps, int savedLevel = 0, bool authoredPaths = false) {
        if (savedLevel != 0) harness.prefs().setString("DataSave", nlohmann::json{{"Level", savedLevel}}.dump());
        engine::World& w = harness.world();

        engine::Node& data = w.create("Data");
        data.addComponent<SaveGame>();
        data.addComponent<PersistentState>();
        auto& templates = data.addComponent<TemplateList>();
        for (size_t i = 0; i < maps.size(); ++i)
            templates.maps.push_back(authoredPaths ? engine::Assets::load<engine::Prefab>(maps[i])
                                                   : engine::Prefab::fromText(maps[i], "TestMap_" + std::to_string(i)));
        if (authoredPaths) {
            templates.small_Enemy.push_back(engine::Assets::load<engine::Prefab>("Prefabs/Enemies/small_0"));
            templates.big_Enemy.push_back(engine::Assets::load<engine::Prefab>("Prefabs/Enemies/big_0"));
        }
        templates.rocket = engine::Prefab::fromText(R"({"name": "Rocket", "children": [{}, {}, {}]})", "TestRocket");

        engine::Node& uiNode = w.create("UI");
        ui = &uiNode.addComponent<UIController>();
        winPanel = &uiNode.createChild("WinPanel");
        losePanel = &uiNode.createChild("LosePanel");
        continuePanel = &uiNode.createChild("ContinuePanel");
        ratePanel = &uiNode.createChild("RatePanel");
        blocker = &uiNode.createChild("NotRaycastUnlockDino");
        for (engine::Node* p : {winPanel, losePanel, continuePanel, ratePanel, blocker}) p->setActive(false);
        ui->winPanel = winPanel;
        ui->losePanel = losePanel;
        ui->continuePanel = continuePanel;
        ui->ratePanel = ratePanel;
        ui->notRaycastUnlockDino = blocker;
        ui->blackBG = &uiNode.createChild("BlackBG");
        ui->menuPanel = &uiNode.createChild("Menu");
        ui->inGamePanel = &uiNode.createChild("InGame");
        imageAt(*ui->inGamePanel.get(), {0, 0, 0});
        textAt(*ui->inGamePanel.get(), {0, 0, 1, 0});
        // Win panel: gift bar, result block (kills, coins, multiplier strip), buttons.
        giftFill = &imageAt(*winPanel, {0, 1, 0, 0});
        giftText = &textAt(*winPanel, {0, 1, 0, 1});
        killText = &textAt(*winPanel, {0, 2, 0, 0});
        coinsText = &textAt(*winPanel, {0, 2, 1, 0});
        engine::Node& strip = path(*winPanel, {0, 2, 2});
        for (int z = 0; z < 7; ++z) path(strip, {0, z, 0});
        path(strip, {1});
        path(strip, {2, 0}).setLocalPosition(engine::vec3(-3.5f, 0, 0));
        path(strip, {2, 1}).setLocalPosition(engine::vec3(3.5f, 0, 0));
        claimText = &textAt(*winPanel, {0, 3, 0, 0, 0});
        path(*winPanel, {0, 3, 1});
        loseLevelText = &textAt(*losePanel, {0, 0, 0});
        countdownText = &textAt(*continuePanel, {0, 1});
        skipControl = &path(*continuePanel, {0, 2, 1});

        engine::Node& level = w.create("Level");
        camera = &w.create("CamFollowPos");
        engine::Node& mapPos = w.create("MapPos");
        engine::Node& weapons = w.create("WeaponsPoint");
        for (int i = 0; i < 3; ++i) kid(weapons, i);
        rocketPoint = &w.create("RocketPoint");
        shootBossPanel = &w.create("ShootBossPanel");
        kid(*shootBossPanel, 0);
        shootBossPanel->setActive(false);
        newWeaponPanel = &w.create("NewWeaponPanel");
        path(*newWeaponPanel, {0, 1, 0});
        path(*newWeaponPanel, {0, 2, 1});
        newWeaponPanel->setActive(false);
        gc = &level.addComponent<GameplayController>();
        gc->camFollowPos = camera;
        gc->mapPos = &mapPos;
        gc->weaponsPoint = &weapons;
        gc->posInstantiateRocket = rocketPoint;
        gc->shootBossPanel = shootBossPanel;
        gc->newWeaponPanel = newWeaponPanel;
        // A straight arrow: the strip is crossed at an even pace.
        gc->stateForTests().animationCurve = {engine::vec2(0, 0), engine::vec2(1, 1)};
    }

    engine::World& world() { return harness.world(); }
    engine::PreferenceStore& prefs() { return harness.prefs(); }
    void step(int frames = 1) { harness.step(frames); }
    void stepSeconds(double s) { harness.stepSeconds(s); }
    template <class F>
    bool stepUntil(F&& done, double maxSeconds) {
        return harness.stepUntil(std::forward<F>(done), maxSeconds);
    }

    // Steps until the level is built and waits for its first tap, then starts play.
    void startLevel() {
        ASSERT_TRUE(stepUntil([&] { return gc->isPlaying == -1; }, 3.0)) << "the level was never ready";
        gc->startLevel();
        ASSERT_EQ(gc->isPlaying, 0);
    }

    // Kills every enemy of the current chapter in one go, the way a hit reports a death.
    void killChapter() {
        for (auto& e : gc->state().enemyChapter)
            if (e) e->dead();
        gc->checkNonEnemyAlive();
    }

    // Steps until the chapter change has handed over to the next chapter.
    bool waitChapterStarted(int chapter, double maxSeconds = 10.0) {
        return stepUntil(
            [&] { return gc->chapterCurrent == chapter && !gc->state().jumpChapterRoutine && gc->isPlaying == 0; },
            maxSeconds);
    }

    nlohmann::json record() { return nlohmann::json::parse(prefs().getString("DataSave", "{}")); }
    int coins() { return prefs().getInt("Diamond", 0); }

    GameHarness harness;
    UIController* ui = nullptr;
    GameplayController* gc = nullptr;
    engine::Node *winPanel = nullptr, *losePanel = nullptr, *continuePanel = nullptr, *ratePanel = nullptr,
                 *blocker = nullptr;
    engine::Node *camera = nullptr, *rocketPoint = nullptr, *shootBossPanel = nullptr, *newWeaponPanel = nullptr;
    engine::Node* skipControl = nullptr;
    engine::Image* giftFill = nullptr;
    engine::Text *giftText = nullptr, *killText = nullptr, *coinsText = nullptr, *claimText = nullptr,
                 *loseLevelText = nullptr, *countdownText = nullptr;
};

}  // namespace flowtest

/*
 * Builds test levels in two stages: plain spec structs become JSON, the JSON becomes prefab text,
 * and the text becomes prefabs that fill the template lists. LevelScene then creates the save,
 * state, template, UI and camera nodes in one harness world, wires them to the level controller
 * and steps time until the first map exists. The controller and UI pointers stay null until boot
 * has run, so call boot before the map accessors, rebuild or ready. The order of children in the
 * JSON is part of the contract, because nodes are also looked up by child position.
 */
#pragma once
// A small game scene built in code for the level controller: the controllers the level reads
// (save store, templates, persistent state, UI hub) and map templates written as prefab text
// with exactly the child shape the controller addresses. Enemy models are named by phase
// ("big_3", "small_3") so a test can read which phase a build used.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/Prefab.h"
#include "engine/core/Assets.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/store/PreferenceStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/actors/Enemy.h"
#include "game/actors/KnifeController.h"
#include "game/data/PersistentState.h"
#include "game/data/SaveGame.h"
#include "game/data/StaticVar.h"
#include "game/data/TemplateList.h"
#include "game/level/GameplayController.h"
#include "game/ui/UIController.h"
#include "tests/support/GameHarness.h"

namespace leveltest {

using engine::Node;
using engine::vec3;
using nlohmann::json;

// The chapter lists further down fill this by position (type, position, scale, active), so
// reordering or inserting a field changes their meaning.
struct EnemySpec {
    StaticVar::enemyType type = StaticVar::enemyType::Enemy_1;
    vec3 position{0.f};
    float scale = 150.f;
    bool active = true;
};

// Also filled by position: enemies, hostages, mini-bosses, z. An entry ending in 1, 0, 0.f has one
// hostage, no mini-boss and z 0.
struct ChapterSpec {
    std::vector<EnemySpec> enemies;
    int hostages = 0;
    int miniBosses = 0;
    float z = 0.f;  // chapters are laid out along +z
};

inline json vecJson(const vec3& v) { return json::array({v.x, v.y, v.z}); }

// A chapter with the shape of an authored one: scenery (a road with 4 variants of 7 each),
// enemies, hostages, props, flag (stand point, look target, exit), mini-bosses.
inline json chapterJson(const ChapterSpec& c, int index) {
    // Lists are spelled json::array because nlohmann reads a braced list of string-led pairs as an
    // object, which would turn a list of nodes into a single node.
    json road = {{"name", "RoadRandom_A"}, {"children", json::array()}};
    for (int v = 0; v < 4; ++v) {
        json variant = {{"name", "V" + std::to_string(v)}, {"children", json::array()}};
        for (int s = 0; s < 7; ++s) variant["children"].push_back({{"name", "S" + std::to_string(s)}});
        // push_back copies the variant, so its seven segments must be in place first. The road
        // ends up with 4 x 7 = 28 segments, from V0/S0 to V3/S6.
        road["children"].push_back(variant);
    }
    // The group node is written even when the chapter has no enemies, so the groups after it keep
    // their child positions. Hostages and MiniBosses follow the same rule.
    json enemies = {{"name", "Enemies"}, {"children", json::array()}};
    for (size_t i = 0; i < c.enemies.size(); ++i) {
        const auto& e = c.enemies[i];
        // The type is stored as the enum's integer value and scale as a single number. Inactive
        // enemies are still written, with active false, so they take up a child index like the
        // others.
        enemies["children"].push_back(
            {{"name", "E" + std::to_string(i)},
             {"position", vecJson(e.position)},
             {"rotation", json::array({0, 180, 0})},
             {"scale", e.scale},
             {"active", e.active},
             {"components", json::array({{{"type", "Enemy"}, {"fields", {{"EnemyType", int(e.type)}}}}})}});
    }
    json hostages = {{"name", "Hostages"}, {"children", json::array()}};
    // Each hostage gets the same three children, with Signs last. Help starts hidden and Thanks
    // starts shown, so a test can tell when the two have been switched.
    for (int i = 0; i < c.hostages; ++i)
        hostages["children"].push_back(
            {{"name", "H" + std::to_string(i)},
             {"components", json::array({{{"type", "PeopleHelp"}}})},
             {"children", json::array({{{"name", "A"}},
                                       {{"name", "B"}},
                                       {{"name", "Signs"},
                                        {"children", json::array({{{"name", "Help"}, {"active", false}},
                                                                  {{"name", "Thanks"}, {"active", true}}})}}})}});
    json bosses = {{"name", "MiniBosses"}, {"children", json::array()}};
    // Mini-bosses start inactive and are spread 5 units apart in x: index 0 is at x 0, index 2 at
    // x 10, all with y 18 and z 40.
    for (int i = 0; i < c.miniBosses; ++i)
        bosses["children"].push_back({{"name", "M" + std::to_string(i)},
                                      {"position", json::array({i * 5.0, 18.0, 40.0})},
                                      {"active", false},
                                      {"components", json::array({{{"type", "MiniBossScript"}}})}});
    json flag = {
        {"name", "Flag"},
        {"children",
         json::array({{{"name", "Stand"},
                       {"position", json::array({0, 9, 0})},
                       {"children", json::array({{{"name", "Facing"}, {"position", json::array({0, 0, -20})}}})}},
                      {{"name", "Look"},
                       {"position", json::array({20, 24, 60})},
                       {"children", json::array({{{"name", "Entry"}, {"position", json::array({0, 40, 160})}}})}},
                      {{"name", "Exit"}, {"position", json::array({0, 9, 80})}}})}};
    // Child order is fixed: Scenery 0, Enemies 1, Hostages 2, Props 3, Flag 4, MiniBosses 5.
    // LevelScene::enemies takes child 1, so a group inserted before Enemies would make it return
    // the wrong node.
    return {{"name", "Chapter_" + std::to_string(index)},
            {"position", json::array({0, 0, c.z})},
            {"children", json::array({{{"name", "Scenery"}, {"children", json::array({road})}},
                                      enemies,
                                      hostages,
                                      {{"name", "Props"}},
                                      flag,
                                      bosses})}};
}

// The position of a spec in the vector gives its chapter index and name, so the first becomes
// Chapter_0. The tree is dumped to text and parsed again, so the prefab is made from text and not
// from live nodes.
inline std::shared_ptr<engine::Prefab> mapPrefab(const std::vector<ChapterSpec>& chapters, const std::string& name) {
    json chaptersNode = {{"name", "Chapters"}, {"children", json::array()}};
    for (size_t i = 0; i < chapters.size(); ++i) chaptersNode["children"].push_back(chapterJson(chapters[i], int(i)));
    // Chapters is the second child, between Environment and Carrier. Carrier, which holds the Boss
    // node, starts inactive.
    json map = {
        {"name", name},
        {"children",
         json::array({{{"name", "Environment"}},
                      chaptersNode,
                      {{"name", "Carrier"},
                       {"active", false},
                       {"children",
                        json::array({{{"name", "Boss"},
                                      {"children", json::array({{{"name", "Body"}}, {{"name", "Target"}}})}}})}}})}};
    return engine::Prefab::fromText(map.dump(), name + ".json");
}

// Every model has type Enemy_3 whatever its name, so tests should tell models apart by name and
// not by type. The soulNode and headPart fields repeat the names of the two children; rename them
// together.
inline std::shared_ptr<engine::Prefab> enemyModel(const std::string& name) {
    json model = {
        {"name", name},
        {"components",
         json::array(
             {{{"type", "Enemy"},
               {"fields",
                {{"EnemyType", int(StaticVar::enemyType::Enemy_3)}, {"soulNode", "Soul"}, {"headPart", "Head"}}}}})},
        {"children", json::array({{{"name", "Soul"}, {"position", json::array({0, 12, 0})}},
                                  {{"name", "Head"}, {"position", json::array({0, 8, 0})}}})}};
    return engine::Prefab::fromText(model.dump(), name + ".json");
}

// Makes a single node without children; with the default argument it has no components either.
inline std::shared_ptr<engine::Prefab> plainPrefab(const std::string& name, const json& components = json::array()) {
    json p = {{"name", name}, {"components", components}};
    return engine::Prefab::fromText(p.dump(), name + ".json");
}

// Three chapters: two playable and the finish area; placeholders of both types everywhere.
inline std::vector<ChapterSpec> normalChapters() {
    using T = StaticVar::enemyType;
    // Chapter 0 mixes three enemy types and has the only hostage. Chapter 1 contains the one
    // inactive enemy, for tests that depend on the active flag. Enemy positions leave out the
    // chapter's offset: the last enemy has z 20 although its chapter sits at z 400.
    return {
        {{{T::Enemy_1, {10, 0, 50}, 170.f}, {T::Enemy_2, {-3, 0, 30}, 120.f}, {T::Enemy_C1, {0, 0, 60}, 150.f}},
         1,
         0,
         0.f},
        {{{T::Enemy_2, {0, 0, 40}, 130.f}, {T::Enemy_1, {5, 0, 45}, 150.f, false}}, 0, 0, 200.f},
        {{{T::Enemy_1, {0, 0, 20}, 150.f}}, 0, 0, 400.f},
    };
}

inline std::vector<ChapterSpec> bossChapters() {
    using T = StaticVar::enemyType;
    // The mini-boss counts differ, 2 and then 3, so a test can tell which chapter's group it is
    // looking at.
    return {
        {{{T::Enemy_2, {0, 0, 30}, 130.f}}, 0, 2, 0.f},
        {{{T::Enemy_1, {0, 0, 30}, 170.f}}, 0, 3, 200.f},
    };
}

// The whole scene: step it with the harness.
struct LevelScene {
    // Owns the world that the raw pointers below refer to. They own nothing and are valid only
    // while this harness and their nodes live.
    GameHarness h;
    Node* root = nullptr;
    GameplayController* gc = nullptr;
    UIController* ui = nullptr;
    TemplateList* templates = nullptr;
    engine::Camera* cam = nullptr;
    Node* inGamePanel = nullptr;
    Node* menuPanel = nullptr;

    explicit LevelScene(uint64_t seed = 1) : h(seed) {}

    engine::World& world() { return h.world(); }

    // Builds the controllers and runs the scene start up to the first built level.
    // `maps` replaces the default map list (every index the same normal map).
    // With `authored`, the maps, enemy models and marker are the game's own content.
    void boot(int level, std::vector<std::shared_ptr<engine::Prefab>> maps = {}, bool authored = false) {
        engine::World& w = world();
        root = &w.create("Game");
        root->addComponent<SaveGame>();
        // Only Level is replaced; the rest of the record is written back as it was read. This
        // happens before PersistentState is added, so the save already holds the requested level
        // by then.
        auto record = SaveGame::readRecord();
        record["Level"] = level;
        SaveGame::writeRecord(record);
        root->addComponent<PersistentState>();

        templates = &root->addComponent<TemplateList>();
        // An empty list gets 106 entries, for levels 0 to 105, that share just two prefabs, with
        // isBossLevel choosing between them. This happens with authored set as well, since that
        // flag is read only for the enemy models and the soul marker; authored maps have to be
        // passed in.
        if (maps.empty()) {
            auto normal = mapPrefab(normalChapters(), "NormalMap");
            auto boss = mapPrefab(bossChapters(), "BossMap");
            for (int i = 0; i < 106; ++i) maps.push_back(StaticVar::isBossLevel(i) ? boss : normal);
        }
        templates->maps = maps;
        // Each pass adds one big and one small model, which keeps the two lists parallel. Phase 3
        // adds big_3 and small_3, or loads Prefabs/Enemies/big_3 and small_3 when authored is set.
        for (size_t p = 0; p < StaticVar::levelPhaseEnemy.size(); ++p) {
            const std::string big = "big_" + std::to_string(p), small = "small_" + std::to_string(p);
            templates->big_Enemy.push_back(authored ? engine::Assets::load<engine::Prefab>("Prefabs/Enemies/" + big)
                                                    : enemyModel(big));
            templates->small_Enemy.push_back(authored ? engine::Assets::load<engine::Prefab>("Prefabs/Enemies/" + small)
                                                      : enemyModel(small));
        }
        templates->soulObject =
            authored ? engine::Assets::load<engine::Prefab>("Prefabs/Effects/Soul") : plainPrefab("SoulMarker");
        // The same key names both the knife template and the node under Knives below, so the two
        // must stay equal. The template list and the node group also share their order: this knife
        // first, then Other.
        const std::string knife = StaticVar::knifeKeyRare1.front();
        templates->knifes.push_back(
            plainPrefab(knife, json::array({{{"type", "Rigidbody"}, {"fields", {{"useGravity", false}}}},
                                            {{"type", "KnifeController"}}})));
        templates->knifes.push_back(plainPrefab("Other", json::array({{{"type", "KnifeController"}}})));

        // Only the two panels and BlackBG are handed to UIController through fields. Fill, Label
        // and HowToPlay are not, so their names and places in this tree are all that identifies
        // them.
        Node& uiNode = w.create("UI", root);
        ui = &uiNode.addComponent<UIController>();
        menuPanel = &w.create("Menu", &uiNode);
        inGamePanel = &w.create("InGame", &uiNode);
        Node& top = w.create("Top", inGamePanel);
        Node& bar = w.create("Bar", &top);
        w.create("Fill", &bar).addComponent<engine::Image>();
        Node& labelHolder = w.create("LabelHolder", &bar);
        w.create("Label", &labelHolder).addComponent<engine::Text>();
        w.create("HowToPlay", inGamePanel).setActive(false);
        ui->menuPanel = menuPanel;
        ui->inGamePanel = inGamePanel;
        ui->blackBG = &w.create("BlackBG", &uiNode);

        Node& levelNode = w.create("Level", root);
        gc = &levelNode.addComponent<GameplayController>();
        Node& camNode = w.create("Camera", &levelNode);
        camNode.setTag("MainCamera");
        cam = &camNode.addComponent<engine::Camera>();
        cam->farClip = 20000.f;
        // The component already exists, but the scene start runs only at the first step below. All
        // the references set here have to be in place before that step.
        gc->mainCam = cam;
        gc->camFollowPos = &camNode;
        gc->mapPos = &w.create("MapPos", &levelNode);
        // Weapons and the throw point hang under the camera node, so they move and turn with it.
        Node& weapons = w.create("Weapons", &camNode);
        Node& knives = w.create("Knives", &weapons);
        w.create(knife, &knives);
        w.create("Other", &knives);
        w.create("Launcher", &weapons);
        Node& supers = w.create("Supers", &weapons);
        w.create("GlovePoint", &supers).setLocalPosition({1, -1, 5});
        w.create("TNTPoint", &supers).setLocalPosition({-1, -1, 5});
        gc->weaponsPoint = &weapons;
        Node& throwPoint = w.create("ThrowPoint", &camNode);
        throwPoint.setLocalPosition({2, -2, 4});
        gc->pointCreateKnife = &throwPoint;

        h.step(1);  // scene start: init is due 0.05 s later
        // 0.1 s goes past the 0.05 s delay, so init has run when boot returns.
        h.stepSeconds(0.1);
    }

    // Reads the controller's current map on each call, so the result follows a rebuild. Pointers
    // kept from before a rebuild refer to the destroyed map.
    Node* map() const { return gc->mapLevelCurrent.get(); }
    Node* chapter(int i) const { return gc->chapterNode(i); }
    // Child 1 is the Enemies group in the order chapterJson writes. Gives null when the chapter
    // does not exist.
    Node* enemies(int i) const { return chapter(i) ? chapter(i)->child(1) : nullptr; }

    // Rebuilds the level for another index, as a replay or next level would.
    void rebuild(int level) {
        if (Node* m = map()) world().destroy(m);
        // The level must be set before init, which is called directly here and does not wait for
        // the scene-start delay. This method changes only the live state and leaves the save
        // record alone.
        PersistentState::instance->level = level;
        gc->init();
        h.step(1);
    }

    // Ready for the first tap: play state −1 and taps accepted.
    void ready() {
        // Time runs first and shooting is enabled afterwards, so the call to IsCanShoot comes
        // after whatever happens in those 1.1 s.
        h.stepSeconds(1.1);
        gc->IsCanShoot(true);
    }

    int knifeCount() const {
        int n = 0;
        // Counts direct children of the map only. A knife parented deeper, for example under an
        // enemy, is left out, and so are the nodes under Weapons. Without a map the count is 0.
        if (Node* m = map())
            for (auto& c : m->children())
                if (c->getComponent<KnifeController>()) ++n;
        return n;
    }
};

}  // namespace leveltest

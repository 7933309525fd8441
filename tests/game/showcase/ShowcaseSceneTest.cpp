// The showcase scenes behind the content screenshots, loaded the way `throwline --scene` loads
// them: each one loads with no game controller, shows what its picture is for, and the labels
// and models sit inside the picture at the size the README's command line uses.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/platform/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/actors/Enemy.h"
#include "game/level/HandControll.h"
#include "tests/support/GameHarness.h"

namespace {

using engine::Node;
using engine::vec2;
using engine::vec3;
namespace fs = std::filesystem;

const fs::path kContent = THROWLINE_CONTENT_DIR;

struct Showcase : ::testing::Test {
    GameHarness h;
    // Loads the scene for a picture of `w` x `h` pixels and lets it settle (bodies land, the
    // idle clips start), like the 30 frames of the screenshot run.
    void load(const std::string& name, int w, int hgt) {
        h.input().setScreenSize(w, hgt);
        ASSERT_TRUE(h.loadScene(name)) << name;
        h.step(30);
    }
    // A top-level node; the test stops when the scene lacks it.
    Node& top(const std::string& name) {
        Node* n = h.world().find(name);
        if (!n) throw std::runtime_error("scene has no top-level node " + name);
        return *n;
    }
    static engine::Camera* cameraNamed(const std::string& name) {
        for (auto* c : engine::Camera::all())
            if (c->node().name() == name) return c;
        return nullptr;
    }
    // True when the world point is in front of the camera and inside its part of the screen.
    static bool inView(const engine::Camera& cam, vec3 world) {
        vec3 s = cam.worldToScreenPoint(world);
        engine::vec4 r = cam.pixelRect();
        return s.z > cam.nearClip && s.x >= r.x && s.x <= r.x + r.z && s.y >= r.y && s.y <= r.y + r.w;
    }
    static std::vector<engine::Text*> texts(Node& root) { return root.getComponentsInChildren<engine::Text>(); }
};

// Every showcase scene in the content folder loads, lights itself and has a main camera:
// a broken nested prefab or override in any of them fails here before a screenshot goes dark.
TEST_F(Showcase, EveryShowcaseSceneLoadsWithCameraAndSun) {
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(kContent / "Scenes"))
        if (e.path().stem().string().rfind("Showcase_", 0) == 0) names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    ASSERT_GE(names.size(), 4u);
    for (auto& name : names) {
        SCOPED_TRACE(name);
        load(name, 1080, 1920);
        EXPECT_NE(engine::Camera::main(), nullptr);
        if (name != "Showcase_Icons") {
            EXPECT_FALSE(engine::Light::all().empty());
        }
    }
}

// All 46 models, one small and one big per phase, stand on the stand (their live bodies do
// not fall through) facing the camera, and each phase label is under its own pair.
TEST_F(Showcase, EnemyLineupHasEveryPhaseStandingAndLabelled) {
    load("Showcase_Enemies", 1920, 1080);
    Node& lineup = top("Lineup");
    auto* cam = engine::Camera::main();
    ASSERT_NE(cam, nullptr);
    std::map<std::string, std::vector<std::string>> labels;
    for (auto* t : texts(top("Canvas"))) labels[t->text].push_back(t->node().parent()->name());
    for (int p = 0; p < 23; ++p) {
        SCOPED_TRACE(p);
        Node* cell = lineup.find("Phase_" + std::to_string(p));
        ASSERT_NE(cell, nullptr);
        auto enemies = cell->getComponentsInChildren<Enemy>();
        ASSERT_EQ(enemies.size(), 2u);
        bool small = false, big = false;
        for (auto* e : enemies) {
            Node& n = e->node();
            (n.localScale().y < 160.f ? small : big) = true;
            EXPECT_NEAR(n.position().y, cell->position().y, 0.5f) << "not standing on its step";
            EXPECT_LT(n.forward().z, -0.9f) << "not facing the camera";
            EXPECT_TRUE(inView(*cam, n.position())) << "feet outside the picture";
            EXPECT_TRUE(inView(*cam, n.position() + vec3(0, 12, 0))) << "head outside the picture";
        }
        EXPECT_TRUE(small && big);
        // the label sits just under the pair's feet on screen, between the two models
        Node* label = top("Canvas").find("Label_" + std::to_string(p));
        ASSERT_NE(label, nullptr);
        auto rect = label->getComponent<engine::RectTransform>()->screenRect();
        vec3 feet = cam->worldToScreenPoint(cell->position());
        EXPECT_NEAR(rect.x + rect.width / 2, feet.x, 25.f);
        EXPECT_LT(rect.y + rect.height, feet.y + 5.f);
        EXPECT_GT(rect.y + rect.height, feet.y - 60.f);
        EXPECT_EQ(labels["Phase " + std::to_string(p)].size(), 1u);
    }
    EXPECT_EQ(lineup.getComponentsInChildren<Enemy>().size(), 46u);
}

// The map shows as the level shows it once built: no placeholder left visible, a phase
// model where each stood, and the first chapter's enemies in the picture.
TEST_F(Showcase, MapShowsPhaseModelsWherePlaceholdersStood) {
    load("Showcase_Map", 1080, 1920);
    Node& map = top("Map");
    ASSERT_GE(map.childCount(), 2);
    int hidden = 0;
    for (auto* e : map.getComponentsInChildren<Enemy>(true)) {
        auto t = static_cast<int>(e->EnemyType);
        if (t <= 1) {
            EXPECT_FALSE(e->node().activeInHierarchy()) << e->node().name();
            ++hidden;
        }
    }
    auto models = top("Enemies").getComponentsInChildren<Enemy>();
    EXPECT_GT(hidden, 0);
    EXPECT_EQ(int(models.size()), hidden);
    auto* cam = engine::Camera::main();
    ASSERT_NE(cam, nullptr);
    int inFirstChapter = 0;
    for (auto* e : models) {
        EXPECT_GE(static_cast<int>(e->EnemyType), 2);
        if (e->node().position().z < 240.f) {
            ++inFirstChapter;
            EXPECT_TRUE(inView(*cam, e->node().position() + vec3(0, 5, 0))) << e->node().name();
        }
    }
    EXPECT_GT(inFirstChapter, 0);
}

// Each hand picture holds the one weapon it is named for (the holders switched the way the
// level switches them), the hand survives as the one HandControll, and its palm is on
// screen in portrait.
TEST_F(Showcase, HandScenesHoldTheirWeaponInView) {
    struct Case {
        const char* scene;
        const char* shown;                // under WeaponsPoint
        std::vector<const char*> hidden;  // under WeaponsPoint
    };
    const std::vector<Case> cases = {
        {"Showcase_Hand", "Knives/Knife_Rare1_0", {"RocketLauncher", "SuperWeapons"}},
        {"Showcase_HandRocket", "RocketLauncher", {"Knives", "SuperWeapons"}},
        {"Showcase_HandGlove",
         "SuperWeapons/Gloves/Combat",
         {"Knives", "RocketLauncher", "SuperWeapons/Gloves/Default", "SuperWeapons/TNT"}},
        {"Showcase_HandTNT", "SuperWeapons/TNT", {"Knives", "RocketLauncher", "SuperWeapons/Gloves"}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.scene);
        load(c.scene, 1080, 1920);
        ASSERT_NE(HandControll::instance, nullptr);
        Node& hand = HandControll::instance->node();
        Node* wp = hand.find("Arm/Forearm/Palm/WeaponsPoint");
        ASSERT_NE(wp, nullptr);
        ASSERT_NE(wp->find(c.shown), nullptr);
        EXPECT_TRUE(wp->find(c.shown)->activeInHierarchy());
        for (auto* path : c.hidden) {
            ASSERT_NE(wp->find(path), nullptr) << path;
            EXPECT_FALSE(wp->find(path)->activeInHierarchy()) << path;
        }
        if (std::string(c.shown).rfind("Knives/", 0) == 0) {
            int knivesShown = 0;
            for (int i = 0; i < wp->child(0)->childCount(); ++i) knivesShown += wp->child(0)->child(i)->activeSelf();
            EXPECT_EQ(knivesShown, 1);
        }
        auto* cam = engine::Camera::main();
        ASSERT_NE(cam, nullptr);
        EXPECT_TRUE(inView(*cam, hand.find("Arm/Forearm/Palm")->position()));
    }
}

// The weapon grid under the hand holds every knife model, every glove and the TNT, each in
// the grid camera's picture with a label of its own.
TEST_F(Showcase, WeaponGridShowsEveryModel) {
    load("Showcase_Hand", 1080, 1920);
    Node& grid = top("WeaponGrid");
    auto* cam = cameraNamed("Grid Camera");
    ASSERT_NE(cam, nullptr);
    std::set<std::string> shown;
    for (int i = 0; i < grid.childCount(); ++i) {
        Node* slot = grid.child(i);
        if (slot->childCount() == 0) continue;
        shown.insert(slot->child(0)->name());
        EXPECT_TRUE(inView(*cam, slot->position())) << slot->child(0)->name();
    }
    std::vector<std::string> want;
    for (int t = 1; t <= 3; ++t)
        for (int i = 0; i < (t == 3 ? 8 : 9); ++i)
            want.push_back("Knife_Rare" + std::to_string(t) + "_" + std::to_string(i));
    for (auto* g : {"Default", "Mario", "Leather", "Drive", "Combat", "Hookey", "Robot"})
        want.push_back(std::string("Glove ") + g);
    want.push_back("TNT");
    for (auto& w : want) EXPECT_TRUE(shown.count(w)) << w;
    std::set<std::string> labelled;
    for (auto* t : texts(top("Canvas"))) labelled.insert(t->text);
    for (auto& w : want) EXPECT_TRUE(labelled.count(w)) << w;
}

// One tile per icon file on disk, its picture loaded and its key under it, all on screen.
TEST_F(Showcase, IconGridHasEveryShopIconOnScreen) {
    load("Showcase_Icons", 1080, 1920);
    std::set<std::string> files;
    for (auto& e : fs::directory_iterator(kContent / "Textures/Icons"))
        if (e.path().extension() == ".png") files.insert(e.path().stem().string());
    ASSERT_FALSE(files.empty());
    Node& canvas = top("Canvas");
    for (auto& key : files) {
        SCOPED_TRACE(key);
        Node* tile = canvas.find("Icon_" + key);
        ASSERT_NE(tile, nullptr);
        auto* image = tile->child(0)->getComponent<engine::Image>();
        ASSERT_NE(image, nullptr);
        EXPECT_TRUE(image->sprite && image->sprite->texture);
        for (Node* n : {tile, canvas.find("Key_" + key)}) {
            ASSERT_NE(n, nullptr);
            auto r = n->getComponent<engine::RectTransform>()->screenRect();
            EXPECT_GE(r.x, 0.f);
            EXPECT_GE(r.y, 0.f);
            EXPECT_LE(r.x + r.width, 1080.f);
            EXPECT_LE(r.y + r.height, 1920.f);
        }
        EXPECT_EQ(canvas.find("Key_" + key)->getComponent<engine::Text>()->text, key);
    }
}

}  // namespace

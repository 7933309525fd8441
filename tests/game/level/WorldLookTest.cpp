// What a player sees of the world in the real game scene: the dressing that belongs to the sky
// the level drew, and a road under the path whatever road variant was drawn.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "engine/content/Prefab.h"
#include "engine/core/Assets.h"
#include "engine/core/Node.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "game/data/TemplateList.h"
#include "game/level/GameplayController.h"
#include "game/level/SceneryDressing.h"
#include "tests/support/GameHarness.h"

namespace {

using engine::Node;

// An active mesh named `name` somewhere under `n`, itself shown.
bool showsMesh(const Node& n, const std::string& name) {
    if (!n.activeInHierarchy()) return false;
    if (n.name() == name && n.getComponent<engine::MeshRenderer>()) return true;
    for (auto& c : n.children())
        if (showsMesh(*c, name)) return true;
    return false;
}

}  // namespace

TEST(WorldLook, EachLevelShowsTheDressingOfItsSkyAndARoadInEveryChapter) {
    std::set<int> seen;
    for (uint64_t seed = 1; seed <= 16 && seen.size() < 4; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        GameHarness h(seed);
        ASSERT_TRUE(h.loadScene("Gameplay"));
        h.stepSeconds(1.3);
        GameplayController* gc = GameplayController::instance;
        ASSERT_NE(gc, nullptr);
        ASSERT_TRUE(gc->mapLevelCurrent);
        const int theme = gc->state().skyTheme;
        ASSERT_GE(theme, 0) << "a sky theme was drawn";
        EXPECT_EQ(TemplateList::instance->skyBoxTheme[size_t(theme)],
                  h.world().service<engine::RenderSettings>().skybox);
        seen.insert(theme);
        Node* chapters = gc->mapLevelCurrent->child(1);
        for (auto& chapter : chapters->children()) {
            SCOPED_TRACE(chapter->name());
            Node* scenery = chapter->child(0);
            Node* node = scenery->find("Dressing");
            ASSERT_NE(node, nullptr);
            auto* dressing = node->getComponent<SceneryDressing>();
            ASSERT_NE(dressing, nullptr);
            ASSERT_EQ(dressing->themes.size(), TemplateList::instance->skyBoxTheme.size())
                << "one dressing per sky theme";
            ASSERT_EQ(node->childCount(), 1) << "only the dressing in view is built";
            EXPECT_EQ(node->child(0)->name(), dressing->themes[size_t(theme)]->rootName());
            bool road = false;
            for (auto& s : scenery->children())
                if (s->name().find("RoadRandom") != std::string::npos) road = road || showsMesh(*s, "Surface");
            EXPECT_TRUE(road) << "the road variant drawn shows its surface";
        }
    }
    EXPECT_EQ(seen.size(), 4u) << "sixteen levels drew every sky theme";
}

TEST(WorldLook, ALevelReadsOnlyTheDressingInViewAndKeepsNoneOfThem) {
    // Every chapter names a dressing per theme; a long session meets them all, so none may stay
    // in the asset cache once built (nor be read at all when not in view).
    GameHarness h(1);
    ASSERT_TRUE(h.loadScene("Gameplay"));
    h.stepSeconds(1.3);
    ASSERT_NE(GameplayController::instance, nullptr);
    ASSERT_TRUE(GameplayController::instance->mapLevelCurrent);
    int checked = 0;
    for (const auto& e : std::filesystem::directory_iterator(engine::Assets::contentRoot() / "Prefabs/Scenery")) {
        const std::string stem = e.path().stem().string();
        if (stem.rfind("Dressing_", 0) != 0 && stem.rfind("Backdrop_", 0) != 0) continue;
        ++checked;
        EXPECT_FALSE(engine::Assets::cached<engine::Prefab>("Prefabs/Scenery/" + stem)) << stem << " stays cached";
    }
    EXPECT_GE(checked, 20);
}

TEST(WorldLook, TheHarbourWaterRollsInWithItsSurfInTheDocks) {
    GameHarness h(1);  // seed 1 draws the Docks first
    ASSERT_TRUE(h.loadScene("Gameplay"));
    h.stepSeconds(1.3);
    GameplayController* gc = GameplayController::instance;
    ASSERT_TRUE(gc && gc->mapLevelCurrent);
    ASSERT_EQ(gc->state().skyTheme, 3) << "the Docks";
    // The water the level draws, shared by every harbour: the sea and its surf in one look.
    std::shared_ptr<engine::Material> water;
    int harbours = 0;
    for (engine::MeshRenderer* r : gc->mapLevelCurrent->getComponentsInChildren<engine::MeshRenderer>())
        for (const auto& m : r->materials)
            if (m && m->name == "Materials/World/Water") {
                water = m;
                ++harbours;
                EXPECT_EQ(r->materials.size(), 1u) << "no second, cut-out surf draw";
            }
    ASSERT_TRUE(water) << "the harbours draw water";
    EXPECT_GT(harbours, 1);
    EXPECT_EQ(water->shader, engine::kWaterShader);
    const engine::vec2 w0 = water->offset;
    h.stepSeconds(0.5);
    const engine::vec2 w1 = water->offset;
    EXPECT_GT(w1.x, w0.x) << "the swells roll in toward the quay (u runs out from the wall)";
    EXPECT_NE(w1.y, w0.y) << "and sway along it";
    EXPECT_LT(glm::length(w1 - w0), 0.05f) << "gently";
}

/*
 * Loads a prefab from JSON text whose component fields are asset paths, then checks by pointer
 * that the instantiated list holds the very objects registered under those paths. The component
 * types and assets are registered first, because the scene text refers to both by name.
 * Instantiating the same scene again checks that the static instance still points at the first
 * list.
 */
#include <gtest/gtest.h>

#include "DataTestSupport.h"
#include "engine/content/Prefab.h"
#include "engine/render/Material.h"
#include "game/data/DataModule.h"
#include "game/data/TemplateList.h"

namespace {

class TemplateListTest : public datatest::DataTest {};

TEST_F(TemplateListTest, SceneFieldsNameTemplatesMaterialsAndIcons) {
    registerDataComponents();
    auto map0 = engine::Prefab::fromText(R"({"name":"Map_0"})", "Prefabs/Maps/Map_0.json");
    auto map1 = engine::Prefab::fromText(R"({"name":"Map_1"})", "Prefabs/Maps/Map_1.json");
    ASSERT_TRUE(map0 && map1);
    engine::Assets::put<engine::Prefab>("Prefabs/Maps/Map_0", map0);
    engine::Assets::put<engine::Prefab>("Prefabs/Maps/Map_1", map1);
    auto dead = engine::Material::create(engine::Color(0.3f, 0.3f, 0.3f));
    engine::Assets::put<engine::Material>("Materials/Dead", dead);

    auto scene = engine::Prefab::fromText(
        R"({"name":"Templates","components":[{"type":"TemplateList","fields":{
              "maps":["Prefabs/Maps/Map_0","Prefabs/Maps/Map_1"],"rocket":"Prefabs/Maps/Map_1",
              "deadMaterial":"Materials/Dead","skyBoxTheme":["Materials/Dead"]}}]})",
        "Prefabs/Templates.json");
    ASSERT_NE(scene, nullptr);
    engine::Node* root = engine::instantiate(scene);
    ASSERT_NE(root, nullptr);
    auto* list = root->getComponent<TemplateList>();
    ASSERT_EQ(TemplateList::instance, list);
    ASSERT_EQ(list->maps.size(), 2u);
    EXPECT_EQ(list->maps[1], map1);
    EXPECT_EQ(list->rocket, map1);
    EXPECT_EQ(list->deadMaterial, dead);
    EXPECT_EQ(list->skyBoxTheme.size(), 1u);
    // The JSON has no knifes entry, so this covers a field the scene leaves out.
    EXPECT_TRUE(list->knifes.empty());

    engine::instantiate(scene);  // a second list gives way
    step();
    EXPECT_EQ(TemplateList::instance, list);
    int lists = 0;
    // Adds 1 for each root that still carries a list, so the total is 1 only if the second root is
    // gone or has lost its component.
    for (auto& r : world->roots()) lists += r->getComponent<TemplateList>() != nullptr;
    EXPECT_EQ(lists, 1);
}

}  // namespace

#include <gtest/gtest.h>
#include <fstream>
#include <nlohmann/json.hpp>
#include "engine/physics/Physics.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "game/level/GameplayController.h"
#include "game/actors/Enemy.h"
#include "tests/support/GameHarness.h"
#include "engine/core/ComponentRegistry.h"
class StandIn2 : public engine::Component { public: ENGINE_COMPONENT(StandIn2) };
TEST(Scratch, PlayLevel0) {
    GameHarness h;
    for (const char* n : {"ShopController","AnimAdsTroll_1_Controller","AnimAdsTroll_2_Controller","AnimAdsTroll_3_Controller","AnimAdsTroll_4_Controller","BorderGround","Dumbbell","WomanTroll","ManAdsScript","GloveBulletController","TNTBulletController"})
        if (!engine::ComponentRegistry::instance().has(n)) engine::ComponentRegistry::instance().add(n, [](engine::Node& node) -> engine::Component& { return node.addComponent<StandIn2>(); });
    int errors = 0;
    auto prev = engine::log::setSink([&](engine::log::Level l, std::string_view m) {
        if (l >= engine::log::Level::Warn && errors < 60 && m.find("has no field") == std::string_view::npos) { ++errors; std::cout << "LOG " << m << "\n"; }
    });
    {
        std::ifstream f(std::string(THROWLINE_CONTENT_DIR) + "/Data/PhysicsLayers.json");
        auto j = nlohmann::json::parse(f);
        std::array<uint32_t, 32> rows{};
        for (int i = 0; i < 32; ++i) rows[size_t(i)] = j["collisionMatrix"][size_t(i)].get<uint32_t>();
        if (getenv("MATRIX")) engine::Physics::setCollisionMatrix(rows);
    }
    ASSERT_TRUE(h.loadScene("Gameplay"));
    h.stepSeconds(2);
    auto* gc = GameplayController::instance;
    ASSERT_TRUE(gc);
    std::cout << "isPlaying " << gc->isPlaying << " level " << gc->levelCurrent << " enemies " << gc->countEnemyLevel << "\n";
    if (gc->mapLevelCurrent) std::cout << "map " << gc->mapLevelCurrent->name() << "\n";
    for (auto& e : gc->enemyLevel) if (e) std::cout << "enemy " << e->node().name() << " HP " << e->HP << " pos " << e->node().position().x << "," << e->node().position().y << "," << e->node().position().z << "\n";
    gc->IsCanShoot(true);
    h.tap({270, 200});
    for (int i = 0; i < 14; ++i) {
        h.stepSeconds(1);
        std::cout << "isPlaying " << gc->isPlaying << " dead " << gc->countEnemyLevelDead << "\n";
        for (auto& e : gc->enemyLevel) if (e) std::cout << "t+" << i << " enemy " << e->node().name() << " pos " << e->node().position().x << "," << e->node().position().y << "," << e->node().position().z << "\n";
    }
    engine::log::setSink(prev);
}

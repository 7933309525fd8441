// The physics set-up file: the game's own file applies, and a broken one changes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/content/PhysicsSetup.h"
#include "engine/content/Prefab.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/game/actors/ActorsFixture.h"
#include "tests/support/GameHarness.h"

namespace {

using namespace engine;

// Checks the physics set-up from file to play: the game's own file applies whole, a broken one is
// logged and leaves the running settings alone, and parsed layer pairs work in both directions.
// applyPhysicsSettings loads by name from the content root and changes the current world's
// PhysicsWorld, while parsePhysicsSettings works on text and base settings without a world. The
// last tests put generated enemies and a knife into the actors' fixture to show the layer table at
// work.
TEST(PhysicsSetup, TheGameFileAppliesWhole) {
    GameHarness harness;
    auto& physics = harness.world().service<PhysicsWorld>();
    // The harness has already applied the game's file, so the settings go back to defaults first;
    // otherwise the checks would pass even if the call below did nothing.
    physics.setSettings(PhysicsSettings{});
    ASSERT_TRUE(applyPhysicsSettings("Physics"));
    EXPECT_FLOAT_EQ(harness.world().time().fixedDeltaTime, 1.f / 60.f);
    EXPECT_LT(physics.settings().gravity.y, -40.f);
    // A few pairs the game depends on (the file explains each).
    EXPECT_FALSE(Physics::getLayerCollision(16, 10));  // walker and its own bones
    EXPECT_FALSE(Physics::getLayerCollision(14, 16));  // spent dumbbell and walkers
    EXPECT_TRUE(Physics::getLayerCollision(14, 9));    // spent dumbbell still rests on the ground
    EXPECT_TRUE(Physics::getLayerCollision(11, 10));   // knives reach the hit zones
    EXPECT_TRUE(Physics::getLayerCollision(16, 13));   // walkers still meet thorn traps
}

struct BrokenRow {
    const char* name;
    // Null means that no file is written at all, which is the missing-file case.
    const char* text;
    const char* logged;  // part of the error line
};

class PhysicsSetupBroken : public ::testing::TestWithParam<BrokenRow> {};

TEST_P(PhysicsSetupBroken, IsLoggedAndChangesNothing) {
    GameHarness harness;
    auto dir = harness.dataDir() / "content";
    std::filesystem::create_directories(dir);
    if (GetParam().text) std::ofstream(dir / "Physics.json") << GetParam().text;
    Assets::setContentRoot(dir);

    auto& physics = harness.world().service<PhysicsWorld>();
    PhysicsSettings before;
    // Gravity and the 3–4 layer pair are moved off their defaults, so a failed load that reset the
    // settings would be noticed as well as one that applied half a file. The pair is cleared in
    // both rows because the table is symmetric.
    before.gravity = vec3(0, -12, 0);
    before.collisionMatrix[3] &= ~(1u << 4);
    before.collisionMatrix[4] &= ~(1u << 3);
    physics.setSettings(before);

    std::string errors;
    // The sink writes into a local string, so the old one must be back before this test ends. The
    // check in between is an EXPECT, which lets the restoring lines run even when it fails.
    auto old = log::setSink([&](log::Level level, std::string_view line) {
        if (level == log::Level::Error) errors += std::string(line) + "\n";
    });
    EXPECT_FALSE(applyPhysicsSettings("Physics"));
    log::setSink(old);
    // The content root outlives this harness, and later tests load the real prefabs through it.
    Assets::setContentRoot(THROWLINE_CONTENT_DIR);

    // The message has to point at the culprit: for layers [3, 32] it names ignore[0].layers[1],
    // the second entry, since layers end at 31.
    EXPECT_NE(errors.find(GetParam().logged), std::string::npos) << errors;
    EXPECT_EQ(physics.settings().gravity, before.gravity);
    EXPECT_EQ(physics.settings().collisionMatrix, before.collisionMatrix);
}

INSTANTIATE_TEST_SUITE_P(
    Files, PhysicsSetupBroken,
    ::testing::Values(BrokenRow{"Missing", nullptr, "not found"},
                      BrokenRow{"NotJson", "{\"gravity\": [0, -50, 0],", "parse error"},
                      BrokenRow{"WrongType", R"({"gravity": "down"})", "gravity"},
                      BrokenRow{"LayerOutOfRange", R"({"ignore": [{"layers": [3, 32], "why": "x"}]})",
                                "ignore[0].layers[1]"},
                      BrokenRow{"UnknownLayerName", R"({"ignore": [{"layers": ["Walker", 3], "why": "x"}]})", "Walker"},
                      BrokenRow{"Typo", R"({"gravty": [0, -50, 0]})", "gravty"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PhysicsSetup, NamesAndNumbersMakeOneSymmetricTable) {
    std::string error;
    auto s = parsePhysicsSettings(
        R"({"layerNames": {"Walker": 16}, "ignore": [{"layers": ["Walker", 10], "why": "own bones"},
                                                    {"layers": [11, 11], "why": "knives"}]})",
        PhysicsSettings{}, error);
    ASSERT_TRUE(s) << error;
    // True only if both rows agree: for 16 and 10, bit 10 of row 16 and bit 16 of row 10.
    auto collide = [&](int a, int b) {
        return ((s->collisionMatrix[a] >> b) & 1u) && ((s->collisionMatrix[b] >> a) & 1u);
    };
    EXPECT_FALSE(collide(16, 10));
    EXPECT_FALSE(collide(10, 16));
    // A layer may be paired with itself, which keeps its own members from colliding.
    EXPECT_FALSE(collide(11, 11));
    // Neither entry names this pair, so it keeps the colliding state of the base settings.
    EXPECT_TRUE(collide(16, 11));
    EXPECT_EQ(s->fixedDeltaTime, PhysicsSettings{}.fixedDeltaTime) << "what the file leaves out stays";
}

// The layer set-up at work with the generated characters and knives.
class LayersInPlay : public actors_test::ActorsTest {
protected:
    // The EXPECT in here records a failure but does not stop the caller, so tests assert on the
    // returned pointer before using it.
    Node* enemyPrefab(vec3 at) {
        Node* e = instantiate(Assets::load<Prefab>("Prefabs/Enemies/small_0"), at, quat(1, 0, 0, 0),
                              gc->mapLevelCurrent.get());
        EXPECT_NE(e, nullptr);
        return e;
    }
};

TEST_F(LayersInPlay, WalkingBodyIsNotShovedByItsOwnBones) {
    Node* e = enemyPrefab(vec3(0, 0, 0));
    ASSERT_NE(e, nullptr);
    seconds(2);
    // The bones sit inside the walking body; if layers 16 and 10 collided, the solver would keep
    // pushing the two apart and the enemy would drift.
    EXPECT_LT(glm::length(e->position() - vec3(0, 0, 0)), 0.5f) << "standing still, it stays put";
}

TEST_F(LayersInPlay, KnifeReachesTheHeadInsideTheWalkingBody) {
    Node* e = enemyPrefab(vec3(0, 0, 0));
    ASSERT_NE(e, nullptr);
    frames(2);
    Node* head = e->findDeep("Head");
    ASSERT_NE(head, nullptr);
    const vec3 target = head->position() + vec3(0, 0.6f, 0);
    // The knife starts 60 units back along z and flies at 200 units per second, so it reaches the
    // head in about 0.3 s.
    Node* knife = instantiate(Assets::load<Prefab>("Prefabs/Knives/Knife_Rare1_0"), target + vec3(0, 0, -60),
                              quat(1, 0, 0, 0), gc->mapLevelCurrent.get());
    ASSERT_NE(knife, nullptr);
    Ref<Node> k = knife;
    knife->getComponent<KnifeController>()->shoot(glm::normalize(target - knife->position()) * 200.f);
    ASSERT_TRUE(land(k));
    ASSERT_TRUE(k);
    // Being parented to the head shows that the knife went through the walking body's collider and
    // stuck in the bone behind it.
    EXPECT_EQ(k->parent(), head) << "stuck in " << (k->parent() ? k->parent()->name() : "nothing");
    EXPECT_EQ(gc->headShotCount, 1);
}

}  // namespace

// What the glove and the TNT do alike, where both differ from a knife: a mini-boss hit, and
// a big dumbbell column whose pieces are all thrown with bodies of their own.
#include "engine/physics/MeshCollider.h"
#include "tests/game/superweapon/ProjectileFixture.h"

using namespace superweapon_test;

namespace {

// One row per projectile, so both tests run the same steps for each. On a mini-boss the glove's
// effect is expected twice and the TNT's once.
struct Weapon {
    const char* name;
    const char* templatePath;
    const char* hitEffect;  // the effect its hit shows
    int hitEffects;         // on a mini-boss
};

void PrintTo(const Weapon& w, std::ostream* os) { *os << w.name; }

const Weapon kWeapons[] = {
    {"Glove", "Prefabs/Weapons/GloveBullet", "GloveHitFx", 2},
    {"TNT", "Prefabs/Weapons/TNTBullet", "TNTFx", 1},
};

class BothProjectilesTest : public ProjectileTest, public ::testing::WithParamInterface<Weapon> {};

TEST_P(BothProjectilesTest, AMiniBossFallsWithOneBangAndAHeavyBody) {
    const Weapon w = GetParam();
    MiniBossScript& boss = miniBoss(vec3(0, 20, 0));
    frames(1);
    Ref<Node> p = launch(w.templatePath, vec3(0, 20, -15), boss.node().position());
    // Stops at whichever ending comes first: the projectile has lost its body or is gone
    // altogether.
    ASSERT_TRUE(harness.stepUntil([&] { return !p || !p->getComponent<Rigidbody>(); }, 0.5));
    EXPECT_TRUE(boss.isDead);
    EXPECT_EQ(gc->countEnemyLevelDead, 1) << "counted once, though the TNT's blast reaches it too";
    EXPECT_EQ(plays("Bomb"), 1);
    EXPECT_EQ(effects(w.hitEffect), w.hitEffects);
    // `effects` counts only direct children of the level, so an effect attached to the mini-boss
    // has to be looked up under its own node.
    EXPECT_EQ(boss.node().find("MiniBossFx") != nullptr, true) << "the explosion rides with the mini-boss";
    auto* body = boss.node().getComponent<Rigidbody>();
    ASSERT_TRUE(body);
    EXPECT_FLOAT_EQ(body->mass(), 100.f);
    seconds(0.5);
    EXPECT_LT(boss.node().position().y, 20.f) << "it falls";
}

TEST_P(BothProjectilesTest, EveryPieceOfABigDumbbellColumnFallsWithItsOwnBody) {
    const Weapon w = GetParam();
    Node& holder = world.create("BigColumn", props);
    holder.setPosition(vec3(0, 5, 0));
    Node& column = holder.createChild("Column");
    column.setTag("DumbbellsColumnBig");
    column.addComponent<BoxCollider>().setSize(vec3(4, 4, 1));
    Node& hook = holder.createChild("Top").createChild("Cap").createChild("Rope");
    Node& pieces = column.createChild("Pieces");
    for (int i = 0; i < 3; ++i) {
        Node& piece = pieces.createChild("Dumbbell" + std::to_string(i));
        // The pieces sit at x -2, 0 and 2, behind the column's box as seen from the shot, which
        // comes from negative z and so meets the box first.
        piece.setLocalPosition(vec3(-2.f + 2.f * i, 1, 1.5f));
        auto& mc = piece.addComponent<MeshCollider>();
        mc.setMesh({vec3(-0.5f, -0.5f, -0.5f), vec3(0.5f, -0.5f, -0.5f), vec3(0, 0.5f, -0.5f), vec3(0, 0, 0.5f)},
                   {0, 1, 2, 0, 1, 3, 1, 2, 3, 0, 2, 3});
        mc.setConvex(true);
        // Disabled here so that the later check proves the hit switched it on.
        mc.setEnabled(false);
    }
    // The hit must reuse this body: the loop below expects exactly one on each piece, never a
    // second.
    pieces.child(0)->addComponent<Rigidbody>().setIsKinematic(true);  // one has a body already

    Ref<Node> p = launch(w.templatePath, vec3(0, 5, -15), vec3(0, 5, 0));
    ASSERT_TRUE(harness.stepUntil([&] { return !p || !p->getComponent<Rigidbody>(); }, 0.5));
    frames(1);
    EXPECT_FALSE(p) << "the projectile is gone";
    EXPECT_FALSE(column.getComponent<BoxCollider>()->enabled());
    EXPECT_FALSE(hook.activeSelf());
    for (auto& piece : pieces.children()) {
        SCOPED_TRACE(piece->name());
        EXPECT_EQ(piece->getComponents<Rigidbody>().size(), 1u);
        EXPECT_TRUE(piece->getComponent<MeshCollider>()->enabled());
    }
    // The free pieces were kicked: up a little, and sideways.
    auto* free = pieces.child(1)->getComponent<Rigidbody>();
    // Piece 1 is measured because it began without a body, so both its body and its speed come
    // from the hit.
    EXPECT_GT(glm::length(free->velocity()), 0.f);
}

// Each weapon's name becomes part of the test's name, so names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Weapons, BothProjectilesTest, ::testing::ValuesIn(kWeapons),
                         [](const ::testing::TestParamInfo<Weapon>& info) { return std::string(info.param.name); });

}  // namespace

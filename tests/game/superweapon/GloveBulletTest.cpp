// The glove: one touch kills any enemy and the body vanishes half a second later; a hostage
// touched loses the level; on anything else it makes its hit and is gone.
#include <functional>

#include "engine/physics/MeshCollider.h"
#include "tests/game/superweapon/ProjectileFixture.h"

using namespace superweapon_test;

namespace {

// Adds a wall and strong enemies to the projectile level. A glove ends its flight in one of two
// ways: stuck in a character, its node alive but without a body, or destroyed. `land` accepts
// both, so a test that needs one of them has to check `g` afterwards.
class GloveTest : public ProjectileTest {
protected:
    void SetUp() override {
        ProjectileTest::SetUp();
        // Enemies stand with their back to a wall, so a knocked body stays within reach.
        Node& wall = world.create("Wall", level);
        wall.setTag("Barrie");
        wall.setPosition(vec3(0, 10, 4));
        wall.addComponent<BoxCollider>().setSize(vec3(60, 20, 4));
        // This has to be set before a test creates its enemies, which then start with 50 HP.
        gc->DataHPEnemyLv = DataHPEnemy{0, 50, 50, 10.f};  // far beyond any knife damage
    }
    // Steps until the glove has landed (no body left) or is gone.
    bool land(const Ref<Node>& g, double maxSeconds = 0.5) {
        // `!g` is tested first, so the component lookup is skipped once the glove's node has been
        // destroyed.
        return harness.stepUntil([&] { return !g || !g->getComponent<Rigidbody>(); }, maxSeconds);
    }
};

TEST_F(GloveTest, AGloveOnAnyHitZoneKillsAStrongEnemyAtOnceAndTheBodyVanishesHalfASecondLater) {
    for (bool onHead : {true, false}) {
        SCOPED_TRACE(onHead ? "head" : "torso");
        Character e = levelEnemy(vec3(onHead ? -10 : 10, 0, 0), onHead ? "HeadEnemy" : "TorsoEnemy");
        frames(2);
        ASSERT_EQ(e.enemy->HP, 50);
        // Both passes run in the same level, so counters and effects from the first are still
        // there in the second. The checks compare with these starting values; only the sound
        // history is cleared.
        const int deadBefore = gc->countEnemyLevelDead, headShotsBefore = gc->headShotCount;
        const int hitFxBefore = effects("GloveHitFx"), vanishFxBefore = effects("GloveEnemyFx");
        audio().nullBackend().clearPlayed();

        Node* zone = onHead ? e.head : e.hips;
        // The flight is about 15 units at 170 units a second, roughly 0.09 seconds, well inside
        // the half second `land` allows.
        Ref<Node> g = glove(zone->position() + vec3(0, 2, -15), zone->position());
        ASSERT_TRUE(land(g));
        ASSERT_TRUE(g);
        EXPECT_EQ(g->parent(), zone) << "the glove sticks in the body";
        EXPECT_EQ(e.enemy->HP, 0);
        EXPECT_TRUE(e.enemy->isDead);
        EXPECT_FALSE(e.enemy->isMove);
        EXPECT_TRUE(e.ragdoll->ragdolled());
        EXPECT_EQ(gc->countEnemyLevelDead, deadBefore + 1);
        EXPECT_EQ(plays("GloveHit"), 1);
        EXPECT_EQ(plays("Hit"), 0);
        EXPECT_EQ(effects("GloveHitFx"), hitFxBefore + 1);
        EXPECT_EQ(effects("HitFx"), 0) << "no knife hit effect";
        EXPECT_EQ(pooledInUse("BloodHitExplosion"), 0);
        EXPECT_EQ(gc->headShotCount, headShotsBefore + (onHead ? 1 : 0));
        EXPECT_EQ(plays("HeadShot"), onHead ? 1 : 0);

        // The two waits bracket the half second: still visible at 0.4, gone by 0.6.
        seconds(0.4);
        EXPECT_TRUE(e.root->activeSelf());
        EXPECT_EQ(effects("GloveEnemyFx"), vanishFxBefore);
        seconds(0.2);
        EXPECT_FALSE(e.root->activeSelf()) << "the body vanishes, the glove with it";
        // The glove is a child of the struck zone, so hiding the enemy's root makes it inactive in
        // the hierarchy as well.
        EXPECT_FALSE(g->activeInHierarchy());
        EXPECT_EQ(effects("GloveEnemyFx"), vanishFxBefore + 1);
    }
}

TEST_F(GloveTest, AGloveOnADeadEnemyCountsNothingAndDoesNotMakeItVanish) {
    Character e = levelEnemy(vec3(0, 0, 0));
    frames(2);
    e.enemy->setRagdolled(true);
    e.enemy->dead();
    // The body gets a second to settle, and the head's position is read only after that, so the
    // glove is aimed at where it now lies.
    seconds(1);
    const int dead = gc->countEnemyLevelDead;
    audio().nullBackend().clearPlayed();

    Ref<Node> g = glove(e.head->position() + vec3(0, 10, -10), e.head->position());
    ASSERT_TRUE(land(g));
    EXPECT_EQ(e.enemy->HP, 0);
    EXPECT_EQ(gc->countEnemyLevelDead, dead);
    EXPECT_EQ(gc->headShotCount, 0);
    EXPECT_EQ(plays("HeadShot"), 0);
    seconds(1);
    EXPECT_TRUE(e.root->activeSelf());
    EXPECT_EQ(effects("GloveEnemyFx"), 0);
}

TEST_F(GloveTest, AGloveOnAHostageLosesTheLevelAndTheHostageVanishes) {
    Character p = hostage(vec3(0, 0, 0));
    frames(2);
    Ref<Node> g = glove(p.hips->position() + vec3(0, 0, -15), p.hips->position());
    ASSERT_TRUE(land(g));
    EXPECT_TRUE(p.people->isDead);
    EXPECT_EQ(gc->isPlaying, 2) << "lost at once";
    EXPECT_EQ(effects("GloveHitFx"), 2) << "the hostage hit shows the glove's hit twice";
    EXPECT_FALSE(gc->state().isContinue);
    seconds(0.6);
    EXPECT_FALSE(p.root->activeSelf());
    EXPECT_EQ(effects("GloveEnemyFx"), 1);
    // Together with the 0.6 above this makes 1.1 seconds, just past the one-second delay.
    seconds(0.5);
    EXPECT_TRUE(gc->state().isContinue) << "the lose flow started a second after the hit";
}

// Everything that is neither a character nor a hazard that reacts: the glove is gone; its hit
// shows on anything tagged but the border, and thuds on all of that but the ground.
struct LandingRow {
    const char* tag;
    bool hitEffect;
    bool thud;
};

// Lets GoogleTest name the tag in its messages instead of dumping the row's bytes.
void PrintTo(const LandingRow& row, std::ostream* os) { *os << row.tag; }

class GloveLandingTest : public GloveTest, public ::testing::WithParamInterface<LandingRow> {};

TEST_P(GloveLandingTest, TheGloveIsGone) {
    const LandingRow row = GetParam();
    Node& n = world.create(row.tag, level);
    n.setTag(row.tag);
    n.setPosition(vec3(0, 5, 0));
    n.addComponent<BoxCollider>().setSize(vec3(4, 4, 1));
    // The body starts kinematic, so the checks at the end can show that the hit released it.
    if (std::string(row.tag) == "GroundWall") n.addComponent<Rigidbody>().setIsKinematic(true);
    Ref<Node> g = glove(vec3(0, 5, -15), vec3(0, 5, 0));
    ASSERT_TRUE(land(g));
    // `land` can return as soon as the body is off the glove; one more frame lets the node itself
    // go.
    frames(1);
    EXPECT_FALSE(g);
    EXPECT_EQ(effects("GloveHitFx"), row.hitEffect ? 1 : 0);
    EXPECT_EQ(plays("GloveHit"), row.thud ? 1 : 0);
    EXPECT_EQ(plays("Hit"), 0);
    if (std::string(row.tag) == "GroundWall") {
        EXPECT_EQ(n.tag(), "Ground") << "the wall still falls";
        EXPECT_FALSE(n.getComponent<Rigidbody>()->isKinematic());
    }
}

// The tag becomes part of the test's name, so each row needs its own tag, made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Tags, GloveLandingTest,
                         ::testing::Values(LandingRow{"Ground", true, false}, LandingRow{"Barrie", true, true},
                                           LandingRow{"Trap", true, true}, LandingRow{"Untagged", false, false},
                                           LandingRow{"BorderMap", false, false}, LandingRow{"GroundWall", true, true}),
                         [](const ::testing::TestParamInfo<LandingRow>& info) { return std::string(info.param.tag); });

TEST_F(GloveTest, AGloveEnteringAKeyCollectsItWithoutAnyHit) {
    Node& key = world.create("Key", level);
    key.setTag("Key");
    key.setPosition(vec3(0, 5, 0));
    auto& volume = key.addComponent<SphereCollider>();
    volume.setRadius(0.5f);
    // As a trigger the key is entered rather than struck, so the glove's hit effect must not
    // appear although its sound still plays once.
    volume.setIsTrigger(true);
    Ref<Node> g = glove(vec3(0, 5, -30), vec3(0, 5, 0));
    ASSERT_TRUE(harness.stepUntil([&] { return !g; }, 0.5));
    EXPECT_TRUE(gc->isShotKey);
    EXPECT_FALSE(key.activeSelf());
    EXPECT_EQ(effects("KeyFx"), 1);
    EXPECT_EQ(effects("GloveHitFx"), 0);
    EXPECT_EQ(plays("GloveHit"), 1);
}

}  // namespace

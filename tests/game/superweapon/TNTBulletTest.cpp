// The TNT charge: the direct hit, then the blast around the touched node, which reaches the
// level's enemies within 30, the chapter's mini-bosses and boxes within 20 and its gas boxes
// within 30, but never a hostage.
#include "tests/game/superweapon/ProjectileFixture.h"

using namespace superweapon_test;

namespace {

// Each test throws a charge with tnt(), given its start and its target, steps with explode() until
// the charge's node is gone, and then reads the outcome from flags, effect counts and played
// sounds. Props from box() and gasBox() stand at chosen distances from the touched node, so that
// every radius has something on either side of it or close to it.
class TNTTest : public ProjectileTest {
protected:
    void SetUp() override {
        ProjectileTest::SetUp();
        // The base SetUp has to come first, because gc is used here. Enemies get 50 points, so HP
        // 0 shows a kill and HP 50 an enemy the blast did not touch.
        gc->DataHPEnemyLv = DataHPEnemy{0, 50, 50, 10.f};
    }
    // Steps until the charge is gone.
    bool explode(const Ref<Node>& t, double maxSeconds = 0.5) {
        // The Ref is captured by reference and reads null once its node is destroyed. If the
        // charge outlives maxSeconds the result is false, which stops the calling test at its
        // ASSERT.
        return harness.stepUntil([&] { return !t; }, maxSeconds);
    }
    // A crate of the chapter's props at `at`: a box collider on the root, pieces under child 0.
    Node& box(vec3 at, const std::string& name) {
        Node& b = world.create(name, props);
        b.setTag("Box");
        b.setPosition(at);
        b.addComponent<BoxCollider>().setSize(vec3(3, 3, 3));
        // Kinematic, so gravity and pushes leave the crate where it was placed.
        b.addComponent<Rigidbody>().setIsKinematic(true);
        Node& pieces = b.createChild("Pieces");
        // The low bit of i picks the side and i / 2 the row: 0 is (-1, -1), 1 is (1, -1), 2 is
        // (-1, 1) and 3 is (1, 1). The pieces get no Rigidbody here, so finding one later proves
        // that the crate burst.
        for (int i = 0; i < 4; ++i)
            pieces.createChild("Piece").setLocalPosition(vec3(i % 2 ? 1 : -1, i / 2 ? 1 : -1, 0));
        return b;
    }
    Node& gasBox(vec3 at, const std::string& name) {
        Node& g = world.create(name, props);
        g.setTag("GasBox");
        g.setPosition(at);
        g.addComponent<BoxCollider>().setSize(vec3(3, 3, 3));
        g.createChild("Centre");
        return g;
    }
};

TEST_F(TNTTest, OnTheGroundItKillsTheEnemiesAroundAndBurstsNearBoxesButSparesTheHostage) {
    // The slab it lands on is centred where it lands: the blast is centred on the touched node.
    ground->setPosition(vec3(0, -1, 0));
    // From the slab's centre at (0, -1, 0), the roots of A, B and C are about 12, 21 and 25 units
    // away, inside the 30 of the blast, and Far is 33 away. The hostage stands only about 11 away,
    // so distance cannot be what spares it.
    Character a = levelEnemy(vec3(12, 0, 0), "A");
    Character b = levelEnemy(vec3(-20, 0, 5), "B");
    Character c = levelEnemy(vec3(0, 0, 25), "C");
    Character far = levelEnemy(vec3(-33, 0, 0), "Far");
    Character p = hostage(vec3(8, 0, -8));
    // NearBox is about 15 units from the slab's centre and FarBox about 24: outside the 20 for
    // boxes, yet inside the 30 that kills enemies, so mixing up the two radii fails the test.
    Ref<Node> nearBox = &box(vec3(0, 1.5f, -15), "NearBox");
    Ref<Node> farBox = &box(vec3(18, 1.5f, -15), "FarBox");
    // Measured from (0, -1, 0), the near boss is sqrt(16² + 10²), about 19 units away, and the far
    // one sqrt(16² + 20²), about 26, again between the two radii.
    MiniBossScript& nearBoss = miniBoss(vec3(0, 15, 10));
    MiniBossScript& farBoss = miniBoss(vec3(0, 15, -20));
    frames(2);

    Ref<Node> t = tnt(vec3(0, 40, 0), vec3(0, 0, 0));
    ASSERT_TRUE(explode(t));
    for (Character* e : {&a, &b, &c}) {
        SCOPED_TRACE(e->root->name());
        EXPECT_TRUE(e->enemy->isDead);
        EXPECT_EQ(e->enemy->HP, 0);
        EXPECT_TRUE(e->ragdoll->ragdolled());
    }
    EXPECT_FALSE(far.enemy->isDead) << "33 units out is beyond the blast";
    EXPECT_EQ(far.enemy->HP, 50);
    EXPECT_TRUE(nearBoss.isDead);
    EXPECT_TRUE(nearBoss.node().getComponent<Rigidbody>());
    EXPECT_FALSE(farBoss.isDead) << "mini-bosses are caught within 20 only";
    // A, B, C and the near mini-boss make four; mini-bosses count as level enemies here.
    EXPECT_EQ(gc->countEnemyLevelDead, 4);

    EXPECT_FALSE(p.people->isDead) << "the blast never hurts a hostage";
    EXPECT_FALSE(p.ragdoll->ragdolled());
    // 0 is the value of a level in progress; a killed hostage would have turned it to 2, as in
    // ADirectHitOnAHostageLosesTheLevel.
    EXPECT_EQ(gc->isPlaying, 0);

    EXPECT_FALSE(nearBox->getComponent<BoxCollider>()->enabled());
    for (auto& piece : nearBox->child(0)->children()) EXPECT_TRUE(piece->getComponent<Rigidbody>());
    EXPECT_TRUE(farBox->getComponent<BoxCollider>()->enabled()) << "boxes burst within 20 only";
    EXPECT_FALSE(farBox->child(0)->child(0)->getComponent<Rigidbody>());

    EXPECT_EQ(effects("TNTFx"), 1);
    EXPECT_EQ(plays("Bomb"), 1);
    EXPECT_EQ(plays("Hit"), 0) << "the ground takes no hit";
    frames(1);
    // The pieces fly out of the crate and away from the blast (it went off in front of them).
    Node* piece = nearBox->child(0)->child(3);
    EXPECT_GT(piece->getComponent<Rigidbody>()->velocity().y, 0.f);
}

TEST_F(TNTTest, GasBoxesWithin30GoOffTooAndOneHitDirectlyGoesOffOnce) {
    // The near gas box is 25 units to the side of the landing point and the far one 32, just past
    // the limit of 30. A gas box that went off is destroyed, so its Ref reads null.
    Ref<Node> nearGas = &gasBox(vec3(25, 1.5f, 0), "NearGas");
    Ref<Node> farGas = &gasBox(vec3(0, 1.5f, -32), "FarGas");
    Ref<Node> t = tnt(vec3(0, 40, 0), vec3(0, 0, 0));
    ASSERT_TRUE(explode(t));
    frames(1);
    EXPECT_FALSE(nearGas);
    EXPECT_TRUE(farGas);
    EXPECT_EQ(effects("GasFx"), 1);

    // A charge straight onto a gas box: the one explosion of that gas box, not a second from the blast.
    Ref<Node> second = tnt(farGas->position() + vec3(0, 0, -15), farGas->position());
    ASSERT_TRUE(explode(second));
    frames(1);
    EXPECT_FALSE(farGas);
    // The counts run on from the first charge: one more GasFx makes 2, where a second explosion
    // from the blast would make 3.
    EXPECT_EQ(effects("GasFx"), 2);
    EXPECT_EQ(effects("TNTFx"), 2);
}

TEST_F(TNTTest, ADirectHitKillsAStrongEnemyPushesItAndTheHeadGivesTheHeadShot) {
    for (bool onHead : {true, false}) {
        SCOPED_TRACE(onHead ? "head" : "torso");
        // The two passes stand 80 units apart, so the second blast cannot reach the enemies of the
        // first.
        Character e = levelEnemy(vec3(onHead ? -40 : 40, 0, 0), onHead ? "HeadEnemy" : "TorsoEnemy");
        Character neighbour = levelEnemy(e.root->position() + vec3(0, 0, 10), "Neighbour");
        frames(2);
        // The counters carry over from pass to pass, so the checks below compare with these
        // values. Sounds are cleared instead, which lets plays() be compared with plain numbers.
        const int dead = gc->countEnemyLevelDead, headShots = gc->headShotCount;
        const int hitFx = effects("HitFx");
        audio().nullBackend().clearPlayed();

        Node* zone = onHead ? e.head : e.hips;
        // Thrown from 15 units in front of the zone towards +z, which is why a push along the
        // throw shows as a positive z velocity.
        Ref<Node> t = tnt(zone->position() + vec3(0, 0, -15), zone->position());
        ASSERT_TRUE(explode(t));
        EXPECT_TRUE(e.enemy->isDead);
        EXPECT_EQ(e.enemy->HP, 0);
        EXPECT_TRUE(neighbour.enemy->isDead) << "the blast around the hit zone takes the neighbour";
        EXPECT_EQ(gc->countEnemyLevelDead, dead + 2);
        EXPECT_EQ(plays("Hit"), 1);
        EXPECT_EQ(plays("Bomb"), 1);
        EXPECT_EQ(gc->headShotCount, headShots + (onHead ? 1 : 0));
        EXPECT_EQ(plays("HeadShot"), onHead ? 1 : 0);
        EXPECT_EQ(effects("HitFx"), hitFx + (onHead ? 0 : 1)) << "the head shows blood instead";
        frames(2);
        EXPECT_GT((onHead ? e.headBody : e.hipsBody)->velocity().z, 0.f) << "pushed along the throw";
    }
    // Totals over both passes: two direct hits, but only the one on the head adds to these.
    EXPECT_EQ(pooledInUse("BloodHitExplosion"), 1);
    EXPECT_EQ(pooledInUse("HeadShotEffect"), 1);
}

TEST_F(TNTTest, OnTheBorderItShowsNoExplosionButItsBlastStillKills) {
    Node& border = world.create("Border", level);
    border.setTag("BorderMap");
    border.setPosition(vec3(0, 5, 20));
    // The wall spans x from -20 to 20, so the throw at x = -15 meets it well away from its centre.
    // The enemy is sqrt(10² + 5² + 10²) = 15 units from the node's position.
    border.addComponent<BoxCollider>().setSize(vec3(40, 10, 1));
    Character e = levelEnemy(vec3(10, 0, 10));
    frames(2);
    Ref<Node> t = tnt(vec3(-15, 5, 0), border.position() + vec3(-15, 0, 0));
    ASSERT_TRUE(explode(t));
    EXPECT_EQ(effects("TNTFx"), 0);
    EXPECT_EQ(plays("Bomb"), 0);
    EXPECT_TRUE(e.enemy->isDead) << "the blast is centred on the border node";
}

TEST_F(TNTTest, ADirectHitOnAHostageLosesTheLevel) {
    Character p = hostage(vec3(0, 0, 0));
    frames(2);
    Ref<Node> t = tnt(p.hips->position() + vec3(0, 0, -15), p.hips->position());
    ASSERT_TRUE(explode(t));
    EXPECT_TRUE(p.people->isDead);
    EXPECT_EQ(gc->isPlaying, 2);
    // Slightly more than the one-second delay, so the delayed step has run when the flag is read.
    seconds(1.1);
    EXPECT_TRUE(gc->state().isContinue) << "the lose flow starts a second later";
}

TEST_F(TNTTest, ABarrierTakesTheCharge) {
    Node& wall = world.create("Barrier", level);
    wall.setTag("Barrie");
    wall.setPosition(vec3(0, 5, 0));
    // The wall's near face is at z = -0.5, in the path of a charge coming from z = -15. Unlike the
    // border, a barrier does show the explosion and play its sound.
    wall.addComponent<BoxCollider>().setSize(vec3(4, 4, 1));
    Ref<Node> t = tnt(vec3(0, 5, -15), vec3(0, 5, 0));
    ASSERT_TRUE(explode(t)) << "the charge never remains, even where it sticks";
    EXPECT_EQ(effects("TNTFx"), 1);
    EXPECT_EQ(plays("Bomb"), 1);
}

}  // namespace

// The enemy on its own: hit points by size, walking and attacking, play state, traps.
#include "engine/physics/Collision.h"
#include "game/actors/MiniBossScript.h"
#include "tests/game/actors/ActorsFixture.h"

using namespace actors_test;

namespace {

// Pairs a vertical scale with the hit points expected after one frame. The rows straddle the
// limit: 159.9 still gives the small value and 160 already gives the large one, so the limit
// itself counts as large.
struct ScaleRow {
    float scaleY;
    int hp;
};

// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of the
// row type. Without it a failing row would be printed as raw bytes.
void PrintTo(const ScaleRow& row, std::ostream* os) { *os << "scale y " << row.scaleY; }

// ActorsTest is already a fixture, so the parameter comes in through WithParamInterface.
// TestWithParam would bring in a second Test base.
class EnemyScaleTest : public ActorsTest, public ::testing::WithParamInterface<ScaleRow> {};

TEST_P(EnemyScaleTest, HitPointsAndSpeedComeFromTheLevelOnTheFirstFrame) {
    // 7, 2 and 12 differ from each other and from the starting 3, so each expectation shows which
    // field was used: scale 200 takes 7, scale 100 takes 2, and the speed is 12 for both.
    gc->DataHPEnemyLv = DataHPEnemy{0, 7, 2, 12.f};
    Node& n = world.create("Enemy", chapter->child(1));
    n.setLocalScale(vec3(150, GetParam().scaleY, 150));
    Enemy& e = n.addComponent<Enemy>();
    EXPECT_EQ(e.HP, 3) << "3 until the first frame";
    frames(1);
    EXPECT_EQ(e.HP, GetParam().hp);
    EXPECT_FLOAT_EQ(e.speedMove, 12.f);
}

INSTANTIATE_TEST_SUITE_P(Sizes, EnemyScaleTest,
                         ::testing::Values(ScaleRow{100.f, 2}, ScaleRow{159.9f, 2}, ScaleRow{160.f, 7},
                                           ScaleRow{200.f, 7}));

TEST_F(ActorsTest, EnemyFacesTheCameraPointHorizontallyOnItsFirstFrame) {
    // The height of 50 is deliberate: a full look-at from the origin would tilt steeply upward, so
    // the check that forward.y is near 0 only holds if the height is dropped.
    cameraPoint->setPosition(vec3(30, 50, 0));
    Character e = enemy(vec3(0, 0, 0));
    frames(2);
    vec3 f = e.root->forward();
    EXPECT_NEAR(f.x, 1, 1e-3);
    EXPECT_NEAR(f.y, 0, 1e-3) << "no tilt toward a camera point above";
    EXPECT_EQ(e.enemy->animCurrentStatus, "Idle");
}

// Starts the enemy's walk the way the level controller does at a chapter start.
void startWalking(Enemy& e, Node& target) {
    e.enemyChapter = 0;
    e.targetNode = &target;
    // The direction is computed once, from the positions at this moment, so the target must be
    // placed before the call. It has unit length, which leaves the pace to speedMove.
    e.directionMove = glm::normalize(target.position() - e.node().position());
    e.setAnim(e.anim.get(), "Walk", true, 0, false, "", false);
    e.isMove = true;
}

TEST_F(ActorsTest, AWalkingEnemyAttacksJustInsideFiveAndTheLevelIsLostOnce) {
    Node& follow = world.create("CamFollow");
    follow.setPosition(vec3(0, 0.5f, -30));
    Character e = enemy(vec3(0, 0, 0));
    // Level data such as the speed reaches the enemy on its first frame, so these frames must run
    // before the walk starts.
    frames(2);
    startWalking(*e.enemy, follow);
    ASSERT_TRUE(harness.stepUntil([&] { return !e.enemy->isMove; }, 6.0));
    const float d = glm::distance(e.root->position(), follow.position());
    EXPECT_LT(d, 5.f);
    // The lower bound allows two frames at 10 units per second and 60 frames per second: 5 - 0.333
    // gives about 4.667. Stopping deeper than that would mean the reach was noticed late.
    EXPECT_GT(d, 5.f - 2 * 10.f / 60.f) << "it stops as soon as it is within reach";
    EXPECT_TRUE(gc->state().isContinue) << "lose() ran: the continue offer starts";
    frames(2);
    EXPECT_EQ(e.enemy->animCurrentStatus, "Attack_1");
    // The enemy stands within reach for this whole second, so a reach check that kept firing would
    // call lose() again here.
    seconds(1.0);
    EXPECT_EQ(plays("Lose"), 0) << "a second lose() would end the level at once";
    EXPECT_TRUE(gc->isRunning(gc->state().setContinueRoutineHandle));
}

class EnemyPlayStateTest : public ActorsTest, public ::testing::WithParamInterface<int> {};

TEST_P(EnemyPlayStateTest, EnemiesAndMiniBossesMoveOnlyWhilePlaying) {
    const int state = GetParam();
    Node& follow = world.create("CamFollow");
    follow.setPosition(vec3(0, 0.5f, -60));
    Character e = enemy(vec3(0, 0, 0));
    Node& mb = world.create("MiniBoss");
    mb.setPosition(vec3(20, 30, 0));
    auto& boss = mb.addComponent<MiniBossScript>();
    boss.speedMove = 10;
    frames(2);
    startWalking(*e.enemy, follow);
    boss.targetNode = &follow;
    // The mini boss heads for a point 15 above the target, here (0, 15.5, -60). That is about 65
    // units away, so one second at 10 units per second cannot bring it there and end the flight
    // early.
    boss.directionMove = glm::normalize(follow.position() + vec3(0, 15, 0) - mb.position());
    boss.isMove = true;
    // Set after both walkers have been started, so the play state alone decides whether they move.
    // Of the five values tested only 0 lets them.
    gc->isPlaying = state;
    const vec3 enemyAt = e.root->position(), bossAt = mb.position();
    seconds(1.0);
    const float walked = glm::distance(e.root->position(), enemyAt);
    const float flown = glm::distance(mb.position(), bossAt);
    if (state == 0) {
        EXPECT_GT(walked, 5.f);
        EXPECT_NEAR(flown, 10.f, 0.5f);
    } else {
        // The enemy has a physics body that may shift slightly while it stands, hence the
        // tolerance. The mini boss is given no body here and must not move at all.
        EXPECT_LT(walked, 0.05f);
        EXPECT_EQ(flown, 0.f);
    }
}

INSTANTIATE_TEST_SUITE_P(States, EnemyPlayStateTest, ::testing::Values(-2, -1, 0, 1, 2));

// The reach is measured to the point 15 above the target. Flying level at y = 15, the boss starts
// 40 away and needs 30 units, or 1.5 s at speed 20, to come within 10. Measured to the target
// itself, the distance could never fall below 15.
TEST_F(ActorsTest, AMiniBossLosesTheLevelWithinTenOfItsTarget) {
    Node& follow = world.create("CamFollow");
    follow.setPosition(vec3(0, 0, -40));
    Node& mb = world.create("MiniBoss");
    mb.setPosition(vec3(0, 15, 0));
    auto& boss = mb.addComponent<MiniBossScript>();
    boss.speedMove = 20;
    boss.targetNode = &follow;
    boss.directionMove = vec3(0, 0, -1);
    boss.isMove = true;
    ASSERT_TRUE(harness.stepUntil([&] { return !boss.isMove; }, 3.0));
    EXPECT_LT(glm::distance(mb.position(), follow.position() + vec3(0, 15, 0)), 10.f);
    EXPECT_TRUE(gc->state().isContinue);
}

// Traps met in the physics world, by tag: thorns (a trigger), a dumbbell, a push trap, and a
// moving object of another tag, each driven into the enemy's own collider at its feet.
struct TrapRow {
    const char* tag;
    bool trigger;
    // Dead by the first check, 0.3 s after the trap is set up.
    bool killsAtOnce;
    // Still alive at 0.3 s but dead by the second check at 0.8 s.
    bool killsLater;
};

void PrintTo(const TrapRow& row, std::ostream* os) { *os << row.tag; }

class EnemyTrapTest : public ActorsTest, public ::testing::WithParamInterface<TrapRow> {};

TEST_P(EnemyTrapTest, TrapsMetByAnEnemy) {
    const TrapRow row = GetParam();
    Character e = enemy(vec3(0, 0, 0));
    frames(2);
    Node& trap = world.create("Trap", gc->mapLevelCurrent.get());
    trap.setTag(row.tag);
    auto& box = trap.addComponent<BoxCollider>();
    box.setSize(vec3(1, 1, 1));
    box.setIsTrigger(row.trigger);
    if (row.trigger) {
        trap.setPosition(vec3(0, 0.5f, 0));  // the thorns come out around the feet
    } else {
        trap.setPosition(vec3(4, 0.5f, 0));
        auto& body = trap.addComponent<Rigidbody>();
        // Kinematic, so the tween alone moves the trap and contact with the enemy cannot push it
        // back. It sweeps from x = 4 to x = -4, right across the enemy at the origin.
        body.setIsKinematic(true);
        Tween::move(trap, vec3(-4, 0.5f, 0), 0.5f);
    }
    seconds(0.3);
    EXPECT_EQ(e.enemy->isDead, row.killsAtOnce);
    if (std::string(row.tag) == "PushTrap") {
        EXPECT_FALSE(e.animator->enabled()) << "the pusher knocks it down at once";
        EXPECT_FALSE(e.rootBody->freezeRotation());
        EXPECT_FALSE(e.enemy->isMove);
    }
    if (std::string(row.tag) == "Dumbbell") {
        EXPECT_EQ(trap.layer(), 14) << "a spent dumbbell";
    }
    seconds(0.5);
    const bool dies = row.killsAtOnce || row.killsLater;
    EXPECT_EQ(e.enemy->isDead, dies);
    // A trap may touch the enemy during several frames, yet the death may be counted only once.
    EXPECT_EQ(gc->countEnemyLevelDead, dies ? 1 : 0);
    EXPECT_EQ(e.enemy->HP, row.killsAtOnce ? 0 : 3) << "the push trap's delayed death leaves HP alone";
    EXPECT_EQ(e.ragdoll->ragdolled(), dies);
}

// The Barrie row is the control: it moves exactly like the dumbbell and the pusher, so its
// survival shows that the tag decides and not the impact.
INSTANTIATE_TEST_SUITE_P(Traps, EnemyTrapTest,
                         ::testing::Values(TrapRow{"ThornsTrap", true, true, false},
                                           TrapRow{"Dumbbell", false, true, false},
                                           TrapRow{"PushTrap", false, false, true},
                                           TrapRow{"Barrie", false, false, false}),
                         [](const ::testing::TestParamInfo<TrapRow>& info) { return std::string(info.param.tag); });

TEST_F(ActorsTest, TrapsDoNothingToTheDeadOrTheKnockedDown) {
    Character dead = enemy(vec3(-10, 0, 0), "Dead");
    Character down = enemy(vec3(10, 0, 0), "Down");
    frames(2);
    dead.enemy->dead();
    // An assertion, because the last check of the count only means something if this one death was
    // counted first.
    ASSERT_EQ(gc->countEnemyLevelDead, 1);
    down.ragdoll->setRagdolled(true);  // lying after a hit: its animator is off

    Node& thorns = world.create("Thorns");
    thorns.setTag("ThornsTrap");
    auto& thornsBox = thorns.addComponent<BoxCollider>();
    thornsBox.setIsTrigger(true);
    Node& pusher = world.create("Pusher");
    pusher.setTag("PushTrap");
    auto& pushBox = pusher.addComponent<BoxCollider>();
    // The collision is built by hand and passed straight to the handlers, so the result doesn't
    // depend on where the boxes stand. It only points at the collider, which must stay alive
    // during the calls.
    Collision push;
    push.collider = &pushBox;
    push.contacts.push_back(ContactPoint{});

    dead.enemy->onTriggerEnter(thornsBox);
    dead.enemy->onCollisionEnter(push);
    down.enemy->onCollisionEnter(push);
    // Long enough for the push trap's delayed death, which shows within 0.8 s in the trap test, to
    // appear if it had been started.
    seconds(1.0);
    EXPECT_EQ(gc->countEnemyLevelDead, 1);
    EXPECT_FALSE(down.enemy->isDead);
    EXPECT_EQ(down.enemy->HP, 3);
}

}  // namespace

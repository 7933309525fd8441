// The player's hand (named states, the latest request wins) and the skill arcs.
#include "engine/content/Prefab.h"
#include "engine/core/Assets.h"
#include "game/level/HandControll.h"
#include "game/level/SkillsGun.h"
#include "tests/game/actors/ActorsFixture.h"

using namespace actors_test;

namespace {

// Builds a hand on a small controller with four states of known length, so the timing tests can
// add up exact waits instead of relying on shipped clips.
class HandTest : public ::testing::Test {
protected:
    GameHarness harness;
    // Bound to the harness, so harness must stay declared above it: members are initialised in
    // declaration order.
    World& world = harness.world();
    HandControll* hand = nullptr;
    Animator* animator = nullptr;

    void SetUp() override {
        auto c = std::make_shared<AnimatorController>();
        c->addState("Idle", standingClip("Idle", WrapMode::Loop, 1));
        c->addState("ThrowKnife", standingClip("ThrowKnife", WrapMode::Once, 0.5f));
        c->addState("Win", standingClip("Win", WrapMode::Once, 2));
        c->addState("Run", standingClip("Run", WrapMode::Loop, 0.8f));
        Node& n = world.create("Hand");
        n.createChild("Hips");
        animator = &n.addComponent<Animator>();
        animator->setController(c);
        hand = &n.addComponent<HandControll>();
        // The animator has to be assigned before the first step, because that step starts the
        // component and its clip table must be filled when the tests begin.
        hand->anim = animator;
        harness.step();
    }
    // Steps frame by frame and returns the seconds until the hand reports `state`, or -1.
    double secondsUntil(const std::string& state, double maxSeconds) {
        const double t0 = world.time().time;
        // A timeout gives -1, which no real wait can produce, so a comparison with an expected
        // time fails clearly.
        if (!harness.stepUntil([&] { return hand->animCurrentStatus == state; }, maxSeconds)) return -1;
        return world.time().time - t0;
    }
};

TEST_F(HandTest, OneHandOnlyAndItsClipTableIsFilled) {
    EXPECT_EQ(HandControll::instance, hand);
    // One entry for each of the four clips added in SetUp.
    EXPECT_EQ(hand->animationClipDurationList.size(), 4u);
    Node& other = world.create("Hand2");
    other.addComponent<HandControll>();
    harness.step();
    EXPECT_EQ(HandControll::instance, hand);
    EXPECT_EQ(world.find("Hand2"), nullptr) << "a second hand removes itself";
}

TEST_F(HandTest, TheLatestRequestWinsAndTheFollowUpWaitsForTheClipPlusItsDelay) {
    // Both in one frame: the first, had it survived, would show at 0.5 s.
    hand->setAnimHand(animator, "Win", false, 0.5f, true, "Run", true, 0);
    // This request replaces the one above before a frame has run. Its own delay is 0, so the knife
    // throw shows almost at once, and 0.3 is the extra wait before the idle.
    hand->setAnimHand(animator, "ThrowKnife", false, 0, true, "Idle", true, 0.3f);
    // Records each change of state with its time. Entry 0 is the state still showing after the
    // first step, entry 1 the throw and entry 2 the follow-up.
    std::vector<std::pair<std::string, double>> shown;
    const double t0 = world.time().time;
    bool checkedStart = false;
    // 300 frames are about 5 s. The dropped request would have shown Win at 0.5 s and Run some 2 s
    // later, so both would fall inside this window.
    for (int i = 0; i < 300; ++i) {
        harness.step();
        if (shown.empty() || shown.back().first != hand->animCurrentStatus)
            shown.emplace_back(hand->animCurrentStatus, world.time().time - t0);
        // Runs once, at the first switch. The extra step lets the animator take up the state. It
        // is not recorded, which does no harm because the next change is about 0.84 s away.
        if (shown.size() == 2 && !checkedStart) {
            checkedStart = true;
            harness.step();
            EXPECT_EQ(animator->currentStateName(), "ThrowKnife");
            // For a clip of 0.5 s this limit is 0.025 s, or one and a half frames.
            EXPECT_LT(animator->currentNormalizedTime(), 0.05f) << "played from its start, not blended";
        }
    }
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[1].first, "ThrowKnife");
    EXPECT_EQ(shown[2].first, "Idle") << "nothing of the dropped request shows";
    // ThrowKnife lasts 0.5 s: the idle comes 0.5 + 0.04 + 0.3 s after the switch.
    EXPECT_NEAR(shown[2].second - shown[1].second, 0.84, 1.5 / 60);
}

TEST_F(HandTest, AMissingClipStillPlaysByNameAndItsFollowUpComesOnTheNextFrame) {
    // The controller built in SetUp has no ShootRocket state or clip, yet the status must still
    // take that name after the 0.1 s delay.
    hand->setAnimHand(animator, "ShootRocket", false, 0.1f, true, "Run", true, 0);
    EXPECT_NEAR(secondsUntil("ShootRocket", 1.0), 0.1 + 1.0 / 60, 1.5 / 60);
    harness.step();
    // With a duration of -1 the wait comes to -1 + 0.04 + 0, which is below zero, so the follow-up
    // is due on the very next frame.
    EXPECT_EQ(hand->animCurrentStatus, "Run") << "the missing clip counts -1 s: no wait";
}

// Jumps: a descending arc of type 0 bends below the straight line, a rising or level one above.
struct JumpRow {
    vec3 from, to;
    // The side of the straight line on which the widest deviation must lie.
    bool above;
};

class SkillsGunJumpTest : public ::testing::TestWithParam<JumpRow> {};

TEST_P(SkillsGunJumpTest, ArcsBendByDirectionAndArriveExactly) {
    GameHarness harness;
    World& world = harness.world();
    const JumpRow row = GetParam();
    Node& gunNode = world.create("Gun");
    auto& gun = gunNode.addComponent<SkillsGun>();
    // A Ref rather than a plain pointer, because the node is destroyed on arrival and the Ref then
    // tests as false.
    Ref<Node> target = &world.create("Coin");
    target->setPosition(row.from);
    harness.step();
    bool arrived = false;
    ActionList done;
    done += [&] { arrived = true; };
    gun.Jump(target.get(), row.to, 5, 1, 0, done, 0, false);
    EXPECT_TRUE(gun.isStartJump);

    // Keeps the sign of the largest deviation, so one number tells both how far the arc bends and
    // to which side.
    float widest = 0;
    int framesPast = -1;
    for (int i = 0; i < 200 && target; ++i) {
        harness.step();
        // The step may have destroyed the node, so it has to be tested again before its position
        // is read.
        if (!target) break;
        const vec3 p = target->position();
        // Height of the straight line at the current x. Falling from 10 to 0 over 20 units, x = 5
        // gives 7.5. A row must have different x values at its ends, or this divides by zero.
        const float line = glm::mix(row.from.y, row.to.y, (p.x - row.from.x) / (row.to.x - row.from.x));
        const float off = p.y - line;
        if (std::abs(off) > std::abs(widest)) widest = off;
        // framesPast only marks that this block has run: it goes from -1 to 0 on the first frame
        // past the end, so the arrival position is checked once.
        if (gun.JumpProgress > 1 && framesPast < 0) {
            framesPast = 0;
            EXPECT_NEAR(glm::distance(p, row.to), 0, 1e-4) << "on the frame p passes 1 it stands at the end";
            EXPECT_FALSE(arrived) << "the arrival comes a frame later";
        }
    }
    EXPECT_TRUE(arrived);
    EXPECT_FALSE(gun.isStartJump);
    // Also fails if the loop used up its 200 frames with the jump unfinished.
    EXPECT_FALSE(target) << "destroyed on arrival";
    if (row.above) {
        EXPECT_GT(widest, 1.f);
    } else {
        EXPECT_LT(widest, -1.f);
    }
}

INSTANTIATE_TEST_SUITE_P(Arcs, SkillsGunJumpTest,
                         ::testing::Values(JumpRow{vec3(0, 10, 0), vec3(20, 0, 0), false},
                                           JumpRow{vec3(0, 0, 0), vec3(20, 10, 0), true},
                                           JumpRow{vec3(0, 0, 0), vec3(20, 0, 0), true}));

TEST(SkillsGunThrow, SwellsOnTheWayAndArrivesAtItsOwnScale) {
    GameHarness harness;
    World& world = harness.world();
    auto& gun = world.create("Gun").addComponent<SkillsGun>();
    Ref<Node> target = &world.create("Bomb");
    // A scale other than 1 tells a relative swell from an absolute one: 1.5 times 2 peaks at 3.
    target->setLocalScale(vec3(2));
    harness.step();
    float biggest = 0;
    vec3 last{0.f};
    bool arrived = false;
    ActionList done;
    // The scale and position are read inside the action because the node is gone soon afterwards.
    // The action captures locals by reference, which is fine as they outlive the loop below.
    done += [&] {
        arrived = true;
        last = target->position();
        EXPECT_FLOAT_EQ(target->localScale().x, 2) << "the scale is back before the arrival action";
    };
    gun.Throw(target.get(), vec3(0, 0, 30), 0.5f, 0.5f, done);
    for (int i = 0; i < 120 && target; ++i) {
        harness.step();
        if (target) biggest = std::max(biggest, target->localScale().x);
    }
    EXPECT_TRUE(arrived);
    EXPECT_EQ(last, vec3(0, 0, 30));
    // Frames sample the swell at intervals and may miss the exact peak of 3, so 2.8 is enough
    // here, while the next check forbids overshooting.
    EXPECT_GT(biggest, 2.8f) << "up to 1.5 times its scale half-way";
    EXPECT_LE(biggest, 3.0f);
    EXPECT_FALSE(target);
}

}  // namespace

namespace {

// Checks the real prefab instead of the test controller: the states are requested by name, so one
// missing from the asset would not stop a request, only spoil how it looks.
TEST(ShippedHand, HoldsEveryHandStateAndTheGloveHolder) {
    GameHarness harness;
    Node* hand = instantiate(Assets::load<Prefab>("Prefabs/Player/Hand"), nullptr);
    ASSERT_NE(hand, nullptr);
    harness.step();
    HandControll* h = HandControll::instance;
    ASSERT_NE(h, nullptr);
    ASSERT_TRUE(h->anim);
    EXPECT_TRUE(h->glovePointList);
    for (const char* state : {"Idle", "Run", "ThrowKnife", "ThrowBomb", "Skill", "Win", "ShootRocket"}) {
        EXPECT_TRUE(h->anim->hasState(state)) << state;
        // A missing clip reports -1, which would make a follow-up replace the state at once.
        EXPECT_GT(h->getDurationClipByName(state), 0) << state;
    }
    h->setAnimHand(h->anim.get(), "ThrowKnife", false, 0, true, "Idle", true, 0);
    // The shipped throw has to last longer than this, as its follow-up to Idle has no extra delay.
    harness.stepSeconds(0.1);
    EXPECT_EQ(h->anim->currentStateName(), "ThrowKnife");
}

}  // namespace

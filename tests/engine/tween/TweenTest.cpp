/*
 * Runs tweens in a real World at a fixed 60 steps a second and checks where they leave their nodes
 * and when their callbacks run; the easing curves are checked on their own against a table. A
 * fixture test starts a tween, advances whole frames and reads the node back, so frame counts
 * stand for elapsed time. The frame that starts a tween shows its start value, so a tween of N
 * frames needs N + 1 steps to finish. Callbacks write to locals by reference, so those locals must
 * outlive every step that could still fire them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

using namespace engine;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// The ends have no column because every curve, even those that overshoot in between, must give 0
// at 0 and 1 at 1.
struct EaseCase {
    Ease ease;
    float quarter, half, threeQuarters;
};

// Reference values of the usual Penner curves at 1/4, 1/2 and 3/4.
const EaseCase kEaseCases[] = {
    {Ease::Linear, 0.250000f, 0.500000f, 0.750000f},      {Ease::InQuad, 0.062500f, 0.250000f, 0.562500f},
    {Ease::OutQuad, 0.437500f, 0.750000f, 0.937500f},     {Ease::InOutQuad, 0.125000f, 0.500000f, 0.875000f},
    {Ease::InCubic, 0.015625f, 0.125000f, 0.421875f},     {Ease::OutCubic, 0.578125f, 0.875000f, 0.984375f},
    {Ease::InOutCubic, 0.062500f, 0.500000f, 0.937500f},  {Ease::InQuart, 0.003906f, 0.062500f, 0.316406f},
    {Ease::OutQuart, 0.683594f, 0.937500f, 0.996094f},    {Ease::InOutQuart, 0.031250f, 0.500000f, 0.968750f},
    {Ease::InQuint, 0.000977f, 0.031250f, 0.237305f},     {Ease::OutQuint, 0.762695f, 0.968750f, 0.999023f},
    {Ease::InOutQuint, 0.015625f, 0.500000f, 0.984375f},  {Ease::InSine, 0.076120f, 0.292893f, 0.617317f},
    {Ease::OutSine, 0.382683f, 0.707107f, 0.923880f},     {Ease::InOutSine, 0.146447f, 0.500000f, 0.853553f},
    {Ease::InExpo, 0.005524f, 0.031250f, 0.176777f},      {Ease::OutExpo, 0.823223f, 0.968750f, 0.994476f},
    {Ease::InOutExpo, 0.015625f, 0.500000f, 0.984375f},   {Ease::InCirc, 0.031754f, 0.133975f, 0.338562f},
    {Ease::OutCirc, 0.661438f, 0.866025f, 0.968246f},     {Ease::InOutCirc, 0.066987f, 0.500000f, 0.933013f},
    {Ease::InBack, -0.064137f, -0.087698f, 0.182590f},    {Ease::OutBack, 0.817410f, 1.087697f, 1.064137f},
    {Ease::InOutBack, -0.099682f, 0.500000f, 1.099682f},  {Ease::InElastic, -0.005524f, -0.015625f, 0.088388f},
    {Ease::OutElastic, 0.911612f, 1.015625f, 1.005524f},  {Ease::InOutElastic, 0.011969f, 0.500000f, 0.988031f},
    {Ease::InBounce, 0.027344f, 0.234375f, 0.527344f},    {Ease::OutBounce, 0.472656f, 0.765625f, 0.972656f},
    {Ease::InOutBounce, 0.117188f, 0.500000f, 0.882812f},
};

// gtest builds a new fixture for each test, so no tween or node carries over from one test to the
// next.
class TweenTest : public ::testing::Test {
protected:
    World world;
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.step(kFrame);
    }
};

}  // namespace

TEST(Ease, EveryCurveMatchesTheReferenceTable) {
    // Guards the table against the enum: a curve added before Count without a row here fails at
    // once instead of going untested.
    ASSERT_EQ(std::size(kEaseCases), static_cast<size_t>(Ease::Count));
    for (const auto& c : kEaseCases) {
        SCOPED_TRACE(easeName(c.ease));
        EXPECT_NEAR(evaluateEase(c.ease, 0.f), 0.f, 1e-5f);
        EXPECT_NEAR(evaluateEase(c.ease, 1.f), 1.f, 1e-5f);
        // The table is rounded to six decimals, so the tolerance is a little wider than at the
        // exact ends.
        EXPECT_NEAR(evaluateEase(c.ease, 0.25f), c.quarter, 2e-5f);
        EXPECT_NEAR(evaluateEase(c.ease, 0.5f), c.half, 2e-5f);
        EXPECT_NEAR(evaluateEase(c.ease, 0.75f), c.threeQuarters, 2e-5f);
        // The lookup gives an optional, and an empty one never equals a curve, so a name that
        // cannot be read back fails here too.
        EXPECT_EQ(easeFromName(easeName(c.ease)), c.ease);
    }
    EXPECT_FALSE(easeFromName("outback").has_value());       // names are exact
    EXPECT_FLOAT_EQ(evaluateEase(Ease::OutQuad, 2.f), 1.f);  // clamped
}

TEST_F(TweenTest, MoveStartsAtOnceReachesTargetAndCompletesOnce) {
    Node& n = world.create("n");
    n.setPosition({0, 0, 0});
    int completed = 0;
    Tween::move(n, {10, 0, 0}, 0.5f).onComplete([&] { ++completed; });
    frames(1);  // the clock starts at 0 in the first frame
    EXPECT_FLOAT_EQ(n.position().x, 0.f);
    // 15 frames after the start are 0.25 s, half of the duration. Reaching 5 of 10 also shows that
    // a tween without ease() runs linearly; OutQuad would already be at 7.5.
    frames(15);
    EXPECT_NEAR(n.position().x, 5.f, 1e-3f);
    frames(15);
    EXPECT_NEAR(n.position().x, 10.f, 1e-4f);
    EXPECT_EQ(completed, 1);
    // Extra frames past the end show that completion does not repeat and that the finished tween
    // has let go of the node.
    frames(5);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(Tween::isTweening(n));
}

TEST_F(TweenTest, DelayedTweenTakesItsStartValueWhenItStarts) {
    Node& parent = world.create("p");
    parent.setPosition({100, 0, 0});
    Node& n = parent.createChild("n");
    bool started = false;
    Tween::moveLocal(n, {0, 10, 0}, 1.f).delay(0.5f).onStart([&] { started = true; });
    frames(10);
    n.setLocalPosition({0, 4, 0});  // moved while the tween waits
    // 30 frames have run now, but the first one counts as time 0, so the clock is at 29/60 s, just
    // short of the 0.5 s delay.
    frames(20);
    EXPECT_FALSE(started);
    frames(1);  // 0.5 s have passed
    EXPECT_TRUE(started);
    EXPECT_NEAR(n.localPosition().y, 4.f, 1e-4f);
    // Half of the way from 4 to 10 is 7. Had the start value been taken when the tween was
    // created, at y = 0, this would be 5.
    frames(30);
    EXPECT_NEAR(n.localPosition().y, 7.f, 1e-3f);
    EXPECT_NEAR(n.position().x, 100.f, 1e-4f);  // local, not world
}

TEST_F(TweenTest, LoopKindsAndCounts) {
    struct Case {
        LoopType type;
        int count;
        int framesRun;
        float expectX;
        bool stillRunning;
    };
    // Duration 1 s = 60 frames, from 0 to 1; eased linearly.
    const Case cases[] = {
        {LoopType::None, 5, 90, 1.f, false},     // count is ignored without a loop kind
        {LoopType::Restart, 2, 90, 0.5f, true},  // half way through the second play
        {LoopType::Restart, 2, 130, 1.f, false},  {LoopType::PingPong, 2, 90, 0.5f, true},  // coming back
        {LoopType::PingPong, 2, 130, 0.f, false},  // an even count ends where it began
        {LoopType::PingPong, 3, 200, 1.f, false}, {LoopType::Restart, -1, 630, 0.5f, true},  // forever
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << static_cast<int>(c.type) << " count " << c.count << " frames "
                                        << c.framesRun);
        Node& n = world.create("n");
        int completed = 0;
        Tween::moveLocal(n, {1, 0, 0}, 1.f).loop(c.type, c.count).onComplete([&] { ++completed; });
        // The extra frame starts the clock, so framesRun is pure elapsed time. At 90 frames, 1.5
        // plays are done: Restart is at 0.5 on its way up, PingPong at 1 - 0.5 on its way back.
        // The endless case runs 630 frames, 10.5 plays, and is half way again.
        frames(1 + c.framesRun);
        EXPECT_NEAR(n.localPosition().x, c.expectX, 1e-3f);
        EXPECT_EQ(Tween::isTweening(n), c.stillRunning);
        EXPECT_EQ(completed, c.stillRunning ? 0 : 1);
        // The node has to go before this pass ends: a case that is still running holds a callback
        // that refers to this pass's counter. The next case also needs a new node that starts at
        // 0.
        world.destroyImmediate(&n);
    }
}

TEST_F(TweenTest, GameTimeStandsStillAtTimeScaleZeroRealTimeRunsOn) {
    Node& game = world.create("game");
    Node& real = world.create("real");
    Tween::scale(game, {2, 2, 2}, 1.f);
    Tween::scale(real, {2, 2, 2}, 1.f).realTime();
    // Both clocks start at normal speed, so that what follows differs only by the time scale.
    frames(1);
    world.setTimeScale(0);
    frames(30);
    EXPECT_FLOAT_EQ(game.localScale().x, 1.f);
    // 30 frames of real time are half of the 1 s duration, so the scale is half way from 1 to 2.
    EXPECT_NEAR(real.localScale().x, 1.5f, 1e-3f);
}

TEST_F(TweenTest, ValueTweenCallsUpdateWithTheEasedValueThenComplete) {
    std::vector<float> seen;
    bool done = false;
    // With no node to move, the callbacks are the only way to see the result. 0.1 s is six frames,
    // plus the one that starts the clock: seven updates.
    Tween::value(nullptr, 10.f, 20.f, 0.1f)
        .ease(Ease::InQuad)
        .onUpdate([&](float v) { seen.push_back(v); })
        .onComplete([&] { done = true; });
    frames(7);
    ASSERT_EQ(seen.size(), 7u);  // 0, 1/6 ... 5/6 of the way, then the last step
    EXPECT_FLOAT_EQ(seen.front(), 10.f);
    EXPECT_NEAR(seen[3], 10.f + 10.f * 0.25f, 1e-3f);  // half the time, a quarter of the way
    EXPECT_FLOAT_EQ(seen.back(), 20.f);
    EXPECT_TRUE(done);
}

TEST_F(TweenTest, CancelStopsANodeAndItsChildrenButNotOthers) {
    Node& root = world.create("root");
    Node& child = root.createChild("child");
    Node& other = world.create("other");
    int callbacks = 0;
    for (Node* n : {&root, &child, &other}) Tween::moveLocal(*n, {1, 0, 0}, 1.f).onComplete([&] { ++callbacks; });
    // This tween moves nothing and is only tied to the child, yet cancelling the root must end it
    // as well.
    TweenHandle valueOnChild = Tween::value(&child, 0, 1, 1.f);
    frames(30);
    Tween::cancel(root);
    EXPECT_FALSE(valueOnChild.active());
    // Enough for the untouched tween to finish. Only its callback may count, since a cancelled
    // tween ends without running onComplete.
    frames(60);
    // The cancel came at 29/60 s, so x is about 0.483; the tolerance covers that missing frame.
    EXPECT_NEAR(root.localPosition().x, 0.5f, 0.02f);  // left where it was
    EXPECT_NEAR(child.localPosition().x, 0.5f, 0.02f);
    EXPECT_FLOAT_EQ(other.localPosition().x, 1.f);
    EXPECT_EQ(callbacks, 1);

    // Without children, only the node itself.
    Tween::moveLocal(root, {2, 0, 0}, 1.f);
    Tween::moveLocal(child, {2, 0, 0}, 1.f);
    Tween::cancel(root, false);
    EXPECT_FALSE(Tween::isTweening(root));
    EXPECT_TRUE(Tween::isTweening(child));
}

TEST_F(TweenTest, TweenOfADestroyedNodeEndsQuietlyAndHandlesGoStale) {
    Node& n = world.create("n");
    bool completed = false, updatedAfter = false, destroyed = false;
    TweenHandle h = Tween::scale(n, {3, 3, 3}, 0.5f).onComplete([&] { completed = true; }).onUpdate([&](float) {
        if (destroyed) updatedAfter = true;
    });
    frames(5);
    world.destroy(&n);
    frames(1);
    // Set only after the frame that follows destroy(), so an update during that frame is not held
    // against the tween.
    destroyed = true;
    frames(60);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(updatedAfter);
    EXPECT_FALSE(h.active());
    // Every chained call has to accept a handle whose tween is gone, not just the first one.
    h.ease(Ease::OutBack).kill();  // harmless on a stale handle

    Node& m = world.create("m");
    TweenHandle k = Tween::moveLocal(m, {5, 0, 0}, 1.f);
    frames(30);
    k.kill();
    frames(60);
    // kill() leaves the node where it is and does not jump to the target: 29/60 of 5 is about
    // 2.42, within 0.1 of half way.
    EXPECT_NEAR(m.localPosition().x, 2.5f, 0.1f);
}

TEST_F(TweenTest, CallbacksMayStartAndCancelTweens) {
    Node& n = world.create("n");
    // Starts a second tween on the same node from inside the first one's completion. The two take
    // about 0.2 s together, well within the 30 frames below.
    Tween::moveLocal(n, {1, 0, 0}, 0.1f).onComplete([&] { Tween::moveLocal(n, {1, 5, 0}, 0.1f); });
    Node& m = world.create("m");
    // Cancelling from onStart must take effect before the first movement, so x stays exactly 0.
    Tween::moveLocal(m, {1, 0, 0}, 1.f).onStart([&] { Tween::cancel(m); });
    frames(30);
    EXPECT_NEAR(n.localPosition().y, 5.f, 1e-4f);
    EXPECT_FLOAT_EQ(m.localPosition().x, 0.f);
}

TEST_F(TweenTest, ShakeJittersThenPutsTheNodeBack) {
    Node& n = world.create("n");
    n.setLocalPosition({1, 2, 3});
    n.setLocalEulerAngles({0, 30, 0});
    n.setLocalScale({2, 2, 2});
    const auto startPos = n.localPosition();
    const auto startRot = n.localRotation();
    const auto startScale = n.localScale();
    // The three functions share one signature, which lets a single loop drive them. Each pass
    // relies on the one before having put the node back, because the start values are read only
    // once.
    for (auto make : {&Tween::shakePosition, &Tween::shakeRotation, &Tween::shakeScale}) {
        make(n, {0.5f, 0.5f, 0.5f}, 0.5f);
        bool moved = false;
        for (int i = 0; i < 20; ++i) {
            frames(1);
            // For unit quaternions the dot product is the cosine of half the angle between them,
            // so this limit counts a turn of more than about 0.16 degrees as movement.
            moved = moved || n.localPosition() != startPos || n.localScale() != startScale ||
                    glm::dot(n.localRotation(), startRot) < 0.999999f;
            // Each axis may stray by up to 0.5, so the longest offset is the diagonal of that box,
            // 0.5 * sqrt(3), about 0.87.
            EXPECT_LE(glm::length(n.localPosition() - startPos), 0.5f * std::sqrt(3.f) + 1e-4f);
        }
        EXPECT_TRUE(moved);
        // Together with the 20 frames above this makes 40, past the 31 that a 0.5 s shake needs.
        frames(20);
        // Compared exactly: the node must get its start value back, not a sum of offsets that
        // nearly cancel out.
        EXPECT_EQ(n.localPosition(), startPos);
        EXPECT_EQ(n.localScale(), startScale);
        // A quaternion and its negative are the same rotation, hence the absolute value.
        EXPECT_GT(std::abs(glm::dot(n.localRotation(), startRot)), 0.99999f);
    }
}

TEST_F(TweenTest, TurnTowardTurnsOnlyAboutTheVerticalAxis) {
    Node& n = world.create("n");
    n.setPosition({0, 0, 0});
    n.setEulerAngles({20, 0, 0});  // tilted forward; the tilt must survive the turn
    // The target is far above the node, so a plain look-at would pitch it up; only the direction
    // along -x may count.
    Tween::turnToward(n, {-10, 50, 0}, 0.5f);
    frames(40);
    vec3 f = n.forward();
    vec3 flat = glm::normalize(vec3(f.x, 0, f.z));
    EXPECT_NEAR(flat.x, -1.f, 1e-4f);
    EXPECT_NEAR(flat.z, 0.f, 1e-4f);
    // A turn about the y axis leaves the height of the forward vector alone, so it must equal that
    // of the 20 degree tilt by itself.
    EXPECT_NEAR(f.y, (eulerToQuat({20, 0, 0}) * vec3(0, 0, 1)).y, 1e-4f);
}

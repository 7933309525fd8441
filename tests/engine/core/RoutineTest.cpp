/*
 * Checks when coroutines owned by a component resume, counted in frames of 1/60 second. Waiter's
 * routines record the frame on which a wait ended or count their own runs, and the fixture's
 * step() advances the World that resumes them. The first frame is number 0 at time 0, so a wait of
 * t seconds begun before it ends on frame t * 60. Delayed calls by name, action lists and the
 * random generator are tested here too.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Events.h"
#include "engine/core/Random.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

struct Waiter : Component {
    ENGINE_COMPONENT(Waiter)
    int64_t doneFrame = -1;
    int ticks = 0;
    Routine waitGame(double s) {
        co_await waitSeconds(s);
        doneFrame = world().time().frameCount;
    }
    Routine waitReal(double s) {
        co_await waitRealSeconds(s);
        doneFrame = world().time().frameCount;
    }
    // Has no end of its own: it stops when its component is disabled or destroyed, or through its
    // handle.
    Routine tick() {
        for (;;) {
            ++ticks;
            co_await nextFrame();
        }
    }
    Routine frames(int n) {
        co_await waitFrames(n);
        doneFrame = world().time().frameCount;
    }
};

struct RoutineTest : ::testing::Test {
    World world;
    Waiter* w = nullptr;
    void SetUp() override { w = &world.create("w").addComponent<Waiter>(); }
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) world.step(1.0 / 60.0);
    }
};

TEST_F(RoutineTest, OneSecondOfGameTimeEndsOnFrameSixty) {
    w->startRoutine(w->waitGame(1.0));
    step(60);  // frames 0..59
    EXPECT_EQ(w->doneFrame, -1);
    step();
    EXPECT_EQ(w->doneFrame, 60);
}

TEST_F(RoutineTest, GameTimeStandsStillAtTimeScaleZeroButRealTimeGoesOn) {
    auto& other = world.create("o").addComponent<Waiter>();
    w->startRoutine(w->waitGame(0.5));
    other.startRoutine(other.waitReal(0.5));
    world.setTimeScale(0);
    step(120);
    EXPECT_EQ(w->doneFrame, -1);
    EXPECT_EQ(other.doneFrame, 30);
    world.setTimeScale(1);
    // Half a second is 30 frames; the extra step leaves one to spare, and the check asks just that
    // the wait ended, not on which frame.
    step(31);
    EXPECT_NE(w->doneFrame, -1);
}

TEST_F(RoutineTest, RoutineRunsAtOnceUpToItsFirstWaitThenOncePerFrame) {
    w->startRoutine(w->tick());
    EXPECT_EQ(w->ticks, 1);
    // One run at the start, then one on frame 1 and one on frame 2: 1 + 2 = 3.
    step(3);
    EXPECT_EQ(w->ticks, 3) << "frame 0 does not resume a routine started before it... ";
}

TEST_F(RoutineTest, StoppedWhenDisabledOrDestroyedOrByHandle) {
    auto h = w->startRoutine(w->tick());
    step(2);
    int t = w->ticks;
    w->setEnabled(false);
    EXPECT_FALSE(w->isRunning(h));
    step(3);
    EXPECT_EQ(w->ticks, t);

    w->setEnabled(true);
    auto h2 = w->startRoutine(w->tick());
    EXPECT_TRUE(w->isRunning(h2));
    // Stopping also clears the caller's handle.
    w->stopRoutine(h2);
    EXPECT_FALSE(h2);
    int t2 = w->ticks;
    // Would also catch the first routine coming back when the component was enabled again.
    step(2);
    EXPECT_EQ(w->ticks, t2);

    w->startRoutine(w->tick());
    // w dangles once the next step has run, so the check after it asks the scheduler and not the
    // component.
    world.destroy(&w->node());
    step(3);  // no crash, the routine went with its component
    EXPECT_EQ(world.routines().count(), 0u);
}

TEST_F(RoutineTest, StartingOnAnInactiveComponentIsRefused) {
    w->node().setActive(false);
    // Refused before the body runs at all: not even the part up to the first wait counts a tick.
    auto h = w->startRoutine(w->tick());
    EXPECT_FALSE(h);
    EXPECT_EQ(w->ticks, 0);
}

TEST_F(RoutineTest, WaitFramesCountsWholeFrames) {
    step();  // now in frame 0 done; start during "frame 1"
    w->startRoutine(w->frames(3));
    // Frames 1, 2 and 3: the wait counts from frame 0, the last one run.
    step(3);
    EXPECT_EQ(w->doneFrame, 3);
}

TEST_F(RoutineTest, DelayedCallsByNameAndCancel) {
    int a = 0, b = 0;
    w->bindInvoke("a", [&] { ++a; });
    w->bindInvoke("b", [&] { ++b; });
    // 0.25 s is 15 frames, so the call is due on frame 15, the sixteenth step.
    w->invoke("a", 0.25f);
    w->invoke("b", 0.25f);
    EXPECT_TRUE(w->isInvoking("a"));
    w->cancelInvoke("b");
    step(15);  // frames 0..14: t = 0 .. 0.233
    EXPECT_EQ(a, 0);
    step();  // t = 0.25
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    EXPECT_FALSE(w->isInvoking("a"));
}

TEST(Events, ActionsRunInOrderAndRandomIsSeedable) {
    std::vector<int> order;
    ActionList list;
    list.add([&] { order.push_back(1); });
    list += [&] { order.push_back(2); };
    list.invoke();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    MyIntEvent e;
    int got = 0;
    e.add([&](int v) { got = v; });
    e(7);
    EXPECT_EQ(got, 7);

    Random::seed(42);
    int x = Random::Range(0, 1000);
    Random::seed(42);
    EXPECT_EQ(Random::Range(0, 1000), x);
    for (int i = 0; i < 1000; ++i) {
        // The integer upper bound is excluded, so 3 to 5 yields 3 or 4; the float check accepts
        // both ends.
        int v = Random::Range(3, 5);
        ASSERT_TRUE(v == 3 || v == 4);
        float f = Random::Range(1.f, 2.f);
        ASSERT_TRUE(f >= 1.f && f <= 2.f);
    }
    EXPECT_EQ(Random::Range(5, 5), 5);
}

}  // namespace

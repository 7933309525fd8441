/*
 * Feeds raw pointer and key events to Input and checks what game code reads in each frame after
 * that. Events wait until the world steps, so a test feeds, steps and then reads. A press and its
 * release must each be visible for a frame even when both arrive between two steps.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/platform/Input.h"

namespace engine {
namespace {

struct InputTest : ::testing::Test {
    World world;
    // Declared after world because it is taken from it. The test that replaces the service has to
    // read through the new object instead.
    Input& input = world.service<Input>();

    // One frame; returns the pointer state as "D" (down), "H" (held), "U" (up) letters.
    std::string frame() {
        world.step(1.0 / 60.0);
        std::string s;
        if (input.pointerDown()) s += 'D';
        if (input.pointerHeld()) s += 'H';
        if (input.pointerUp()) s += 'U';
        return s.empty() ? "-" : s;
    }
};

TEST_F(InputTest, PressAndReleaseInOneFrameSpanTwoFrames) {
    input.tap({10, 20});
    EXPECT_EQ(frame(), "DH");
    EXPECT_EQ(input.pointerPosition(), vec2(10, 20));
    EXPECT_EQ(frame(), "U");
    EXPECT_EQ(frame(), "-");

    // Two whole taps fed between two frames still come out as two presses, in order.
    input.tap({1, 1});
    input.tap({2, 2});
    std::vector<std::string> seen;
    for (int i = 0; i < 5; ++i) seen.push_back(frame());
    EXPECT_EQ(seen, (std::vector<std::string>{"DH", "U", "DH", "U", "-"}));
    EXPECT_EQ(input.pointerPosition(), vec2(2, 2));
}

TEST_F(InputTest, DeltaIsMotionWhileHeldNotTheJumpToTheLandingSpot) {
    // Gives the pointer a known earlier position, so that a jump to the landing spot would show up
    // in the delta.
    input.feedPointerMove({0, 0});
    frame();
    input.feedPointerDown({100, 100});
    input.feedPointerMove({105, 98});
    frame();
    // From the landing at (100, 100) to (105, 98); counted from the earlier position it would be
    // (105, 98).
    EXPECT_EQ(input.pointerDelta(), vec2(5, -2));
    input.feedPointerMove({125, 90});
    frame();
    EXPECT_EQ(input.pointerDelta(), vec2(20, -8));
    frame();
    EXPECT_EQ(input.pointerDelta(), vec2(0, 0));
    // Fed positions have y down from the top, while screenPosition() has y up, hence the height
    // minus 90.
    EXPECT_EQ(input.screenPosition(), vec2(125, float(input.screenHeight()) - 90));
}

TEST_F(InputTest, KeyPressAndReleaseInOneFrameShowsDownThenReleased) {
    input.feedKeyDown("Space");
    input.feedKeyUp("Space");
    input.feedKeyDown("R");
    world.step(1.0 / 60.0);
    EXPECT_TRUE(input.keyDown("Space"));
    EXPECT_TRUE(input.keyDown("R"));
    world.step(1.0 / 60.0);
    // The release held back by a frame takes effect now: Space is neither down nor held, while R,
    // never released, stays held but is no longer newly down.
    EXPECT_FALSE(input.keyDown("Space"));
    EXPECT_FALSE(input.keyHeld("Space"));
    EXPECT_FALSE(input.keyDown("R"));
    EXPECT_TRUE(input.keyHeld("R"));
}

TEST_F(InputTest, OverUiLastsThroughThePressAndItsRelease) {
    input.feedPointerDown({5, 5});
    frame();
    input.setPointerOverUi(true);  // what the UI does for a press on a button
    frame();
    EXPECT_TRUE(input.pointerOverUi());
    input.feedPointerUp({5, 5});
    frame();
    EXPECT_TRUE(input.pointerOverUi()) << "the game reads the release frame too";
    frame();
    EXPECT_FALSE(input.pointerOverUi());
}

TEST_F(InputTest, ActivityClockRestartsOnInput) {
    for (int i = 0; i < 60; ++i) frame();
    // The first frame starts the clock at 0, so 60 frames make 59 intervals.
    EXPECT_NEAR(input.secondsSinceActivity(), 59.f / 60.f, 1e-3f);
    input.feedKeyDown("A");
    frame();
    EXPECT_NEAR(input.secondsSinceActivity(), 0.f, 1e-6f);
}

TEST_F(InputTest, AReplacedInputLeavesNoStaleFrameHandler) {
    world.setService(std::make_unique<Input>(world));
    Input& fresh = *world.findService<Input>();
    fresh.tap({3, 3});
    world.step(1.0 / 60.0);  // under ASan a dangling handler of the old Input would fault here
    EXPECT_TRUE(fresh.pointerDown());
}

}  // namespace
}  // namespace engine

/*
 * Runs widgets in a one-canvas scene and checks what they draw, where they sit and what they call.
 * The canvas matches the 1080 x 1920 screen, so canvas units equal pixels and (540, 960) is the
 * centre, where each test puts its widget. Fed pointer events take effect in the step that
 * follows, so each press, move and release gets its own step.
 */
#include <gtest/gtest.h>

#include "UiTestWorld.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"

namespace engine::test {
namespace {

struct WidgetTest : ::testing::Test, UiScene {};

TEST_F(WidgetTest, ButtonLooksPressedOnlyWhileHeldOverIt) {
    auto& img = image(*canvasNode, "Button", {0, 0}, {400, 200});
    auto& button = img.node().addComponent<Button>();
    step();
    input.feedPointerDown(window({540, 960}));
    step();
    EXPECT_EQ(img.tint(), button.pressedColor);
    input.feedPointerUp(window({540, 960}));
    step();
    EXPECT_EQ(img.tint(), button.normalColor);

    button.interactable = false;
    step();
    EXPECT_EQ(img.tint(), button.disabledColor);

    button.interactable = true;
    button.transition = Button::Transition::Scale;
    input.feedPointerDown(window({540, 960}));
    step();
    // The pressed scale is 0.9 about the centre: 400 x 200 becomes 360 x 180, and the lower left
    // corner moves from (340, 860) to (360, 870).
    expectRect(img.getComponent<RectTransform>()->screenRect(), 540 - 180, 960 - 90, 360, 180);
    input.feedPointerUp(window({540, 960}));
    step();
    expectRect(img.getComponent<RectTransform>()->screenRect(), 340, 860, 400, 200);
}

TEST_F(WidgetTest, TextDrawsInsideItsRectAndBestFitShrinksToFit) {
    auto& rt = rect(*canvasNode, "Label", vec2(0.5f), vec2(0.5f), {0, 0}, {300, 120});
    auto& text = rt.node().addComponent<Text>();
    text.text = "Claim the reward now";
    text.fontSize = 80;
    text.alignment = TextAlign::MiddleCenter;
    // True when no vertex lies more than a pixel outside the box. An empty frame would pass too,
    // which is why the test first asserts that something was drawn. The label is the scene's one
    // visible element, so the frame's vertices are its glyphs.
    auto inside = [&](const UiBatch::Frame& f, PixelRect box) {
        int out = 0;
        for (auto& v : f.vertices)
            out += v.position.x < box.x - 1 || v.position.x > box.right() + 1 || v.position.y < box.y - 1 ||
                   v.position.y > box.top() + 1;
        return out == 0;
    };
    step();
    ASSERT_FALSE(batch.lastFrame().vertices.empty());
    EXPECT_FALSE(inside(batch.lastFrame(), rt.screenRect())) << "80 units of this text cannot fit 300 x 120";

    text.bestFit = true;
    text.minSize = 10;
    text.maxSize = 80;
    step();
    const int size = text.pixelSizeFor({300, 120}, 1.f);
    EXPECT_LT(size, 80);
    EXPECT_GE(size, 20);
    EXPECT_TRUE(inside(batch.lastFrame(), rt.screenRect()));
    // The box and the scale both double, so the text has the same room in canvas units. Sizes are
    // whole pixels, hence the tolerance of 2.
    EXPECT_NEAR(text.pixelSizeFor({600, 240}, 2.f), 2 * size, 2) << "twice the pixels per unit, twice the pixels";

    // A popup scale shrinks the laid-out glyphs with the rect instead of re-rasterising.
    rt.node().setLocalScale({0.5f, 0.5f, 1});
    step();
    EXPECT_TRUE(inside(batch.lastFrame(), rt.screenRect()));
}

// Stands for the game code that a button wired in content calls by name.
struct ShopStub : Component {
    ENGINE_COMPONENT(ShopStub)
};

TEST_F(WidgetTest, ButtonRunsOperationsBoundByNameBeforeItsListeners) {
    Node& shop = world.create("Shop");
    auto& stub = shop.addComponent<ShopStub>();
    auto& img = image(*canvasNode, "Button", {0, 0}, {300, 150});
    auto& button = img.node().addComponent<Button>();
    std::vector<std::string> order;
    stub.bindInvoke("openShop", [&] { order.push_back("bound"); });
    // One call that works, one with an unknown name and one without a target: the last two must
    // each give a warning and still let the listener run.
    button.calls = {{&shop, "openShop"}, {&shop, "noSuchOperation"}, {nullptr, "openShop"}};
    button.onClick += [&] { order.push_back("listener"); };
    std::vector<std::string> warnings;
    auto previous = log::setSink([&](log::Level l, std::string_view m) {
        if (l == log::Level::Warn) warnings.emplace_back(m);
    });
    step();
    tapAt({540, 960});
    // Restored before the assertions, because a failed ASSERT returns at once and would leave a
    // sink that refers to this test's locals.
    log::setSink(previous);
    EXPECT_EQ(order, (std::vector<std::string>{"bound", "listener"}));
    ASSERT_EQ(warnings.size(), 2u) << "an unknown operation and a missing target are reported, not fatal";
    EXPECT_NE(warnings[0].find("noSuchOperation"), std::string::npos);
}

TEST_F(WidgetTest, ScrollbarHandleFollowsTheValueAndADragMovesIt) {
    auto& track = image(*canvasNode, "Track", {0, 0}, {500, 40});
    auto& bar = track.node().addComponent<Scrollbar>();
    auto& handle = rect(track.node(), "Handle", vec2(0.5f), vec2(0.5f), {0, 0}, {10, 10});
    bar.handleRect = &handle;
    bar.size = 0.2f;
    std::vector<float> changes;
    bar.onValueChanged += [&](float v) { changes.push_back(v); };
    bar.setValue(0.5f);
    bar.setValue(0.5f);
    EXPECT_EQ(changes, std::vector<float>{0.5f}) << "only real changes are announced";
    // The track starts at 540 - 250 = 290. The handle takes 0.2 * 500 = 100 pixels and the track's
    // height in place of its own 10 x 10, and value 0.5 puts it halfway along the 400 left.
    expectRect(handle.screenRect(), 290 + 200, 940, 100, 40);

    // 400 pixels of travel (the handle's own 100 do not count): 100 pixels is a quarter.
    input.feedPointerDown(window({540, 960}));
    step();
    input.feedPointerMove(window({640, 960}));
    step();
    input.feedPointerUp(window({640, 960}));
    step();
    EXPECT_NEAR(bar.value(), 0.75f, 1e-4f);

    bar.direction = Scrollbar::Direction::RightToLeft;
    bar.numberOfSteps = 3;
    bar.setValue(0.3f);
    // Three steps allow 0, 0.5 and 1, and 0.3 is nearest to 0.5.
    EXPECT_FLOAT_EQ(bar.value(), 0.5f);
    bar.setValue(1.f);
    // Right to left, the full value puts the handle at the track's left end.
    expectRect(handle.screenRect(), 290, 940, 100, 40);
}

}  // namespace
}  // namespace engine::test

/*
 * Checks a scroller that slides a row of cards until one sits on a marker. The scroller is a plain
 * object, not a component, so the fixture starts it by hand and frames() follows each world step
 * with an update call. Tests drive it through its own calls or through fed pointer events, then
 * read the card positions back in screen pixels.
 */
#include <gtest/gtest.h>

#include <memory>

#include "UiTestWorld.h"
#include "engine/ui/SnapScroller.h"

namespace engine::test {
namespace {

// Five 80-unit cards 100 units apart on a panel; the marker is the screen's centre.
struct SnapScrollerTest : ::testing::Test, UiScene {
    RectTransform* panel = nullptr;
    RectTransform* marker = nullptr;
    std::vector<RectTransform*> cards;
    std::unique_ptr<SnapScroller> scroller;

    SnapScrollerTest() {
        panel = &rect(*canvasNode, "Panel", vec2(0.5f), vec2(0.5f), {0, 0}, {1000, 100});
        marker = &rect(*canvasNode, "Centre", vec2(0.5f), vec2(0.5f), {0, 0}, {1, 1});
        for (int i = 0; i < 5; ++i)
            cards.push_back(image(panel->node(), "Card", {100.f * i - 200, 0}, {80, 80}).getComponent<RectTransform>());
        SnapScroller::Settings s;
        s.coefficient = 0.25f;
        s.minCoefficient = 0.6f;
        s.startElement = 1;
        scroller = std::make_unique<SnapScroller>(panel, cards, marker, s);
        scroller->start();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            step();
            scroller->update(1.f / 60.f);
        }
    }
    // Cards pivot on their centre, so scaling a card does not change this value; 540 is half the
    // 1080-pixel screen.
    float offset(int i) const { return cards[i]->screenRect().x + cards[i]->screenRect().width / 2 - 540; }
};

TEST_F(SnapScrollerTest, StartsOnTheStartElementAndScalesByDistance) {
    EXPECT_NEAR(offset(1), 0, 0.01f);
    EXPECT_FLOAT_EQ(cards[1]->node().localScale().x, 1.f);
    EXPECT_FLOAT_EQ(cards[2]->node().localScale().x, 0.75f);
    // Card 4 is three spacings from the marker: 1 - 0.25 * 3 = 0.25, which is raised to 0.6.
    EXPECT_FLOAT_EQ(cards[4]->node().localScale().x, 0.6f) << "never below the minimum";
}

TEST_F(SnapScrollerTest, StepsSettleOnTheNextElementAndStopAtTheEnds) {
    scroller->scrollUp();
    frames(120);
    EXPECT_NEAR(offset(2), 0, 0.05f);
    for (int i = 0; i < 5; ++i) scroller->scrollUp();
    EXPECT_EQ(scroller->target(), 4);
    // No frames run before the check, so this snap has to land at once, and -3 has to become 0.
    scroller->snapTo(-3, true);
    EXPECT_NEAR(offset(0), 0, 0.05f);
}

TEST_F(SnapScrollerTest, ADragMovesTheListAndTheReleaseSnapsToTheNearest) {
    input.feedPointerDown(window({540, 960}));
    frames(1);
    input.feedPointerMove(window({540 - 60, 960}));
    frames(1);
    input.feedPointerMove(window({540 - 170, 960}));
    frames(1);
    EXPECT_TRUE(scroller->dragging());
    EXPECT_NEAR(offset(1), -170, 0.05f) << "the list follows the finger while held";
    input.feedPointerUp(window({540 - 170, 960}));
    frames(120);
    // With card 1 at -170, card 2 is at -70 and card 3 at 30, so card 3 is the nearest.
    EXPECT_EQ(scroller->target(), 3);
    EXPECT_NEAR(offset(3), 0, 0.05f);
}

}  // namespace
}  // namespace engine::test

#include <gtest/gtest.h>

#include <cmath>

#include "UiTestWorld.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LandscapeLayout.h"

namespace engine::test {
namespace {

TEST(CanvasLayout, AnchorsAndPivotUnderTheScalerOnEachScreen) {
    struct Case {
        const char* name;
        int width, height;
        float match;
        float scale;  // expected screen pixels per canvas unit
    };
    const Case cases[] = {
        {"reference portrait", 1080, 1920, 0.f, 1.f},
        {"half-size portrait", 540, 960, 0.f, 0.5f},
        {"wide, match width", 1920, 1080, 0.f, 1920.f / 1080.f},
        {"wide, match height", 1920, 1080, 1.f, 1080.f / 1920.f},
        {"wide, halfway (log blend)", 1920, 1080, 0.5f, std::sqrt((1920.f / 1080.f) * (1080.f / 1920.f))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiScene s(c.width, c.height);
        s.scaler->matchWidthOrHeight = c.match;
        const float k = c.scale, W = float(c.width), H = float(c.height);
        EXPECT_NEAR(s.canvas->scaleFactor(), k, 1e-5f);

        // A corner badge: pinned to the top-right, pivot on its own top-right corner.
        auto& badge = s.rect(*s.canvasNode, "Badge", {1, 1}, {1, 1}, {-20, -30}, {200, 100});
        expectRect(badge.screenRect(), W - 220 * k, H - 130 * k, 200 * k, 100 * k);
        // A panel stretched over the screen with a 50-unit margin.
        auto& panel = s.rect(*s.canvasNode, "Panel", {0, 0}, {0.5f, 0.5f}, {0, 0}, {-100, -100});
        panel.setAnchors({0, 0}, {1, 1});
        expectRect(panel.screenRect(), 50 * k, 50 * k, W - 100 * k, H - 100 * k);
        // Its child: bottom-centre anchor, pivot at the bottom-left, 10 units up.
        auto& bar = s.rect(panel.node(), "Bar", {0.5f, 0}, {0, 0}, {0, 10}, {300, 40});
        expectRect(bar.screenRect(), W / 2, (50 + 10) * k, 300 * k, 40 * k);
        EXPECT_NEAR(bar.size().x, 300.f, 1e-4f) << "size() stays in canvas units";
    }
}

TEST(CanvasLayout, NodeScaleScalesTheRectAndItsChildrenAboutThePivot) {
    UiScene s;
    auto& popup = s.rect(*s.canvasNode, "Popup", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200});
    auto& close = s.rect(popup.node(), "Close", {1, 1}, {1, 1}, {0, 0}, {50, 50});
    popup.node().setLocalScale({0.5f, 0.5f, 1});
    expectRect(popup.screenRect(), 540 - 100, 960 - 50, 200, 100);
    expectRect(close.screenRect(), 540 + 100 - 25, 960 + 50 - 25, 25, 25);
    // anchoredPosition is the node's local position: moving the node moves the rect.
    popup.node().setLocalPosition({100, 0, 0});
    EXPECT_EQ(popup.anchoredPosition(), vec2(100, 0));
    EXPECT_NEAR(popup.screenRect().x, 540 + 100 - 100, 0.01f);
}

TEST(CanvasLayout, WorldPositionsOfUiNodesAreScreenPixelsOfTheirPivots) {
    UiScene s(540, 960);  // scale 0.5
    // A coin counter pinned to the top-right, and an icon in a scaled, centred pool.
    auto& counter = s.rect(*s.canvasNode, "Counter", {1, 1}, {1, 1}, {-40, -40}, {200, 80});
    auto& pool = s.rect(*s.canvasNode, "Pool", vec2(0.5f), vec2(0.5f), {0, -300}, {100, 100});
    pool.node().setLocalScale({2, 2, 1});
    auto& icon = s.rect(pool.node(), "Icon", {0, 0}, {0.5f, 0.5f}, {10, 10}, {20, 20});
    s.step();
    auto pivotOnScreen = [](RectTransform& rt) {
        const PixelRect r = rt.screenRect();
        return vec2(r.x + r.width * rt.pivot().x, r.y + r.height * rt.pivot().y);
    };
    for (RectTransform* rt : {&counter, &pool, &icon}) {
        SCOPED_TRACE(rt->node().name());
        const vec3 w = rt->node().position();
        EXPECT_NEAR(w.x, pivotOnScreen(*rt).x, 0.01f);
        EXPECT_NEAR(w.y, pivotOnScreen(*rt).y, 0.01f);
    }

    // A flight to the counter: set the icon's world position, and its pivot lands there.
    icon.node().setPosition(counter.node().position());
    s.step();
    EXPECT_NEAR(glm::distance(pivotOnScreen(icon), pivotOnScreen(counter)), 0.f, 0.01f);
    const vec2 moved = icon.anchoredPosition();

    // A new screen keeps what was authored (anchoredPosition) and moves the transforms with it.
    s.resize(1080, 1920);
    s.step();
    EXPECT_EQ(icon.anchoredPosition(), moved);
    EXPECT_NEAR(counter.node().position().x, 1080 - 40, 0.01f);
    EXPECT_NEAR(counter.node().position().y, 1920 - 40, 0.01f);
}

struct HorizontalLayoutTest : ::testing::Test, UiScene {
    RectTransform* row = nullptr;
    HorizontalLayoutGroup* group = nullptr;
    RectTransform* items[3] = {};

    HorizontalLayoutTest() {
        // A 600 x 200 row whose bottom-left corner is at (100, 500).
        row = &rect(*canvasNode, "Row", {0, 0}, {0, 0}, {100, 500}, {600, 200});
        group = &row->node().addComponent<HorizontalLayoutGroup>();
        group->spacing = 10;
        group->padding = {20, 0, 5, 0};  // left, right, top, bottom
        for (int i = 0; i < 3; ++i) items[i] = &rect(row->node(), "Item", vec2(0.5f), vec2(0.5f), {0, 0}, {100, 50});
    }
    float left(int i) const { return items[i]->screenRect().x; }
    float top(int i) const { return items[i]->screenRect().top(); }
};

TEST_F(HorizontalLayoutTest, PlacesChildrenInARowByAlignment) {
    step();
    EXPECT_FLOAT_EQ(left(0), 120);
    EXPECT_FLOAT_EQ(left(1), 230);
    EXPECT_FLOAT_EQ(left(2), 340);
    EXPECT_FLOAT_EQ(top(0), 700 - 5);

    group->childAlignment = TextAlign::MiddleCenter;  // row of 320 centred in the inner 580
    items[1]->node().setActive(false);                // an inactive child takes no place
    step();
    EXPECT_FLOAT_EQ(left(0), 100 + 20 + (580 - 210) / 2.f);
    EXPECT_FLOAT_EQ(left(2), 100 + 20 + (580 - 210) / 2.f + 110);
    EXPECT_FLOAT_EQ(items[0]->screenRect().y, 500 + (195 - 50) / 2.f);
}

TEST_F(HorizontalLayoutTest, ControlledChildrenShareTheWidthAndTakeTheHeight) {
    group->childControlWidth = group->childControlHeight = group->childForceExpandWidth = true;
    step();
    const float share = (580 - 20) / 3.f;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        expectRect(items[i]->screenRect(), 120 + i * (share + 10), 500, share, 195);
    }
}

TEST_F(HorizontalLayoutTest, SwitchedOffKeepsPlacesAndSwitchedOnLaysOutAgain) {
    step();
    group->setEnabled(false);
    items[0]->setAnchoredPosition({999, 999});
    step();
    EXPECT_NE(left(0), 120) << "a disabled group leaves its children alone";
    group->setEnabled(true);
    EXPECT_FLOAT_EQ(left(0), 120) << "re-enabling lays out at once";
    auto& added = rect(row->node(), "Late", vec2(0.5f), vec2(0.5f), {0, 0}, {100, 50});
    step();
    EXPECT_FLOAT_EQ(added.screenRect().x, 450);
}

}  // namespace
}  // namespace engine::test

namespace engine::test {
namespace {

// A wide screen takes the landscape design: the 1920 x 1080 reference fitted whole, and each
// node with a LandscapeLayout in its landscape place, back in its authored place in portrait,
// however often the window turns; a node first shown after a turn is placed before it is drawn.
TEST(CanvasLayout, LandscapePlacesFollowTheWindowBothWays) {
    UiScene s(540, 960);
    s.scaler->landscapeReferenceResolution = {1920, 1080};
    auto& bar = s.rect(*s.canvasNode, "Bar", {0.5f, 1}, {0.5f, 0.5f}, {0, -300}, {900, 120});
    auto& wide = bar.node().addComponent<LandscapeLayout>();
    wide.anchoredPosition = {0, -80};
    wide.sizeDelta = {1200, 120};
    auto& body = s.rect(*s.canvasNode, "Body", vec2(0.5f), vec2(0.5f), {0, 0}, {900, 1600});
    body.node().addComponent<LandscapeLayout>().fit = true;
    auto& later = s.rect(*s.canvasNode, "Later", {0, 0}, vec2(0.5f), {100, 100}, {100, 100});
    later.node().addComponent<LandscapeLayout>().anchoredPosition = {300, 100};
    later.node().setActive(false);
    struct Case {
        int w, h;
        float scale;  // pixels a unit; 0: the portrait rule, width matched
        bool landscape;
    };
    const Case turns[] = {{540, 960, 0.5f, false}, {960, 540, 0.5f, true},  {540, 960, 0.5f, false},
                          {1920, 1080, 1.f, true}, {1000, 900, 0.f, false},  // under 4:3: portrait
                          {2560, 1080, 1.f, true}, {1080, 1920, 1.f, false}};
    for (const Case& c : turns) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        s.resize(c.w, c.h);
        s.step();
        const float k = c.scale > 0 ? c.scale : float(c.w) / 1080.f;
        EXPECT_NEAR(s.canvas->scaleFactor(), k, 1e-4f);
        const float W = float(c.w), H = float(c.h);
        if (c.landscape)
            expectRect(bar.screenRect(), W / 2 - 600 * k, H - 140 * k, 1200 * k, 120 * k);
        else
            expectRect(bar.screenRect(), W / 2 - 450 * k, H - 360 * k, 900 * k, 120 * k);
        // The tall body fits the short screen with its margin, drawn and hit at that size.
        const PixelRect b = body.screenRect();
        if (c.landscape)
            EXPECT_NEAR(b.height, H - 80 * k, 0.5f);
        else
            EXPECT_NEAR(b.height, 1600 * k, 0.5f);
        // Shown now, after the turn: in place before the frame draws it.
        later.node().setActive(true);
        const vec2 at = c.landscape ? vec2(300, 100) : vec2(100, 100);
        expectRect(later.screenRect(), (at.x - 50) * k, (at.y - 50) * k, 100 * k, 100 * k);
        later.node().setActive(false);
    }
}

}  // namespace
}  // namespace engine::test

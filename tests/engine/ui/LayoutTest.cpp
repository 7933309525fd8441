#include <gtest/gtest.h>

#include <cmath>

#include "UiTestWorld.h"
#include "engine/ui/HorizontalLayoutGroup.h"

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

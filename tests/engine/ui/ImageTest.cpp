/*
 * Checks the triangles that images produce, first from the static fill function alone, then
 * through a UI scene stepped until a frame is drawn. Geometry is a plain triangle list, six
 * vertices to a quad, which the helpers reduce to a signed area or a bounding box. The scene tests
 * read the batch's last frame, so changes to nodes show up only after another step. Positions are
 * screen pixels with y up, and the canvas centre is at (540, 960).
 */
#include <gtest/gtest.h>

#include <cmath>

#include "UiTestWorld.h"
#include "engine/render/Texture.h"
#include "engine/ui/RectMask2D.h"

namespace engine::test {
namespace {

using Fill = Image::FillMethod;

// Half the cross product of two edges is a triangle's area, positive when it runs
// counter-clockwise with y up. A triangle wound the other way is subtracted, so mixed winding
// shows up as a wrong total.
float area(const std::vector<UiVertex>& v) {
    float a = 0;
    for (size_t i = 0; i + 2 < v.size(); i += 3) {
        const vec2 e1 = v[i + 1].position - v[i].position, e2 = v[i + 2].position - v[i].position;
        a += 0.5f * (e1.x * e2.y - e1.y * e2.x);  // signed: every triangle must wind the same way
    }
    return a;
}
// The limits start inside out, so an empty list gives a rectangle of negative size that matches no
// expected one.
PixelRect bounds(const std::vector<UiVertex>& v) {
    vec2 lo(1e9f), hi(-1e9f);
    for (auto& x : v) {
        lo = glm::min(lo, x.position);
        hi = glm::max(hi, x.position);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

TEST(ImageFill, LinearFillsCutFromTheirOrigin) {
    const PixelRect r{100, 200, 400, 40};
    struct Case {
        Fill method;
        int origin;
        float amount;
        PixelRect expected;
        PixelRect uv;
    };
    // Origin 0 is the left or bottom edge, 1 the right or top. A quarter from the right of a 400
    // wide rect at x = 100 is 100 wide and starts at 400, and its u runs from 0.75 to 1: the
    // picture is cut, not squeezed.
    const Case cases[] = {
        {Fill::Horizontal, 0, 0.5f, {100, 200, 200, 40}, {0, 0, 0.5f, 1}},
        {Fill::Horizontal, 1, 0.25f, {400, 200, 100, 40}, {0.75f, 0, 0.25f, 1}},
        {Fill::Vertical, 0, 0.5f, {100, 200, 400, 20}, {0, 0, 1, 0.5f}},
        {Fill::Vertical, 1, 0.25f, {100, 230, 400, 10}, {0, 0.75f, 1, 0.25f}},
        {Fill::Horizontal, 0, 1.7f, {100, 200, 400, 40}, {0, 0, 1, 1}},  // clamped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.method) << "/" << c.origin << "/" << c.amount);
        auto v = Image::fillGeometry(r, {0, 0, 1, 1}, {}, c.method, c.origin, c.amount, true);
        ASSERT_EQ(v.size(), 6u);
        expectRect(bounds(v), c.expected.x, c.expected.y, c.expected.width, c.expected.height);
        vec2 uvLo(1e9f), uvHi(-1e9f);
        for (auto& x : v) uvLo = glm::min(uvLo, x.uv), uvHi = glm::max(uvHi, x.uv);
        EXPECT_NEAR(uvLo.x, c.uv.x, 1e-5f);
        EXPECT_NEAR(uvHi.x - uvLo.x, c.uv.width, 1e-5f);
        EXPECT_NEAR(uvLo.y, c.uv.y, 1e-5f);
        EXPECT_NEAR(uvHi.y - uvLo.y, c.uv.height, 1e-5f);
    }
    // Zero and below give no vertices at all, not a quad without area.
    EXPECT_TRUE(Image::fillGeometry(r, {0, 0, 1, 1}, {}, Fill::Horizontal, 0, 0.f, true).empty());
    EXPECT_TRUE(Image::fillGeometry(r, {0, 0, 1, 1}, {}, Fill::Radial360, 0, -1.f, true).empty());
}

TEST(ImageFill, RadialSweepsLikeAClockHandFromTheOrigin) {
    const PixelRect sq{0, 0, 100, 100};
    const float full = 100 * 100;
    // Quarter turns of a square cover whole quadrants; an eighth reaches a corner exactly.
    for (float amount : {0.125f, 0.25f, 0.5f, 0.75f, 1.f}) {
        SCOPED_TRACE(amount);
        auto v = Image::fillGeometry(sq, {0, 0, 1, 1}, {}, Fill::Radial360, 0, amount, true);
        EXPECT_NEAR(area(v), full * amount, 0.5f);
    }
    // From the bottom, clockwise (y up): the first quarter is the bottom-left quadrant.
    expectRect(bounds(Image::fillGeometry(sq, {0, 0, 1, 1}, {}, Fill::Radial360, 0, 0.25f, true)), 0, 0, 50, 50);
    // The same start swept the other way gives the bottom-right quadrant; below, origin 2 starts
    // at the top, where clockwise leads to the top right.
    expectRect(bounds(Image::fillGeometry(sq, {0, 0, 1, 1}, {}, Fill::Radial360, 0, 0.25f, false)), 50, 0, 50, 50);
    expectRect(bounds(Image::fillGeometry(sq, {0, 0, 1, 1}, {}, Fill::Radial360, 2, 0.25f, true)), 50, 50, 50, 50);
    // Angle-linear, not area-linear: 1/16 of a turn covers tan(22.5 deg) / 8 of the square.
    auto v = Image::fillGeometry(sq, {0, 0, 1, 1}, {}, Fill::Radial360, 1, 0.0625f, false);
    // The slice is one triangle from the centre with legs 50 and 50 * tan(22.5 deg), about 20.7,
    // so its area is about 518. A fill linear in area would give 625.
    EXPECT_NEAR(area(v), full * std::tan(glm::radians(22.5f)) / 8.f, 0.5f);
}

struct ImageDrawTest : ::testing::Test, UiScene {
    const UiBatch::Frame& drawn() {
        step();
        return batch.lastFrame();
    }
};

TEST_F(ImageDrawTest, DrawsInHierarchyOrderWithGroupAlphaAndHidesInactive) {
    auto& panel = image(*canvasNode, "Panel", {0, 0}, {600, 600}, {0, 0, 1, 1});
    auto& child = image(panel.node(), "Child", {0, 0}, {100, 100}, {1, 0, 0, 0.5f});
    auto& later = image(*canvasNode, "Later", {0, 300}, {50, 50}, {0, 1, 0, 1});
    Node& top = world.create("Top");
    top.addComponent<Canvas>().sortingOrder = 2;
    image(top, "Over", {0, 0}, {10, 10}, {1, 1, 1, 1});
    // The group sits on the canvas node, so it halves the alpha of everything below it: the child
    // goes from 0.5 to 0.25. The image on the other canvas keeps its 1.
    canvasNode->addComponent<CanvasGroup>().alpha = 0.5f;

    auto& f = drawn();
    ASSERT_EQ(f.vertices.size(), 4u * 6u);
    EXPECT_EQ(f.vertices[0].color, Color(0, 0, 1, 0.5f));   // panel, under the group's alpha
    EXPECT_EQ(f.vertices[6].color, Color(1, 0, 0, 0.25f));  // its child next
    EXPECT_EQ(f.vertices[12].color.g, 1.f);                 // the later sibling
    EXPECT_EQ(f.vertices[18].color, Color(1, 1, 1, 1));     // the higher canvas last, on top

    // Three ways to hide an image: an inactive node, a disabled component and an inactive canvas
    // node. Only the panel's six vertices remain.
    child.node().setActive(false);
    later.setEnabled(false);
    top.setActive(false);
    EXPECT_EQ(drawn().vertices.size(), 6u);
}

TEST_F(ImageDrawTest, NativeSizeAndFilledDrawUseTheSprite) {
    auto tex = Texture::fromPixels(64, 32, std::vector<uint8_t>(64 * 32 * 4, 255), "bar");
    auto& bar = image(*canvasNode, "Bar", {0, 0}, {10, 10});
    bar.sprite = Sprite::fromTexture(tex);
    bar.setNativeSize();
    EXPECT_EQ(bar.getComponent<RectTransform>()->sizeDelta(), vec2(64, 32));
    bar.type = Image::Type::Filled;
    bar.setFillAmount(0.5f);
    auto& f = drawn();
    ASSERT_EQ(f.commands.size(), 1u);
    EXPECT_EQ(f.commands[0].texture, tex.get());
    // The 64 x 32 sprite is centred on the canvas; half filled, it keeps its left 32 pixels, which
    // shows that the default fill runs from the left.
    expectRect(bounds(f.vertices), 540 - 32, 960 - 16, 32, 32);
}

TEST_F(ImageDrawTest, AMaskCutsWhatLiesBeneathItInDrawingAndForThePointer) {
    auto& window = image(*canvasNode, "Window", {0, 0}, {200, 200}, {0, 0, 0, 1});
    window.node().addComponent<RectMask2D>();
    auto& content = image(window.node(), "Content", {0, 0}, {400, 400}, {1, 1, 1, 1});
    auto& f = drawn();
    // The two images need different clipping, so they cannot share one draw command.
    ASSERT_EQ(f.commands.size(), 2u);
    EXPECT_FALSE(f.commands[0].clip) << "the mask's own picture is not cut";
    ASSERT_TRUE(f.commands[1].clip);
    // The 200 wide window is centred, so it starts 100 pixels left of and below the canvas centre.
    expectRect(*f.commands[1].clip, 440, 860, 200, 200);
    EXPECT_EQ(ui.raycast({540, 960}), &content);
    // 150 to the right is within the content's half width of 200 but beyond the window's 100, so
    // only the mask can explain the miss.
    EXPECT_EQ(ui.raycast({540 + 150, 960}), nullptr) << "content outside the window catches nothing";
}

}  // namespace
}  // namespace engine::test

// Draws a real UI frame offscreen and reads the picture back.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/platform/Input.h"
#include "engine/platform/Window.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

// Compares channel by channel with room for rounding: 0.06 is about 15 of 255 levels. Alpha is
// ignored.
bool near(const Color& a, const Color& b, float tol = 0.06f) {
    return std::abs(a.r - b.r) < tol && std::abs(a.g - b.g) < tol && std::abs(a.b - b.b) < tol;
}

TEST(UiPixels, PanelBarTextAndButtonLandWhereTheirRectsSay) {
    // Declared before the world, so it is destroyed after it and outlives the renderer service.
    Window window;
    WindowOptions o;
    o.offscreen = true;
    ASSERT_TRUE(window.open(o));
    World world;
    auto& renderer = world.service<Renderer>();
    ASSERT_TRUE(renderer.gpu());
    const glm::ivec2 px = window.drawableSize();
    // Input's screen size must be the drawable size, so that the rects measured by the UI and the
    // pixels read back share one scale.
    world.service<Input>().setScreenSize(px.x, px.y);
    const float sf = px.x / 1080.f;  // portrait reference, matched on width

    Node& canvasNode = world.create("Canvas");
    canvasNode.addComponent<CanvasScaler>();
    canvasNode.addComponent<Canvas>();
    auto make = [&](Node& parent, const char* name, vec2 pos, vec2 size) -> RectTransform& {
        Node& n = world.create(name, &parent);
        auto& rt = n.addComponent<RectTransform>();
        rt.setAnchoredPosition(pos);
        rt.setSizeDelta(size);
        return rt;
    };
    const Color panelColor{0.2f, 0.4f, 0.8f}, barColor{0.9f, 0.1f, 0.1f}, buttonColor{0.1f, 0.8f, 0.2f};
    auto& panel = make(canvasNode, "Panel", {0, 0}, {900, 1600});
    panel.node().addComponent<Image>().color = panelColor;
    auto& barRect = make(panel.node(), "Bar", {0, 500}, {800, 80});
    auto& bar = barRect.node().addComponent<Image>();
    bar.color = barColor;
    bar.type = Image::Type::Filled;
    bar.setFillAmount(0.5f);
    auto& textRect = make(panel.node(), "Title", {0, 200}, {800, 200});
    auto& text = textRect.node().addComponent<Text>();
    text.text = "THROW";
    text.fontSize = 150;
    text.alignment = TextAlign::MiddleCenter;
    auto& buttonRect = make(panel.node(), "Button", {0, -500}, {400, 160});
    buttonRect.node().addComponent<Image>().color = buttonColor;
    buttonRect.node().addComponent<Button>();

    // Steps the world once and returns the picture drawn. It uses EXPECT because ASSERT needs a
    // function returning void; the first caller asserts the result itself.
    auto frame = [&] {
        world.step(1 / 60.0);
        auto img = renderer.readPixels();
        EXPECT_TRUE(img);
        return img;
    };
    // Screen point (y up) to the picture's pixel (top row first).
    auto at = [&](const std::shared_ptr<Texture>& img, vec2 p) { return img->pixel(int(p.x), px.y - 1 - int(p.y)); };
    // Walks one pixel row through the middle of the bar's full rect and counts the pixels in the
    // bar's colour. The unfilled part shows the blue panel, so the count is the filled width in
    // pixels.
    auto filledWidth = [&](const std::shared_ptr<Texture>& img) {
        const PixelRect r = barRect.screenRect();
        const float y = r.y + r.height / 2;
        int red = 0;
        for (int x = int(r.x); x < int(r.right()); ++x) red += near(at(img, {float(x), y}), barColor);
        return float(red);
    };

    auto img = frame();
    ASSERT_TRUE(img);
    const PixelRect pr = panel.screenRect();
    EXPECT_TRUE(near(at(img, {pr.x + 5, pr.y + 5}), panelColor)) << "panel colour inside the panel";
    EXPECT_FALSE(near(at(img, {pr.x - 5, pr.y - 5}), panelColor)) << "and not outside it";
    // On a 1080-pixel-wide drawable this is 800 * 1 * 0.5 = 400 pixels; the tolerance of 2 covers
    // the edges.
    EXPECT_NEAR(filledWidth(img), 800 * sf * 0.5f, 2.f);
    const PixelRect br = buttonRect.screenRect();
    EXPECT_TRUE(near(at(img, {br.x + 3, br.y + 3}), buttonColor));

    // Text: bright pixels inside its rect, none in the same-sized strip of panel below it.
    const PixelRect tr = textRect.screenRect();
    // Counts pixels by their red channel alone. The panel's red is 0.2, far below the limit, but
    // the bar's is 0.9 and would count as text, so the strips measured must stay clear of the bar.
    auto bright = [&](float y0) {
        int n = 0;
        for (int y = int(y0); y < int(y0 + tr.height); ++y)
            for (int x = int(tr.x); x < int(tr.right()); ++x) n += at(img, {float(x), float(y)}).r > 0.8f;
        return n;
    };
    EXPECT_GT(bright(tr.y), 200);
    // The title spans 100 to 300 units above the panel's centre, so this strip spans -100 to 100.
    // That lies between the title and the button, whose top edge is at -420.
    EXPECT_EQ(bright(tr.y - tr.height), 0);

    // The second frame shows that a changed fill reaches the picture: a quarter of 800 is 200
    // units.
    bar.setFillAmount(0.25f);
    img = frame();
    EXPECT_NEAR(filledWidth(img), 800 * sf * 0.25f, 2.f);
    if (::testing::Test::HasFailure()) img->writePng("/tmp/ui_pixels.png");
}

}  // namespace
}  // namespace engine

/*
 * Builds two test scenes in code. buildSampleWithUi() lays a canvas over the engine's sample scene
 * and hangs a panel with a title, a bar and a button under it, using rect() to make each placed
 * node and label() to put text on one. buildEmptyScene() makes a single camera. Nodes are created
 * under an existing parent, so the order of the calls follows the tree from the canvas down.
 */
#include "app/SampleScene.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/SampleScene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {
// Both anchors get the same point, so the node keeps the given size instead of stretching with its
// parent; the default is the parent's middle.
RectTransform& rect(World& world, Node& parent, const char* name, vec2 pos, vec2 size, vec2 anchor = vec2(0.5f)) {
    Node& n = world.create(name, &parent);
    auto& rt = n.addComponent<RectTransform>();
    rt.setAnchors(anchor, anchor);
    rt.setAnchoredPosition(pos);
    rt.setSizeDelta(size);
    return rt;
}
Text& label(Node& node, const char* text, int size, Color color) {
    auto& t = node.addComponent<Text>();
    t.text = text;
    t.fontSize = size;
    t.bold = true;
    t.color = color;
    t.alignment = TextAlign::MiddleCenter;
    return t;
}
}  // namespace

void buildSampleWithUi(World& world) {
    buildSampleScene(world);
    Node& canvas = world.create("Canvas");
    canvas.addComponent<CanvasScaler>();
    canvas.addComponent<Canvas>();

    auto& panel = rect(world, canvas, "Panel", {0, -260}, {900, 420}, {0.5f, 1.f});
    panel.node().addComponent<Image>().color = Color{0.08f, 0.1f, 0.18f, 0.85f};
    label(rect(world, panel.node(), "Title", {0, 120}, {820, 120}).node(), "THROWLINE", 96, Color::fromHex(0xFFD23F));

    auto& track = rect(world, panel.node(), "BarBack", {0, -10}, {760, 56});
    track.node().addComponent<Image>().color = Color{0.2f, 0.22f, 0.3f};
    auto& fill = rect(world, track.node(), "BarFill", {0, 0}, {760, 56});
    auto& bar = fill.node().addComponent<Image>();
    bar.color = Color::fromHex(0x3DDC84);
    bar.type = Image::Type::Filled;
    bar.setFillAmount(0.5f);

    auto& buttonRect = rect(world, panel.node(), "Button", {0, -130}, {380, 120});
    buttonRect.node().addComponent<Image>().color = Color::fromHex(0xFF6B35);
    label(rect(world, buttonRect.node(), "Label", {0, 0}, {380, 120}).node(), "PLAY", 64, Color{1, 1, 1});
    auto& button = buttonRect.node().addComponent<Button>();
    // The callback holds a Ref and checks it on every press, so a press with the image gone does
    // nothing. From 0.5 the bar is full after five presses, and min() holds it at 1 from then on.
    Ref<Image> barRef(&bar);
    button.onClick.add([barRef] {
        if (Image* b = barRef.get()) b->setFillAmount(std::min(1.f, b->fillAmount() + 0.1f));
    });
}

void buildEmptyScene(World& world) {
    world.create("Camera").addComponent<Camera>().clearFlags = CameraClear::SolidColor;
}

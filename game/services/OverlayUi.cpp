/*
 * Builds UI nodes in code and hands back a reference that the caller goes on configuring. Below
 * the root, each rect is made by box(); label() and button() call it and then add their own
 * components to the node it created. Nothing is stored here: the nodes belong to the world, and a
 * subtree goes when its root is destroyed.
 */
#include "game/services/OverlayUi.h"

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace overlay {

Node& canvas(World& world, const char* name, int sortingOrder) {
    Node& root = world.create(name);
    world.dontDestroyOnLoad(&root);
    root.addComponent<RectTransform>();
    auto& scaler = root.addComponent<CanvasScaler>();
    scaler.matchWidthOrHeight = 0.5f;
    auto& c = root.addComponent<Canvas>();
    c.sortingOrder = sortingOrder;
    c.usesSafeArea = false;
    return root;
}

RectTransform& box(World& world, Node& parent, const char* name, vec2 anchor, vec2 position, vec2 size) {
    Node& n = world.create(name, &parent);
    auto& rt = n.addComponent<RectTransform>();
    // Both anchors are the same point, so the box keeps its given size and `position` is an offset
    // from that point.
    rt.setAnchors(anchor, anchor);
    rt.setPivot(vec2(0.5f));
    rt.setAnchoredPosition(position);
    rt.setSizeDelta(size);
    return rt;
}

Text& label(World& world, Node& parent, const char* name, const std::string& text, int size) {
    // The zero position and size are only a start: stretchToParent() then fits the rect to the
    // parent.
    auto& rt = box(world, parent, name, vec2(0.5f), vec2(0.f), vec2(0.f));
    rt.stretchToParent();
    auto& t = rt.node().addComponent<Text>();
    t.text = text;
    t.fontSize = size;
    t.bold = true;
    // button() lays this text over its whole image, so as a raycast target it would cover the
    // button.
    t.raycastTarget = false;
    t.alignment = TextAlign::MiddleCenter;
    return t;
}

Button& button(World& world, Node& parent, const char* name, const std::string& caption, vec2 anchor, vec2 position,
               vec2 size) {
    auto& rt = box(world, parent, name, anchor, position, size);
    auto& img = rt.node().addComponent<Image>();
    img.color = Color{0.95f, 0.95f, 0.95f, 1.f};
    auto& b = rt.node().addComponent<Button>();
    label(world, rt.node(), "Label", caption, 40).color = Color{0.1f, 0.1f, 0.1f, 1.f};
    return b;
}

}  // namespace overlay

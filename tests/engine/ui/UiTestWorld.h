#pragma once
// A world with input, the 2D batch and the UI, and a portrait canvas authored at 1080 x 1920.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/platform/Input.h"
#include "engine/render/UiBatch.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine::test {

// A plain struct, not a fixture, so a table of cases can build one scene per case (one World
// may exist at a time).
struct UiScene {
    World world;
    Input& input = world.service<Input>();
    UiBatch& batch = world.service<UiBatch>();
    UiSystem& ui = UiSystem::of(world);
    Node* canvasNode = nullptr;
    Canvas* canvas = nullptr;
    CanvasScaler* scaler = nullptr;

    explicit UiScene(int width = 1080, int height = 1920) {
        input.setScreenSize(width, height);
        canvasNode = &world.create("Canvas");
        scaler = &canvasNode->addComponent<CanvasScaler>();
        canvas = &canvasNode->addComponent<Canvas>();
    }

    void resize(int width, int height) {
        input.setScreenSize(width, height);
        batch.setScreenSize({float(width), float(height)});
    }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.step(1.0 / 60.0);
    }

    // A child with a rect: anchors both at `anchor`, pivot, position and size in canvas units.
    RectTransform& rect(Node& parent, const char* name, vec2 anchor, vec2 pivot, vec2 position, vec2 size) {
        Node& n = world.create(name, &parent);
        auto& rt = n.addComponent<RectTransform>();
        rt.setAnchors(anchor, anchor);
        rt.setPivot(pivot);
        rt.setAnchoredPosition(position);
        rt.setSizeDelta(size);
        return rt;
    }
    // A centred image of `size` at `position` from the parent's centre.
    Image& image(Node& parent, const char* name, vec2 position, vec2 size, Color color = {1, 1, 1, 1}) {
        auto& rt = rect(parent, name, vec2(0.5f), vec2(0.5f), position, size);
        auto& img = rt.node().addComponent<Image>();
        img.color = color;
        return img;
    }
    // Screen pixels (y up, as the UI measures) to the window pixels Input is fed (y down).
    vec2 window(vec2 screen) const { return {screen.x, float(input.screenHeight()) - screen.y}; }

    void tapAt(vec2 screen) {
        input.tap(window(screen));
        step(2);
    }
};

inline void expectRect(const PixelRect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 0.01f);
    EXPECT_NEAR(r.y, y, 0.01f);
    EXPECT_NEAR(r.width, w, 0.01f);
    EXPECT_NEAR(r.height, h, 0.01f);
}

}  // namespace engine::test

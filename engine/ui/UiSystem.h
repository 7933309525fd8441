#pragma once
// UiSystem: the service that lays out, draws and routes the pointer for every canvas.
//
//   Stage::Input (stageOrder::kUiRouting, after Input applied the frame's events): layout groups run,
//     the topmost raycast target under the pointer is found, and pointer events go out (see
//     PointerHandler.h). A press that lands on any raycast target marks the press as over the
//     UI (Input::setPointerOverUi), so the game's tap handling can leave it alone.
//   Stage::Render (stageOrder::kUi, after the 3D cameras): canvases by sortingOrder, each
//     drawn parent first, children in order.
//
// Screen size comes from Input (what the window or the test set), or from the UiBatch when
// there is no Input. Canvases make the service when they are enabled; an app makes it at
// start-up (UiSystem::of(world)) so its stage handlers exist before the first frame.
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

class Canvas;
class UiBatch;

class UiSystem : public Service {
public:
    explicit UiSystem(World& world);
    static UiSystem& of(World& world) { return world.service<UiSystem>(); }
    static vec2 screenSize(const World& world);

    void addCanvas(Canvas* canvas);
    void removeCanvas(Canvas* canvas);
    // Root canvases that are active and enabled, in drawing order.
    std::vector<Canvas*> canvases() const;

    // One graphic as this frame lays it out, in drawing order.
    struct Item {
        Graphic* graphic = nullptr;
        Graphic::DrawContext ctx;
        bool raycast = false;           // raycastTarget and no group stopping raycasts
        std::optional<PixelRect> clip;  // masks above it, screen pixels
    };
    // Runs the layout groups, then lists every active graphic in drawing order.
    std::vector<Item> collect();
    // The topmost raycast target under a screen point (pixels, y up), or null.
    Graphic* raycast(vec2 screenPoint);

    float dragThreshold = 10.f;  // pixels the pressed pointer must move before a drag begins
    // Screen pixels at the bottom kept clear of every canvas that uses the safe area (a banner
    // ad lives there): those canvases lay out in the screen above it.
    float reservedBottom = 0.f;
    bool dragging() const { return dragging_; }

    // The two frame passes (public for tests that drive them by hand).
    void route();
    void draw(UiBatch& batch);

private:
    World& world_;
    std::vector<Ref<Canvas>> canvases_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

    // The press in progress.
    bool pressing_ = false, dragging_ = false, clickEligible_ = false;
    vec2 pressPosition_{0.f};
    Ref<Node> pressNode_, clickNode_, dragNode_;
    std::vector<Ref<Node>> hoverChain_;  // the hovered target and its parents
};

}  // namespace engine

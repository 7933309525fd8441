/*
 * Lays out, draws and hit-tests the canvases by walking their node trees, and turns the pointer's
 * state into hover, press, drag and click calls. collect() is the shared core: it walks the root
 * canvases once to settle layout and again to measure rects, opacity and clips into a flat list.
 * draw() reads that list forwards and raycast() backwards, so what is drawn last is hit first.
 * route() keeps the press in progress in members between frames, holding nodes by Ref because
 * handlers may destroy them.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Input.h"
#include "engine/render/UiBatch.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LandscapeLayout.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// The nearest node from `from` up that has an active component implementing I.
template <class I>
Node* findHandler(Node* from) {
    for (Node* n = from; n; n = n->parent())
        for (auto& c : n->components())
            if (componentAs<I>(c.get()) && c->isActiveAndEnabled()) return n;
    return nullptr;
}

// Sends to every active component of `node` implementing I. Handlers may hide, destroy or
// re-parent anything, so the list is taken first and each one is checked again before its call.
template <class I>
bool sendTo(Node* node, const PointerEvent& e, void (I::*fn)(const PointerEvent&)) {
    // Lets callers pass the get() of a Ref whose node is gone.
    if (!node) return false;
    std::vector<Ref<Component>> targets;
    for (auto& c : node->components())
        if (componentAs<I>(c.get()) && c->isActiveAndEnabled()) targets.emplace_back(c.get());
    for (auto& ref : targets)
        if (Component* c = ref.get(); c && c->isActiveAndEnabled()) {
            World::CallingComponent calling(c->node().world(), c);
            (componentAs<I>(c)->*fn)(e);
        }
    // True when there were targets at the start, even if an earlier handler switched off the rest
    // before their turn.
    return !targets.empty();
}

// One recursive pass over a canvas. With groups set it is the layout pass, which leaves out
// untouched; with groups null it measures and appends items to out.
struct Walk {
    std::vector<UiSystem::Item>& out;
    std::vector<HorizontalLayoutGroup*>* groups;
    float canvasScale;
    const Canvas* canvas = nullptr;  // the layout pass: puts landscape-aware nodes in place first

    // The parameters arrive as the parent's values. Being copies, they can be changed for this
    // node and handed on to its children without affecting its siblings.
    void visit(Node& node, PixelRect rect, UiSpace space, vec2 pivot, CanvasGroup::Effect fx, bool root,
               std::optional<PixelRect> clip = std::nullopt) {
        if (!node.activeInHierarchy()) return;
        if (groups) {  // the layout pass only gathers groups; rects are measured afterwards
            if (canvas)
                for (LandscapeLayout* l : node.getComponents<LandscapeLayout>())
                    if (l->isActiveAndEnabled()) l->apply(*canvas);
            for (HorizontalLayoutGroup* g : node.getComponents<HorizontalLayoutGroup>())
                if (g->isActiveAndEnabled()) groups->push_back(g);
            for (auto& ch : node.children()) visit(*ch, rect, space, pivot, fx, false, clip);
            return;
        }
        // The root's rect and space come from the canvas itself, so only the nodes below it are
        // placed.
        if (!root) RectTransform::place(node, rect, space, pivot);
        for (CanvasGroup* g : node.getComponents<CanvasGroup>()) {
            if (!g->isActiveAndEnabled()) continue;
            // Going back to the starting state must come before this group's own values are
            // applied. Alphas multiply: a group of 0.5 inside another of 0.5 passes down a quarter
            // of the starting alpha, or half if the inner one ignores its parents.
            if (g->ignoreParentGroups) fx = {};
            fx.alpha *= clamp01(g->alpha);
            fx.interactable = fx.interactable && g->interactable;
            fx.blocksRaycasts = fx.blocksRaycasts && g->blocksRaycasts;
        }
        const PixelRect onScreen = space.apply(rect);
        // The mask's own graphic is not cut by itself, only what lies beneath it.
        const std::optional<PixelRect> ownClip = clip;
        if (RectMask2D* m = node.getComponent<RectMask2D>(); m && m->isActiveAndEnabled())
            clip = clip ? clip->intersect(onScreen) : onScreen;
        for (Graphic* g : node.getComponents<Graphic>()) {
            if (!g->isActiveAndEnabled()) continue;
            UiSystem::Item item;
            item.graphic = g;
            item.ctx.rect = onScreen;
            item.clip = ownClip;
            item.ctx.localRect = rect;
            item.ctx.space = space;
            item.ctx.canvasScale = canvasScale;
            item.ctx.alpha = fx.alpha;
            item.raycast = g->raycastTarget && fx.blocksRaycasts;
            out.push_back(item);
        }
        // Children follow the node's own graphics in the list, which draws them on top and hits
        // them first.
        for (auto& ch : node.children()) visit(*ch, rect, space, pivot, fx, false, clip);
    }
};

}  // namespace

UiSystem::UiSystem(World& world) : world_(world) {
    // Both handlers capture this, and the weak pointer expires with the service, so a handler that
    // runs later does nothing.
    std::weak_ptr<bool> alive = alive_;
    world.addStageHandler(Stage::Input, stageOrder::kUiRouting, [this, alive] {
        if (!alive.expired()) route();
    });
    world.addStageHandler(Stage::Render, stageOrder::kUi, [this, alive] {
        if (alive.expired()) return;
        if (UiBatch* batch = world_.findService<UiBatch>()) draw(*batch);
    });
}

// Input comes before the batch; with neither service a fixed size still lets canvases be laid out.
vec2 UiSystem::screenSize(const World& world) {
    if (const Input* in = world.findService<Input>()) return {float(in->screenWidth()), float(in->screenHeight())};
    if (const UiBatch* batch = world.findService<UiBatch>()) return batch->screenSize();
    return {540.f, 960.f};
}

// Adding a canvas twice is ignored, otherwise it would be laid out and drawn twice.
void UiSystem::addCanvas(Canvas* canvas) {
    for (auto& c : canvases_)
        if (c.get() == canvas) return;
    canvases_.emplace_back(canvas);
}

// Also sweeps out refs whose canvas no longer exists.
void UiSystem::removeCanvas(Canvas* canvas) {
    std::erase_if(canvases_, [canvas](const Ref<Canvas>& c) { return !c || c.get() == canvas; });
}

std::vector<Canvas*> UiSystem::canvases() const {
    std::vector<Canvas*> out;
    for (auto& ref : canvases_)
        if (Canvas* c = ref.get(); c && c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c);
    // Stable, so canvases of equal sortingOrder keep the order they were added in: orders 1, 0, 1
    // come out as second, first, third.
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

std::vector<UiSystem::Item> UiSystem::collect() {
    std::vector<Item> items;
    const auto roots = canvases();
    // Layout first, parents before children, so a nested group sees its parent's final size.
    for (Canvas* c : roots) {
        std::vector<HorizontalLayoutGroup*> groups;
        Walk walk{items, &groups, 1.f, c};
        // This pass reads no rect, space or pivot, so empty ones will do.
        walk.visit(c->node(), {}, {}, {}, {}, true);
        for (HorizontalLayoutGroup* g : groups) g->layout();
    }
    for (Canvas* c : roots) {
        c->driveTransform();
        const float sf = c->scaleFactor();
        const PixelRect root = c->rootRect();
        Walk walk{items, nullptr, sf};
        // The root space scales canvas units to pixels: at a scale factor of 2, a width of 50
        // units covers 100 pixels.
        walk.visit(c->node(), root, UiSpace{vec2(sf), vec2(0.f)}, root.center(), {}, true);
    }
    return items;
}

// Runs a full collect(), layout included, so the answer fits the tree as it is now and not as it
// was last drawn.
Graphic* UiSystem::raycast(vec2 p) {
    const auto items = collect();
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if (it->raycast && it->ctx.rect.contains(p) && (!it->clip || it->clip->contains(p))) return it->graphic;
    return nullptr;
}

void UiSystem::draw(UiBatch& batch) {
    for (const Item& item : collect()) {
        // The clip is already the intersection of the masks above the item, so one push is enough.
        if (item.clip) batch.pushClip(*item.clip);
        item.graphic->draw(batch, item.ctx);
        if (item.clip) batch.popClip();
    }
}

// The order is hover, press, drag, release. A press and release reported in the same frame
// therefore still give down, up and click in one call.
void UiSystem::route() {
    Input* in = world_.findService<Input>();
    if (!in) return;
    const vec2 p = in->screenPosition();
    const vec2 d = in->pointerDelta();
    // The delta's y is flipped to match the position, which is y up.
    PointerEvent e{p, {d.x, -d.y}, pressPosition_};

    Graphic* hitGraphic = raycast(p);
    Node* hit = hitGraphic ? &hitGraphic->node() : nullptr;

    // ---- enter / exit: the hovered target and its parents, the way they differ from before
    std::vector<Ref<Node>> chain;
    for (Node* n = hit; n; n = n->parent()) chain.emplace_back(n);
    auto inChain = [](const std::vector<Ref<Node>>& c, const Ref<Node>& n) {
        return std::find(c.begin(), c.end(), n) != c.end();
    };
    const auto oldChain = std::move(hoverChain_);
    hoverChain_ = chain;
    // Exits go from the innermost node outwards and enters from the outermost inwards. Moving
    // between two buttons of one panel exits the first and enters the second, while the panel, in
    // both chains, hears nothing.
    for (auto& n : oldChain)
        if (!inChain(chain, n)) sendTo<PointerExitHandler>(n.get(), e, &PointerExitHandler::onPointerExit);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (!inChain(oldChain, *it)) sendTo<PointerEnterHandler>(it->get(), e, &PointerEnterHandler::onPointerEnter);

    // ---- press
    if (in->pointerDown()) {
        pressing_ = true;
        dragging_ = false;
        pressPosition_ = p;
        e.pressPosition = p;
        pressNode_ = clickNode_ = dragNode_ = nullptr;
        clickEligible_ = false;
        if (hit) {
            in->setPointerOverUi(true);
            Node* click = findHandler<PointerClickHandler>(hit);
            Node* drag = findHandler<BeginDragHandler>(hit);
            // A node that only has onDrag takes the drag when no node up the chain handles its
            // beginning.
            if (!drag) drag = findHandler<DragHandler>(hit);
            clickNode_ = click;
            dragNode_ = drag;
            clickEligible_ = click != nullptr;
            Node* down = findHandler<PointerDownHandler>(hit);
            // Falling back to the click node lets a drag cancel the click even when nothing
            // handles pointer down.
            pressNode_ = down ? down : click;
            sendTo<PointerDownHandler>(down, e, &PointerDownHandler::onPointerDown);
        }
    }
    if (!pressing_) return;

    // ---- drag (also on the frame of the release, so its last movement is not lost)
    if (!dragging_ && dragNode_ && glm::length(p - pressPosition_) >= dragThreshold) {
        // The distance is a straight line from the press: from (100, 100) to (106, 108) is exactly
        // 10, enough at the default threshold.
        dragging_ = true;
        sendTo<BeginDragHandler>(dragNode_.get(), e, &BeginDragHandler::onBeginDrag);
        // A drag taken by something else than the pressed object ends that press: a list
        // scrolled by a finger that landed on a button must not click the button.
        if (pressNode_ && !(pressNode_ == dragNode_)) {
            sendTo<PointerUpHandler>(pressNode_.get(), e, &PointerUpHandler::onPointerUp);
            // Cleared so that the release does not send a second pointer up.
            pressNode_ = nullptr;
            clickEligible_ = false;
        }
    }
    // Also runs in the frame the drag begins, with that frame's movement only; the earlier
    // movement can be worked out from pressPosition.
    if (dragging_ && e.delta != vec2(0.f)) sendTo<DragHandler>(dragNode_.get(), e, &DragHandler::onDrag);

    // ---- release
    if (in->pointerUp() || !in->pointerHeld()) {
        // A pointer that is simply no longer held ends the press too, so a release that was not
        // reported cannot leave it open.
        sendTo<PointerUpHandler>(pressNode_.get(), e, &PointerUpHandler::onPointerUp);
        // The release must land on the pressed click node or something beneath it. A drag taken by
        // the pressed node itself does not cancel the click.
        if (clickEligible_ && clickNode_ && hit && findHandler<PointerClickHandler>(hit) == clickNode_.get())
            sendTo<PointerClickHandler>(clickNode_.get(), e, &PointerClickHandler::onPointerClick);
        if (dragging_) sendTo<EndDragHandler>(dragNode_.get(), e, &EndDragHandler::onEndDrag);
        // Reset after the handlers, so dragging() still reads true during the click and end-drag
        // calls.
        pressing_ = dragging_ = clickEligible_ = false;
        pressNode_ = clickNode_ = dragNode_ = nullptr;
    }
}

}  // namespace engine

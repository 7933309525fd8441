/*
 * Finds where a UI node lies by walking up to its root canvas and laying out back down, one
 * place() per node, with rect, pivot and space handed from parent to child. The same pass writes
 * the local position of the RectTransform nodes it visits. written_ remembers that write, so a
 * later difference reads as a move made from outside and is added to the anchored position.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"

namespace engine {

PixelRect UiSpace::apply(const PixelRect& r) const {
    const vec2 a = apply(vec2(r.x, r.y));
    const vec2 b = apply(vec2(r.right(), r.top()));
    // A negative scale swaps the corners, so they are sorted to keep the size from going negative.
    const vec2 lo = glm::min(a, b), hi = glm::max(a, b);
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

UiSpace UiSpace::scaledAbout(vec2 pivot, vec2 s) const {
    // p -> pivot + (p - pivot) * s, then this space.
    UiSpace out;
    out.scale = scale * s;
    // Keeps the pivot where it was: with scale 2, offset 0, pivot 10 and s 0.5, the new scale is 1
    // and the offset 10, so the pivot still lands on 20.
    out.offset = apply(pivot - pivot * s);
    return out;
}

void RectTransform::fields(Fields& f) {
    f("anchorMin", anchorMin_);
    f("anchorMax", anchorMax_);
    f("pivot", pivot_);
    f("sizeDelta", sizeDelta_);
    vec2 position = anchoredPosition();
    f("anchoredPosition", position);
    setAnchoredPosition(position);
}

void RectTransform::absorbMoves() const {
    const vec3& p = node().localPosition();
    const vec2 local{p.x, p.y};
    // If 10 was written and the node now stands at 15, the anchored position grows by 5. Updating
    // written_ keeps the same move from being counted twice.
    if (local != written_) {
        anchored_ += local - written_;
        written_ = local;
    }
}

void RectTransform::writeLocal(vec2 local) {
    const vec3& p = node().localPosition();
    // Recorded so that absorbMoves does not take this write for an outside move.
    written_ = local;
    if (p.x != local.x || p.y != local.y) node().setLocalPosition({local.x, local.y, p.z});
}

vec2 RectTransform::anchoredPosition() const {
    absorbMoves();
    return anchored_;
}

void RectTransform::setAnchoredPosition(vec2 v) {
    absorbMoves();
    if (anchored_ == v) return;
    anchored_ = v;
    sync();
}

void RectTransform::setAnchorMin(vec2 v) {
    anchorMin_ = v;
    sync();
}

void RectTransform::setAnchorMax(vec2 v) {
    anchorMax_ = v;
    sync();
}

void RectTransform::setAnchors(vec2 min, vec2 max) {
    anchorMin_ = min;
    anchorMax_ = max;
    sync();
}

void RectTransform::setPivot(vec2 v) {
    pivot_ = v;
    sync();
}

void RectTransform::setSizeDelta(vec2 v) {
    sizeDelta_ = v;
    sync();
}

void RectTransform::stretchToParent() {
    anchorMin_ = vec2(0.f);
    anchorMax_ = vec2(1.f);
    sizeDelta_ = vec2(0.f);
    // Brings written_ up to date first; a pending move would otherwise be added to the zero offset
    // on the next read.
    absorbMoves();
    anchored_ = vec2(0.f);
    sync();
}

// With a parent 200 wide at 0, both anchors and the pivot at 0.5, a size delta of 100 and an
// anchored position of 10, the pivot lies at 110 and the rect spans 60 to 160.
PixelRect RectTransform::rectIn(const PixelRect& parent) const {
    const vec2 parentMin{parent.x, parent.y}, parentSize{parent.width, parent.height};
    const vec2 aMin = parentMin + anchorMin_ * parentSize;
    const vec2 aMax = parentMin + anchorMax_ * parentSize;
    const vec2 size = (aMax - aMin) + sizeDelta_;
    const vec2 pivotAt = glm::mix(aMin, aMax, pivot_) + anchoredPosition();
    const vec2 lo = pivotAt - pivot_ * size;
    return {lo.x, lo.y, size.x, size.y};
}

vec2 RectTransform::pivotPoint(const PixelRect& r) const {
    return {r.x + pivot_.x * r.width, r.y + pivot_.y * r.height};
}

void RectTransform::place(Node& node, PixelRect& rect, UiSpace& space, vec2& pivot) {
    RectTransform* rt = node.getComponent<RectTransform>();
    vec2 scale{node.localScale().x, node.localScale().y};
    if (rt) {
        rect = rt->rectIn(rect);
        const vec2 own = rt->pivotPoint(rect);
        // On entry pivot is still the parent's, so the difference is the local position. rectIn
        // has to run first, since it absorbs outside moves that this write would overwrite.
        rt->writeLocal(own - pivot);
        pivot = own;
        scale *= rt->feedbackScale_ * rt->fitScale_;
    } else {
        const vec2 offset{node.localPosition().x, node.localPosition().y};
        rect.x += offset.x;
        rect.y += offset.y;
        pivot += offset;
    }
    // Scaling the space rather than the rect leaves the rect in unscaled units and carries the
    // scale on to the children.
    if (scale != vec2(1.f)) space = space.scaledAbout(pivot, scale);
}

void RectTransform::locate(Node& node, PixelRect& rect, UiSpace& space, vec2& pivot) {
    // Walk up to the root canvas first, then lay out downwards: one pass, no repeated work.
    std::vector<Node*> chain;
    Node* rootCanvasNode = nullptr;
    for (Node* n = &node; n; n = n->parent()) {
        if (Canvas* c = n->getComponent<Canvas>(); c && c->isActiveAndEnabled()) rootCanvasNode = n;
        chain.push_back(n);
    }
    size_t top = chain.size();
    if (rootCanvasNode) {
        Canvas& canvas = *rootCanvasNode->getComponent<Canvas>();
        canvas.driveTransform();
        const float sf = canvas.scaleFactor();
        rect = canvas.rootRect();
        pivot = rect.center();
        space = UiSpace{vec2(sf), vec2(0.f)};
        // The canvas node itself is not placed: its rect is the root rect, and the loop below
        // starts at its child. Without a canvas the whole chain is placed.
        top = static_cast<size_t>(std::find(chain.begin(), chain.end(), rootCanvasNode) - chain.begin());
    } else {
        // Not under a canvas: measured straight in screen pixels from the bottom-left corner.
        const vec2 screen = UiSystem::screenSize(node.world());
        rect = {0, 0, screen.x, screen.y};
        pivot = vec2(0.f);
        space = UiSpace{};
    }
    for (size_t i = top; i-- > 0;) place(*chain[i], rect, space, pivot);
}

vec2 RectTransform::size() const {
    PixelRect r;
    UiSpace s;
    locate(node(), r, s);
    return {r.width, r.height};
}

PixelRect RectTransform::screenRect() const {
    PixelRect r;
    UiSpace s;
    locate(node(), r, s);
    return s.apply(r);
}

}  // namespace engine

#include "engine/ui/RectTransform.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"

namespace engine {

PixelRect UiSpace::apply(const PixelRect& r) const {
    const vec2 a = apply(vec2(r.x, r.y));
    const vec2 b = apply(vec2(r.right(), r.top()));
    const vec2 lo = glm::min(a, b), hi = glm::max(a, b);
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

UiSpace UiSpace::scaledAbout(vec2 pivot, vec2 s) const {
    // p -> pivot + (p - pivot) * s, then this space.
    UiSpace out;
    out.scale = scale * s;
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

vec2 RectTransform::anchoredPosition() const {
    const vec3& p = node().localPosition();
    return {p.x, p.y};
}

void RectTransform::setAnchoredPosition(vec2 v) {
    const vec3& p = node().localPosition();
    if (p.x != v.x || p.y != v.y) node().setLocalPosition({v.x, v.y, p.z});
}

void RectTransform::stretchToParent() {
    setAnchors(vec2(0.f), vec2(1.f));
    sizeDelta_ = vec2(0.f);
    setAnchoredPosition(vec2(0.f));
}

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

void RectTransform::place(const Node& node, PixelRect& rect, UiSpace& space) {
    const RectTransform* rt = node.getComponent<RectTransform>();
    vec2 pivot{rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f};
    vec2 scale{node.localScale().x, node.localScale().y};
    if (rt) {
        rect = rt->rectIn(rect);
        pivot = rt->pivotPoint(rect);
        scale *= rt->feedbackScale_;
    }
    if (scale != vec2(1.f)) space = space.scaledAbout(pivot, scale);
}

void RectTransform::locate(const Node& node, PixelRect& rect, UiSpace& space) {
    // Walk up to the root canvas first, then lay out downwards: one pass, no repeated work.
    std::vector<const Node*> chain;
    const Node* rootCanvasNode = nullptr;
    for (const Node* n = &node; n; n = n->parent()) {
        if (Canvas* c = n->getComponent<Canvas>(); c && c->isActiveAndEnabled()) rootCanvasNode = n;
        chain.push_back(n);
    }
    size_t top = chain.size();
    if (rootCanvasNode) {
        const Canvas& canvas = *rootCanvasNode->getComponent<Canvas>();
        const float sf = canvas.scaleFactor();
        rect = canvas.rootRect();
        space = UiSpace{vec2(sf), vec2(0.f)};
        top = static_cast<size_t>(std::find(chain.begin(), chain.end(), rootCanvasNode) - chain.begin());
    } else {
        // Not under a canvas: measured straight in screen pixels.
        const vec2 screen = UiSystem::screenSize(node.world());
        rect = {0, 0, screen.x, screen.y};
        space = UiSpace{};
        place(*chain.back(), rect, space);
        top = chain.size() - 1;
    }
    for (size_t i = top; i-- > 0;) place(*chain[i], rect, space);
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

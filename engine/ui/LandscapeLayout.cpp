/*
 * Switches a node between its authored placement and its landscape one. Enabling the node finds
 * its canvas and calls apply, which is meant to be called again as the layout runs. The first call
 * stores the authored placement; the placement is rewritten only when the orientation flips, while
 * the fit scale is worked out on each call.
 */
#include "engine/ui/LandscapeLayout.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {
// One NaN component is enough to make the whole vector count as left out.
bool given(vec2 v) { return !std::isnan(v.x) && !std::isnan(v.y); }
vec2 pick(vec2 landscape, vec2 portrait, bool wide) { return wide && given(landscape) ? landscape : portrait; }
}  // namespace

void LandscapeLayout::fields(Fields& f) {
    f("anchorMin", anchorMin);
    f("anchorMax", anchorMax);
    f("pivot", pivot);
    f("sizeDelta", sizeDelta);
    f("anchoredPosition", anchoredPosition);
    f("sprite", sprite);
    f("scale", scale);
    f("fit", fit);
    f("fitMargin", fitMargin);
}

void LandscapeLayout::onEnable() {
    const Canvas* root = nullptr;
    // The walk does not stop at the first match, so the outermost active canvas wins.
    for (const Node* n = &node(); n; n = n->parent())
        if (const Canvas* c = n->getComponent<Canvas>(); c && c->isActiveAndEnabled()) root = c;
    if (root) apply(*root);
}

void LandscapeLayout::apply(const Canvas& canvas) {
    RectTransform* rt = getComponent<RectTransform>();
    if (!rt) return;
    const CanvasScaler* scaler = canvas.getComponent<CanvasScaler>();
    const PixelRect root = canvas.rootRect();
    const bool wide = scaler && scaler->isActiveAndEnabled() && scaler->isLandscape(UiSystem::screenSize(world()));
    Image* image = getComponent<Image>();
    // This has to come before landscape values are written, or portrait would later get those
    // back.
    if (!captured_) {
        portrait_ = {rt->anchorMin(), rt->anchorMax(),        rt->pivot(),
                     rt->sizeDelta(), rt->anchoredPosition(), image ? image->sprite : nullptr};
        captured_ = true;
    }
    if (wide != landscape_) {
        landscape_ = wide;
        rt->setAnchors(pick(anchorMin, portrait_.anchorMin, wide), pick(anchorMax, portrait_.anchorMax, wide));
        rt->setPivot(pick(pivot, portrait_.pivot, wide));
        rt->setSizeDelta(pick(sizeDelta, portrait_.sizeDelta, wide));
        rt->setAnchoredPosition(pick(anchoredPosition, portrait_.anchoredPosition, wide));
        if (image && sprite) image->sprite = wide ? sprite : portrait_.sprite;
    }
    float s = wide ? scale : 1.f;
    // An 800 by 800 body on a 1000 by 600 canvas with margin 40 and scale 1 gets min(1, 1.15,
    // 0.65) = 0.65.
    if (fit && wide) {
        const vec2 size = rt->sizeDelta();  // a popup body: pinned to a point, its size is its own
        if (size.x > 0 && size.y > 0)
            s = std::min({s, (root.width - 2 * fitMargin) / size.x, (root.height - 2 * fitMargin) / size.y});
        // On a canvas smaller than twice the margin the quotient is negative; the floor keeps the
        // scale positive.
        s = std::max(s, 0.1f);
    }
    if (rt->fitScale() != s) rt->setFitScale(s);
}

}  // namespace engine

/*
 * Ties a canvas to the screen: enabling registers it with the UI system, disabling removes it. The
 * scale factor comes from an enabled CanvasScaler on the same node, and both the layout rect and
 * the node's transform derive from it, so they agree on the unit.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/UiSystem.h"

namespace engine {

void Canvas::fields(Fields& f) { f("sortingOrder", sortingOrder); }

void Canvas::onEnable() { UiSystem::of(world()).addCanvas(this); }

void Canvas::onDisable() {
    if (UiSystem* ui = world().findService<UiSystem>()) ui->removeCanvas(this);
}

float Canvas::scaleFactor() const {
    const CanvasScaler* scaler = getComponent<CanvasScaler>();
    if (!scaler || !scaler->enabled()) return 1.f;
    return scaler->scaleFactorFor(UiSystem::screenSize(world()));
}

PixelRect Canvas::rootRect() const {
    const vec2 screen = UiSystem::screenSize(world());
    const float sf = scaleFactor();
    const UiSystem* ui = usesSafeArea ? world().findService<UiSystem>() : nullptr;
    // The strip is in pixels and takes at most half the screen height. With a 2160 x 3840 screen,
    // scale 2 and 300 reserved, the rect is {0, 150, 1080, 1770}.
    const float reserved = ui ? std::clamp(ui->reservedBottom, 0.f, screen.y * 0.5f) : 0.f;
    return {0, reserved / sf, screen.x / sf, (screen.y - reserved) / sf};
}

void Canvas::driveTransform() {
    const vec2 screen = UiSystem::screenSize(world());
    const float sf = scaleFactor();
    const vec3 position{screen.x * 0.5f, screen.y * 0.5f, node().localPosition().z};
    const vec3 scale{sf, sf, 1.f};
    // Writes only on a difference, so repeated passes on an unchanged screen leave the node alone;
    // z is kept.
    if (node().localPosition() != position) node().setLocalPosition(position);
    if (node().localScale() != scale) node().setLocalScale(scale);
}

bool Canvas::isRootCanvas() const {
    for (const Node* n = node().parent(); n; n = n->parent())
        if (const Canvas* c = n->getComponent<Canvas>(); c && c->isActiveAndEnabled()) return false;
    return true;
}

}  // namespace engine

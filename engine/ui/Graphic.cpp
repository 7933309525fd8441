/*
 * Combines a graphic's colour with its tint channel by channel; fields() leaves the tint out, as
 * run-time state.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/Fields.h"

namespace engine {

void Graphic::fields(Fields& f) {
    f("color", color);
    f("raycastTarget", raycastTarget);
}

Color Graphic::drawColor(float groupAlpha) const {
    return {color.r * tint_.r, color.g * tint_.g, color.b * tint_.b, color.a * tint_.a * groupAlpha};
}

}  // namespace engine

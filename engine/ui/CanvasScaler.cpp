/*
 * Converts a screen size into pixels per canvas unit, using a constant factor, a landscape fit or
 * a width/height blend. Sizes that cannot be divided by, or whose logarithm is undefined, fall
 * back to 1.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"

namespace engine {

void CanvasScaler::fields(Fields& f) {
    f("uiScaleMode", uiScaleMode);
    f("referenceResolution", referenceResolution);
    f("matchWidthOrHeight", matchWidthOrHeight);
    f("scaleFactor", scaleFactor);
    f("landscapeReferenceResolution", landscapeReferenceResolution);
    f("landscapeAspect", landscapeAspect);
}

bool CanvasScaler::isLandscape(vec2 screen) const {
    return uiScaleMode == ScaleMode::ScaleWithScreenSize && landscapeReferenceResolution.x > 0 &&
           landscapeReferenceResolution.y > 0 && screen.y > 0 && screen.x >= screen.y * landscapeAspect;
}

float CanvasScaler::scaleFactorFor(vec2 screen) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.f;
    if (screen.x <= 0 || screen.y <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.f;
    // Taking the smaller ratio keeps the whole reference visible: 2400 x 1200 against 1920 x 1080
    // gives min(1.25, 1.11) = 1.11.
    if (isLandscape(screen))
        return std::min(screen.x / landscapeReferenceResolution.x, screen.y / landscapeReferenceResolution.y);
    const float match = clamp01(matchWidthOrHeight);
    const float logW = std::log2(screen.x / referenceResolution.x);
    const float logH = std::log2(screen.y / referenceResolution.y);
    // For 2160 x 1920 against 1080 x 1920 the logs are 1 and 0, so match 0.5 gives 2^0.5, about
    // 1.41.
    return std::exp2(lerp(logW, logH, match));
}

}  // namespace engine

#include "engine/ui/CanvasScaler.h"

#include <cmath>

#include "engine/core/Fields.h"

namespace engine {

void CanvasScaler::fields(Fields& f) {
    f("uiScaleMode", uiScaleMode);
    f("referenceResolution", referenceResolution);
    f("matchWidthOrHeight", matchWidthOrHeight);
    f("scaleFactor", scaleFactor);
}

float CanvasScaler::scaleFactorFor(vec2 screen) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.f;
    if (screen.x <= 0 || screen.y <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.f;
    const float match = clamp01(matchWidthOrHeight);
    const float logW = std::log2(screen.x / referenceResolution.x);
    const float logH = std::log2(screen.y / referenceResolution.y);
    return std::exp2(lerp(logW, logH, match));
}

}  // namespace engine

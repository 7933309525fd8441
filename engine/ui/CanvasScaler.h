#pragma once
// CanvasScaler: how big a canvas unit is on this screen. The game's UI is authored for a
// reference resolution (1080 x 1920, portrait); with ScaleWithScreenSize the unit grows or
// shrinks so the screen's width (match 0), its height (match 1) or a blend between them
// (in log space, so 0.5 treats doubling one side like halving the other) equals the
// reference. ConstantPixelSize uses `scaleFactor` as is.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class CanvasScaler : public Component {
public:
    ENGINE_COMPONENT(CanvasScaler)
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

    void fields(Fields& f) override;

    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    vec2 referenceResolution{1080.f, 1920.f};
    float matchWidthOrHeight = 0.f;  // 0 width .. 1 height
    float scaleFactor = 1.f;         // ConstantPixelSize only
    // A second design for wide screens: when the screen is at least `landscapeAspect` times as
    // wide as it is tall and this is set (both sides > 0), the canvas is scaled so that this
    // whole reference fits the screen (the shorter side of the fit decides), and nodes with a
    // LandscapeLayout take their landscape places.
    vec2 landscapeReferenceResolution{0.f};
    float landscapeAspect = 4.f / 3.f;

    bool isLandscape(vec2 screen) const;

    // Screen pixels per canvas unit for a screen of this size (always > 0).
    float scaleFactorFor(vec2 screen) const;
};

}  // namespace engine

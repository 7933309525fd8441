#pragma once
// Canvas: the root of a screen-space overlay UI. Its rect is the whole screen in canvas units
// (screen pixels / scale factor; see CanvasScaler) whatever its own RectTransform says.
// Canvases draw over the 3D picture in ascending sortingOrder (ties: the order they were
// enabled); inside one, parents draw before children and siblings in order, so later ones
// lie on top. A canvas under another canvas is laid out and drawn as part of that one.
//
// A root canvas keeps its node at the screen's centre (in pixels, y up) with the scale factor
// as its scale, so the world positions of UI nodes are screen pixels. Keep root canvases at
// the top level (or under untransformed nodes).
#include "engine/core/Component.h"
#include "engine/render/Font.h"  // PixelRect

namespace engine {

class Canvas : public Component {
public:
    ENGINE_COMPONENT(Canvas)
    void fields(Fields& f) override;
    void onEnable() override;
    void onDisable() override;

    int sortingOrder = 0;
    // Lays out above UiSystem::reservedBottom (the banner's strip). Off for what is drawn in
    // that strip or over the whole screen regardless (the banner itself, full-screen ads).
    bool usesSafeArea = true;

    // Screen pixels per canvas unit right now (1 without a CanvasScaler).
    float scaleFactor() const;
    // The canvas's own rect in canvas units: (0, 0) to screen size / scale factor, less the
    // reserved bottom strip when it uses the safe area.
    PixelRect rootRect() const;
    // Whether no active canvas lies above this one.
    bool isRootCanvas() const;
    // Puts the node at the screen's centre with the scale factor as its scale (the UI does
    // this on every pass; call it after a resize when positions are needed at once).
    void driveTransform();
};

}  // namespace engine

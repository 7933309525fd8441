#pragma once
// LandscapeLayout: where a UI node goes when its canvas is laid out in landscape (see
// CanvasScaler::isLandscape). The node's RectTransform as authored is its portrait place; the
// fields given here replace those parts of it in landscape and the authored ones come back in
// portrait. A field left out (NaN) keeps the authored value. `sprite` swaps the node's Image
// picture (a rounded body drawn for its landscape size), `scale` draws it smaller, and `fit` shrinks the node (its
// RectTransform's fitScale, so tweens of the node's own scale still run) until it fits inside
// the canvas with `fitMargin` canvas units to spare on each side.
//
// The UiSystem applies it in its layout pass every frame, parents before children, so a
// resize across the two shapes re-lays the screen at once; a node shown later is placed
// before it is first drawn or hit.
#include <cmath>
#include <limits>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

struct Sprite;
class Canvas;

class LandscapeLayout : public Component {
public:
    ENGINE_COMPONENT(LandscapeLayout)
    void fields(Fields& f) override;
    void onEnable() override;  // in place at once, for whoever reads its rect this frame

    static constexpr float kKeep = std::numeric_limits<float>::quiet_NaN();
    vec2 anchorMin{kKeep}, anchorMax{kKeep}, pivot{kKeep}, sizeDelta{kKeep}, anchoredPosition{kKeep};
    std::shared_ptr<Sprite> sprite;
    float scale = 1.f;  // a smaller (or bigger) draw of the node and all under it, in landscape
    bool fit = false;
    float fitMargin = 40.f;

    // Puts the node in its landscape or portrait place for `canvas` (a no-op when it is there).
    void apply(const Canvas& canvas);
    bool landscape() const { return landscape_; }

private:
    struct Place {
        vec2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
        std::shared_ptr<Sprite> sprite;
    };
    bool captured_ = false, landscape_ = false;
    Place portrait_{};
};

}  // namespace engine

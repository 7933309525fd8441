#pragma once
// RectTransform: the rectangle of a UI node inside its parent's rectangle.
//
// Units are canvas units: screen pixels divided by the canvas's scale factor (CanvasScaler).
// The usual anchor model: the anchors are fractions of the parent's rect (min and max corner;
// equal anchors pin a point, different ones stretch), sizeDelta is what the rect adds to the
// distance between the anchors, and anchoredPosition is where the pivot sits relative to the
// pivot-weighted point between the anchors.
//
// The node's transform follows the rect, so UI nodes live in screen space like everything
// else: a root canvas sits at the screen's centre with the scale factor as its scale, and
// each UI node's local position is its pivot relative to its parent's pivot. A node's world
// position is therefore its pivot in screen pixels (bottom-left origin, y up), and moving a
// UI node to another's position() puts their pivots on the same spot. Moving the node
// (setLocalPosition, setPosition, a tween) moves its anchoredPosition by as much; a position
// given in content before the RectTransform's own fields acts as its anchoredPosition.
// The node's local scale (x, y) scales the rect and everything under it about the pivot;
// rotation is ignored by the UI.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Font.h"  // PixelRect

namespace engine {

// A 2D map made of a scale and an offset: how a node's units land on screen pixels.
struct UiSpace {
    vec2 scale{1.f};
    vec2 offset{0.f};
    vec2 apply(vec2 p) const { return p * scale + offset; }
    PixelRect apply(const PixelRect& r) const;  // normalised: never a negative size
    // This space after first scaling by `s` about `pivot` (a point in this space's input).
    UiSpace scaledAbout(vec2 pivot, vec2 s) const;
};

class RectTransform : public Component {
public:
    ENGINE_COMPONENT(RectTransform)
    void fields(Fields& f) override;

    vec2 anchorMin() const { return anchorMin_; }
    vec2 anchorMax() const { return anchorMax_; }
    vec2 pivot() const { return pivot_; }
    vec2 sizeDelta() const { return sizeDelta_; }
    vec2 anchoredPosition() const;
    // Each setter also brings the node's transform in line at once.
    void setAnchorMin(vec2 v);
    void setAnchorMax(vec2 v);
    void setAnchors(vec2 min, vec2 max);
    void setPivot(vec2 v);
    void setSizeDelta(vec2 v);
    void setAnchoredPosition(vec2 v);
    // Stretches over the whole parent (anchors 0..1, no size delta, no offset).
    void stretchToParent();

    // This rect inside a parent rect given in the parent's units (bottom-left origin, y up).
    PixelRect rectIn(const PixelRect& parent) const;
    vec2 pivotPoint(const PixelRect& ownRect) const;
    // Current size in canvas units (the layout of this moment, walking up the parents).
    vec2 size() const;
    // Current rect on screen, in pixels, bottom-left origin, y up.
    PixelRect screenRect() const;

    // A scale that only the look applies (a pressed button shrinking), on top of the node's.
    void setFeedbackScale(vec2 s) { feedbackScale_ = s; }
    vec2 feedbackScale() const { return feedbackScale_; }
    // A scale the layout applies on top of the node's (a popup shrunk to fit a short screen):
    // it sizes what is drawn and hit, and leaves the node's own scale to its tweens.
    void setFitScale(float s) { fitScale_ = s; }
    float fitScale() const { return fitScale_; }

    // One step down the hierarchy: given the parent's rect (in the parent's units), pivot and
    // space, gives `node`'s rect, pivot and the space its children are measured in, and sets
    // the node's local position to match. A node without a RectTransform is its parent's rect
    // moved by its local position.
    static void place(Node& node, PixelRect& rect, UiSpace& space, vec2& pivot);
    // The whole way from the root canvas (or the screen, for a node under no canvas).
    static void locate(Node& node, PixelRect& rect, UiSpace& space, vec2& pivot);
    static void locate(Node& node, PixelRect& rect, UiSpace& space) {
        vec2 pivot;
        locate(node, rect, space, pivot);
    }

private:
    // Takes moves of the node made by others into anchoredPosition.
    void absorbMoves() const;
    void writeLocal(vec2 local);
    void sync() { screenRect(); }

    vec2 anchorMin_{0.5f}, anchorMax_{0.5f}, pivot_{0.5f};
    vec2 sizeDelta_{100.f, 100.f};
    vec2 feedbackScale_{1.f};
    float fitScale_ = 1.f;
    mutable vec2 anchored_{0.f};
    mutable vec2 written_{0.f};  // the local (x, y) this component last gave the node
};

}  // namespace engine

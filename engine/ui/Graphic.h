#pragma once
// Graphic: the base of everything the UI draws (Image, RawImage, Text). A graphic draws its
// node's rect; with raycastTarget it also catches the pointer there, even where it is fully
// transparent (an invisible full-screen image is how a screen blocks touches).
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class UiBatch;

class Graphic : public Component {
public:
    void fields(Fields& f) override;

    Color color{1, 1, 1, 1};
    bool raycastTarget = true;

    // A colour multiplier owned by the look of controls (a button's pressed tint), kept apart
    // from `color` so game code that recolours an image does not fight the button.
    void setTint(const Color& c) { tint_ = c; }
    const Color& tint() const { return tint_; }

    // Where and how this graphic is drawn this frame.
    struct DrawContext {
        PixelRect rect;         // on screen, pixels, y up
        PixelRect localRect;    // the same rect before scaling, in canvas units
        UiSpace space;          // canvas units -> screen pixels for this node
        float canvasScale = 1;  // screen pixels per canvas unit, without node scales
        float alpha = 1;        // canvas groups above
    };
    virtual void draw(UiBatch& batch, const DrawContext& ctx) const = 0;

    // color x tint, with the groups' alpha folded in.
    Color drawColor(float groupAlpha) const;

private:
    Color tint_{1, 1, 1, 1};
};

}  // namespace engine

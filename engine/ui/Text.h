#pragma once
// Text: a string drawn in its rect with DejaVu Sans (regular or bold).
//
// fontSize is in canvas units, so text grows with the canvas scale like everything else; the
// glyphs are rasterised at the resulting pixel size. A node scale (a popup growing) scales
// the laid-out glyphs instead of asking for a new pixel size every frame. With bestFit the
// size is the largest in minSize..maxSize at which the text fits the rect.
#include <string>

#include "engine/render/Font.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Text : public Graphic {
public:
    ENGINE_COMPONENT(Text)
    void fields(Fields& f) override;
    void draw(UiBatch& batch, const Graphic::DrawContext& ctx) const override;

    std::string text;
    int fontSize = 14;
    TextAlign alignment = TextAlign::UpperLeft;
    bool wrap = true;  // false: lines overflow the rect sideways
    bool bold = false;
    bool bestFit = false;
    int minSize = 10;
    int maxSize = 40;
    float lineSpacing = 1.f;

    // The pixel size the text is drawn at in a box of `boxPx` pixels at `canvasScale`.
    int pixelSizeFor(vec2 boxPx, float canvasScale) const;

private:
    struct FitCache {
        std::string text;
        vec2 box{-1.f};
        float scale = 0;
        int minSize = 0, maxSize = 0;
        bool bold = false, wrap = false;
        float lineSpacing = 0;
        int result = 0;
    };
    mutable FitCache fit_;
};

// Quiet, like childAt: a node without a Text (or no node) reads as null and ignores the write.
inline Text* textOf(const Node* n) { return n ? n->getComponent<Text>() : nullptr; }
inline void setText(Node* n, std::string s) {
    if (Text* t = textOf(n)) t->text = std::move(s);
}

}  // namespace engine

#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/render/UiBatch.h"

namespace engine {

void Text::fields(Fields& f) {
    Graphic::fields(f);
    f("text", text);
    f("fontSize", fontSize);
    f("alignment", alignment);
    f("wrap", wrap);
    f("bold", bold);
    f("bestFit", bestFit);
    f("minSize", minSize);
    f("maxSize", maxSize);
    f("lineSpacing", lineSpacing);
}

int Text::pixelSizeFor(vec2 box, float canvasScale) const {
    const int plain = std::max(1, int(std::lround(float(fontSize) * canvasScale)));
    if (!bestFit || text.empty()) return plain;
    const int lo = std::max(1, int(std::lround(float(std::min(minSize, maxSize)) * canvasScale)));
    const int hi = std::max(lo, int(std::lround(float(std::max(minSize, maxSize)) * canvasScale)));
    const FitCache key{text, box, canvasScale, minSize, maxSize, bold, wrap, lineSpacing, 0};
    if (fit_.result && fit_.text == key.text && fit_.box == key.box && fit_.scale == key.scale &&
        fit_.minSize == key.minSize && fit_.maxSize == key.maxSize && fit_.bold == key.bold && fit_.wrap == key.wrap &&
        fit_.lineSpacing == key.lineSpacing)
        return fit_.result;

    // Glyph metrics scale with the size, so one font at the largest size measures them all:
    // size p fits when the text, wrapped at box width * hi / p, fits the box scaled the same way.
    // That keeps best fit from rasterising an atlas for every size it tries.
    auto ref = Font::get(hi, bold);
    auto fits = [&](int p) {
        const float k = float(hi) / float(p);
        const vec2 m = ref->measure(text, wrap ? box.x * k : 0.f);
        const float lines = ref->lineHeight() > 0 ? std::round(m.y / ref->lineHeight()) : 1.f;
        const float height = lines * ref->lineHeight() * lineSpacing;
        return m.x <= box.x * k + 0.5f && height <= box.y * k + 0.5f;
    };
    int best = lo;
    int a = lo, b = hi;
    while (a <= b) {
        const int mid = (a + b) / 2;
        if (fits(mid)) {
            best = mid;
            a = mid + 1;
        } else {
            b = mid - 1;
        }
    }
    fit_ = key;
    fit_.result = best;
    return best;
}

void Text::draw(UiBatch& batch, const Graphic::DrawContext& ctx) const {
    const Color c = drawColor(ctx.alpha);
    if (c.a <= 0 || text.empty()) return;
    // How much node scales (not the canvas) enlarge this text: 1 unless something is tweening.
    const vec2 nodeScale = ctx.space.scale / ctx.canvasScale;
    if (std::abs(nodeScale.x) < 1e-4f || std::abs(nodeScale.y) < 1e-4f) return;
    const vec2 boxPx = vec2(ctx.localRect.width, ctx.localRect.height) * ctx.canvasScale;
    auto font = Font::get(pixelSizeFor(boxPx, ctx.canvasScale), bold);

    if (std::abs(nodeScale.x - 1.f) < 1e-4f && std::abs(nodeScale.y - 1.f) < 1e-4f) {
        batch.drawText(*font, text, ctx.rect, alignment, wrap, c, lineSpacing);
        return;
    }
    // Lay out in the unscaled box, then scale the glyph quads about the box's corner mapping:
    // local canvas units -> pixels without node scale, then the node's real space.
    const UiSpace plain{vec2(ctx.canvasScale), vec2(0.f)};
    const PixelRect box = plain.apply(ctx.localRect);
    auto quads = font->layout(text, box, alignment, wrap, lineSpacing);
    for (GlyphQuad& q : quads) {
        const PixelRect local{q.rect.x / ctx.canvasScale, q.rect.y / ctx.canvasScale, q.rect.width / ctx.canvasScale,
                              q.rect.height / ctx.canvasScale};
        q.rect = ctx.space.apply(local);
    }
    batch.drawGlyphs(*font, quads, c);
}

}  // namespace engine

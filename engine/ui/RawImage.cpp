/*
 * Draws a quad in the graphic's colour, showing uvRect of the texture.
 */
#include "engine/ui/RawImage.h"

#include "engine/core/Fields.h"
#include "engine/render/UiBatch.h"

namespace engine {

void RawImage::fields(Fields& f) {
    Graphic::fields(f);
    f("texture", texture);
    // Copied out and back, so a value written by f reaches uvRect.
    vec4 uv{uvRect.x, uvRect.y, uvRect.width, uvRect.height};
    f("uvRect", uv);  // [x, y, width, height]
    uvRect = {uv.x, uv.y, uv.z, uv.w};
}

void RawImage::draw(UiBatch& batch, const Graphic::DrawContext& ctx) const {
    const Color c = drawColor(ctx.alpha);
    if (c.a <= 0) return;
    batch.drawQuad(ctx.rect, c, texture.get(), uvRect);
}

}  // namespace engine

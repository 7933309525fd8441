#pragma once
// RawImage: a texture drawn over its rect, showing `uvRect` of it (a camera picture, a face
// photo, a scrolling pattern with uv outside 0..1 on a repeating texture).
#include <memory>

#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"

namespace engine {

class RawImage : public Graphic {
public:
    ENGINE_COMPONENT(RawImage)
    void fields(Fields& f) override;
    void draw(UiBatch& batch, const Graphic::DrawContext& ctx) const override;

    std::shared_ptr<Texture> texture;  // null: plain colour
    PixelRect uvRect{0, 0, 1, 1};
};

}  // namespace engine

#pragma once
// Sprite: a picture for an Image: a texture and the part of it to show, with its size in
// pixels (what Image::setNativeSize uses). Content names sprites by texture path
// ("Textures/Icons/Coin"); a sprite loaded that way shows the whole texture.
#include <memory>

#include "engine/core/Math.h"
#include "engine/render/Font.h"  // PixelRect
#include "engine/render/Texture.h"

namespace engine {

struct Sprite {
    std::shared_ptr<Texture> texture;
    PixelRect uv{0, 0, 1, 1};  // 0..1, bottom-left origin
    vec2 size{0.f};            // native size in pixels

    // The whole texture; null for a null texture.
    static std::shared_ptr<Sprite> fromTexture(std::shared_ptr<Texture> texture);
    // Lets Assets::load<Sprite>(path) (and content fields of sprite type) find textures.
    static void registerLoader();
};

}  // namespace engine

/*
 * Turns textures into sprites, directly or through the asset loader, where a path is first loaded
 * as a texture and then wrapped.
 */
#include "engine/ui/Sprite.h"

#include "engine/core/Assets.h"

namespace engine {

std::shared_ptr<Sprite> Sprite::fromTexture(std::shared_ptr<Texture> texture) {
    if (!texture) return nullptr;
    auto s = std::make_shared<Sprite>();
    // Read before the move below, which leaves the local pointer null.
    s->size = {float(texture->width()), float(texture->height())};
    s->texture = std::move(texture);
    return s;
}

void Sprite::registerLoader() {
    Texture::registerLoader();
    Assets::registerLoader<Sprite>([](const std::string& path) { return fromTexture(Assets::load<Texture>(path)); });
}

}  // namespace engine

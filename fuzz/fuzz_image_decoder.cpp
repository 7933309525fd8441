// Image bytes as the game decodes them (face photos, textures).
#include "engine/render/Texture.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::setUp();
    auto texture = engine::Texture::fromMemory(data, size, "fuzz");
    if (texture) (void)texture->width();
    return 0;
}

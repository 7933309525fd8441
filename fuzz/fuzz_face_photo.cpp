// The face photo path, from untrusted bytes to a face: the size and format checks, the
// header check, the decode, the crop view's square block and the scale to a face, and the
// camera's quarter turns. Anything but a clean refusal or a faceSize x faceSize face is a bug.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/render/Texture.h"
#include "fuzz/FuzzSupport.h"
#include "game/shop/FacePhoto.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::setUp();
    // The first two bytes (when there are more) place the crop: the rest is the file.
    uint8_t cx = 0, cy = 0;
    if (size > 2) {
        cx = data[0];
        cy = data[1];
        data += 2;
        size -= 2;
    }
    facephoto::Loaded loaded = facephoto::decode(data, size, "fuzz");
    if (!loaded.texture) {
        if (loaded.error.empty()) std::abort();  // a refusal always says why
        return 0;
    }
    const engine::Texture& image = *loaded.texture;
    if (image.width() <= 0 || image.height() <= 0 || image.width() > engine::Texture::kMaxImageSide ||
        image.height() > engine::Texture::kMaxImageSide)
        std::abort();
    const int side = std::max(1, std::min(image.width(), image.height()) * (cx % 4 + 1) / 4);
    const int x = (image.width() - side) * cy / 255, y = (image.height() - side) * cx / 255;
    auto face = facephoto::toFace(image, x, y, side);
    if (!face || face->width() != facephoto::faceSize || face->height() != facephoto::faceSize) std::abort();
    auto turned = facephoto::rotateQuarter(*face, 90);
    if (!turned || turned->width() != facephoto::faceSize) std::abort();
    return 0;
}

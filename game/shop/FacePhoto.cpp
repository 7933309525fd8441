#include "game/shop/FacePhoto.h"

#include <algorithm>
#include <fstream>
#include <vector>

#include "engine/platform/CameraDevice.h"
#include "engine/render/Texture.h"

namespace facephoto {

Loaded decode(const uint8_t* data, size_t size, const std::string& name) {
    if (size > maxFileBytes) return {nullptr, "the file is larger than 64 MB"};
    Loaded out;
    out.texture = engine::Texture::decode(data, size, name, &out.error);
    if (!out.texture && out.error.empty()) out.error = "the image does not decode";
    return out;
}

Loaded readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {nullptr, "the file cannot be opened"};
    // Read in pieces and stop one byte past the limit: the size a file claims is not trusted
    // (it may be a pipe or grow while read), and a huge file is never held whole.
    std::vector<uint8_t> bytes;
    while (in && bytes.size() <= maxFileBytes) {
        const size_t at = bytes.size();
        const size_t piece = std::min<size_t>(size_t(1) << 20, maxFileBytes + 1 - at);
        bytes.resize(at + piece);
        in.read(reinterpret_cast<char*>(bytes.data() + at), std::streamsize(piece));
        bytes.resize(at + size_t(in.gcount()));
    }
    if (bytes.empty()) return {nullptr, "the file is empty"};
    return decode(bytes.data(), bytes.size(), path);
}

bool readFrame(const std::string& path, engine::CameraFrame& out, std::string& error) {
    Loaded l = readFile(path);
    if (!l.texture) {
        error = l.error;
        return false;
    }
    out.width = l.texture->width();
    out.height = l.texture->height();
    out.rgba = l.texture->pixels();
    return true;
}

std::shared_ptr<engine::Texture> toFace(const engine::Texture& image, int x, int y, int side) {
    return engine::Texture::resampled(image, x, y, side, side, faceSize, faceSize, "FacePhoto");
}

std::shared_ptr<engine::Texture> rotateQuarter(const engine::Texture& tex, int angle) {
    const int w = tex.width();
    if (angle != 90) return engine::Texture::fromPixels(tex.width(), tex.height(), tex.pixels(), tex.name());
    // With a bottom-left origin, result(x, y) = tex(y, w - 1 - x); in rows stored top first
    // that is out(column c, row r) = in(column w - 1 - r, row c).
    std::vector<uint8_t> out(size_t(w) * size_t(w) * 4, 0);
    const auto& in = tex.pixels();
    for (int r = 0; r < w; ++r)
        for (int c = 0; c < w; ++c) {
            const int sc = w - 1 - r, sr = c;
            if (sr >= tex.height()) continue;
            const size_t from = (size_t(sr) * size_t(w) + size_t(sc)) * 4;
            const size_t to = (size_t(r) * size_t(w) + size_t(c)) * 4;
            for (int k = 0; k < 4; ++k) out[to + size_t(k)] = in[from + size_t(k)];
        }
    return engine::Texture::fromPixels(w, w, std::move(out), tex.name());
}

std::string refusal(const std::string& error) { return "this image cannot be used: " + error; }

}  // namespace facephoto

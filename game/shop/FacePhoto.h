#pragma once
// The photo path of the face slots: untrusted bytes (a picked or dropped file, a camera frame)
// become a face image of faceSize x faceSize pixels, or a reason the player can read.
//
// Checks, in order: at most maxFileBytes read; PNG, JPEG or BMP by their first bytes; at most
// Texture::kMaxImageSide pixels a side by the header, before any pixel is decoded; then the
// decode. A face is always scaled to faceSize, so a slot's file and material never hold a
// camera-sized or gallery-sized image.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace engine {
class Texture;
struct CameraFrame;
}  // namespace engine

namespace facephoto {

inline constexpr size_t maxFileBytes = size_t(64) * 1024 * 1024;
inline constexpr int faceSize = 512;

struct Loaded {
    std::shared_ptr<engine::Texture> texture;
    std::string error;  // empty when `texture` is set
};

Loaded decode(const uint8_t* data, size_t size, const std::string& name);
Loaded readFile(const std::string& path);
// The same read as a camera frame (the file camera's decoder).
bool readFrame(const std::string& path, engine::CameraFrame& out, std::string& error);

// The square block of `side` pixels at (x, y) (y = 0 the top row) scaled to a face; the
// block is clamped to the image. Null when nothing of it is inside.
std::shared_ptr<engine::Texture> toFace(const engine::Texture& image, int x, int y, int side);

// A quarter turn counter-clockwise of the square image of `tex`'s width (rows past the width
// are not read; a shorter image reads as transparent there). Only 90 is a known angle; any
// other gives a copy.
std::shared_ptr<engine::Texture> rotateQuarter(const engine::Texture& tex, int angle);

// The text of the notice for a refused image.
std::string refusal(const std::string& error);

}  // namespace facephoto

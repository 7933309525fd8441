#pragma once
// Texture: an RGBA8 image (or a single-channel alpha mask, for glyph atlases) kept on the CPU
// and, once a GL renderer draws it, on the GPU.
//
// Pixels are stored top row first (as image files are); texture coordinates put (0, 0) at the
// image's bottom-left and (1, 1) at its top-right, matching the y-up screen the UI draws in.
// The CPU copy is there whenever it is asked for, so headless runs can read sizes and pixels
// (native size, alpha tests) without a GPU. Changing pixels bumps version(); the renderer
// re-uploads. Content textures (loaded through Assets) let the GL renderer drop their CPU
// copy once it has uploaded them (nothing in the game reads them back, and a phone has little
// memory to spare); pixels() then decodes the file again (slow: never per frame). Textures
// made from pixels or decoded from memory, and alpha masks, always keep theirs.
//
// Content loads textures through Assets: Assets::load<Texture>("Textures/Knife") finds
// Textures/Knife.png under the content root (Texture::registerLoader() installs the loader;
// the Renderer calls it, and calling it twice is harmless). An unreadable file logs and
// loads as null.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class TextureFilter { Linear, Nearest };
enum class ImageFormat { Unknown, Png, Jpeg, Bmp };

// What the header of an encoded image says, read without decoding it. `error` is empty when
// the image may be decoded, else a short reason a player can read ("not a PNG, JPEG or BMP
// image", "12000 x 300 pixels is too large").
struct ImageInfo {
    ImageFormat format = ImageFormat::Unknown;
    int width = 0, height = 0;
    std::string error;
    bool ok() const { return error.empty(); }
};
enum class TextureWrap { Clamp, Repeat };
// Alpha8 is one byte a pixel, read as white with that alpha (a quarter of RGBA8's memory).
enum class TextureFormat { Rgba8, Alpha8 };

class Texture {
public:
    // `rgba` holds width * height * 4 bytes, top row first. A size mismatch logs and gives
    // a 1 x 1 magenta texture so the fault is visible on screen.
    static std::shared_ptr<Texture> fromPixels(int width, int height, std::vector<uint8_t> rgba, std::string name = {});
    // A white mask: `alpha` holds width * height bytes, top row first, all 0 when empty.
    static std::shared_ptr<Texture> fromAlpha(int width, int height, std::vector<uint8_t> alpha = {},
                                              std::string name = {});
    // Images are decoded only as PNG, JPEG or BMP, told apart by their first bytes (never by
    // a file name), and only up to kMaxImageSide pixels a side, checked on the header before
    // any pixel is decoded: the bytes may come from anywhere (a picked or dropped file), and
    // stb_image's other formats or a huge header cost seconds and gigabytes for a few bytes.
    static constexpr int kMaxImageSide = 8192;
    static ImageInfo inspect(const uint8_t* data, size_t size);
    // Null on failure, with the reason in `error` when given; never throws.
    static std::shared_ptr<Texture> decode(const uint8_t* data, size_t size, std::string name = {},
                                           std::string* error = nullptr);
    // As decode, with a log line on failure.
    static std::shared_ptr<Texture> fromFile(const std::string& file);
    static std::shared_ptr<Texture> fromMemory(const uint8_t* data, size_t size, std::string name = {});
    // A new width x height image of the pixel block (x, y, w, h) of `src` (y = 0 the top row),
    // resampled; the block is clamped to the image. Null when nothing of it is inside.
    static std::shared_ptr<Texture> resampled(const Texture& src, int x, int y, int w, int h, int width, int height,
                                              std::string name = {});
    // One shared 1 x 1 white texture (what a null texture means when drawing).
    static const std::shared_ptr<Texture>& white();
    static void registerLoader();

    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    const std::string& name() const { return name_; }
    TextureFormat format() const { return format_; }
    // The stored bytes: 4 a pixel (RGBA) or 1 (alpha), as format() says.
    const std::vector<uint8_t>& pixels() const;
    // The bytes for writing in place (an atlas adding glyphs); counts as a change.
    std::vector<uint8_t>& editPixels() {
        pixels();
        file_.clear();  // no longer what the file holds
        ++version_;
        return pixels_;
    }
    // (x, y) with y = 0 at the top row; out of range gives transparent black.
    Color pixel(int x, int y) const;
    // Replaces the whole image (size may change) with RGBA; same rules as fromPixels.
    void setPixels(int width, int height, std::vector<uint8_t> rgba);

    TextureFilter filter() const { return filter_; }
    void setFilter(TextureFilter f) {
        filter_ = f;
        ++version_;
    }
    TextureWrap wrap() const { return wrap_; }
    void setWrap(TextureWrap w) {
        wrap_ = w;
        ++version_;
    }
    uint64_t version() const { return version_; }

    // RGBA bytes whatever the format (an alpha mask widens to white).
    std::vector<uint8_t> rgba() const;
    // PNG encoding (face photos are saved this way). Slow for big images: never per frame.
    bool writePng(const std::string& file) const;
    std::vector<uint8_t> encodePng() const;
    // JPEG (no alpha), quality 1..100.
    bool writeJpg(const std::string& file, int quality = 90) const;

    // ---- for the GL renderer only: the GPU object, the version it holds, and which
    // renderer made it (a name from an earlier context means nothing in this one).
    unsigned gpuHandle() const { return gpuHandle_; }
    uint64_t gpuVersion() const { return gpuVersion_; }
    uint64_t gpuGeneration() const { return gpuGeneration_; }
    // `mipmapped`: the GPU copy has its mipmaps (UI images are drawn at about their size
    // and go without; a mesh that samples the texture asks for them).
    void setGpu(unsigned handle, uint64_t version, uint64_t generation, bool mipmapped) const {
        gpuHandle_ = handle;
        gpuVersion_ = version;
        gpuGeneration_ = generation;
        gpuMipmapped_ = mipmapped;
    }
    bool gpuMipmapped() const { return gpuMipmapped_; }
    // Drops the CPU copy of a content texture the GPU now holds (see above); false, and
    // nothing dropped, for any other texture.
    bool dropCpuCopy() const;
    // With false the content loader reads only an image's header (width, height; a file that
    // is no image fails at once) and pixels() decodes the file when first asked: an upload lets
    // them go again, and an image never drawn (or a headless run, which draws nothing) never
    // holds them. On (decoded at load) by default.
    static void setKeepContentPixels(bool keep);

private:
    Texture() = default;
    // A content image known by its header alone, its pixels still in the file.
    static std::shared_ptr<Texture> described(const std::string& file);
    int width_ = 0, height_ = 0;
    std::string name_;
    mutable std::vector<uint8_t> pixels_;  // empty after dropCpuCopy() until asked for again
    std::string file_;                     // content textures: where to read them again
    mutable bool dropped_ = false;
    TextureFormat format_ = TextureFormat::Rgba8;
    TextureFilter filter_ = TextureFilter::Linear;
    TextureWrap wrap_ = TextureWrap::Clamp;
    uint64_t version_ = 1;
    mutable unsigned gpuHandle_ = 0;
    mutable uint64_t gpuVersion_ = 0;
    mutable uint64_t gpuGeneration_ = 0;
    mutable bool gpuMipmapped_ = false;
};

}  // namespace engine

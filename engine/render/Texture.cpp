/*
 * Makes textures from raw pixels, encoded images and files, and hands their contents back as
 * bytes, colours or image files. Encoded data passes inspect(), which judges format and size by
 * the header, before decode() runs a decoder; the result enters through fromPixels() and
 * setPixels(). A texture from the content loader remembers its file, so dropCpuCopy() can free its
 * pixels and pixels() can decode them again on demand. Unless dropped_ is set, pixels_ holds width
 * times height pixels, of four bytes each or one for Alpha8.
 */
#include "engine/render/Texture.h"

#include <epoxy/gl.h>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_FAILURE_USERMSG
// stb decodes only BMP here (and the PNG header size); PNG and JPEG pixels come from libpng and
// libjpeg-turbo, whose decoders are hardened against hostile files (a fuzzed JPEG overran
// stb's Huffman tables). The size cap also guards the decoder itself (Texture::inspect refuses
// larger headers first, with a readable reason).
#define STBI_ONLY_PNG
#define STBI_ONLY_BMP
#define STBI_MAX_DIMENSIONS (1 << 16)
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <png.h>
#include <stb/stb_image_resize.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/render/GpuContext.h"

namespace engine {

namespace {
std::vector<uint8_t> magenta() { return {255, 0, 255, 255}; }
// Shared by all content loads and read at each one, so a change affects later loads only.
bool keepContentPixels = true;
}  // namespace

std::shared_ptr<Texture> Texture::fromPixels(int width, int height, std::vector<uint8_t> rgba, std::string name) {
    std::shared_ptr<Texture> t(new Texture());
    // Set before setPixels(), whose error message uses the name.
    t->name_ = std::move(name);
    t->setPixels(width, height, std::move(rgba));
    return t;
}

void Texture::setPixels(int width, int height, std::vector<uint8_t> rgba) {
    // A 2 x 3 image needs exactly 24 bytes. The sides are widened before multiplying, so the
    // product does not overflow int.
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4) {
        log::error("Texture '{}': {} bytes do not make a {} x {} RGBA image; showing magenta instead", name_,
                   rgba.size(), width, height);
        width = height = 1;
        rgba = magenta();
    }
    width_ = width;
    height_ = height;
    pixels_ = std::move(rgba);
    dropped_ = false;
    // New pixels no longer come from the file. With file_ empty, dropCpuCopy() refuses, so
    // pixels() cannot bring the old picture back over them.
    file_.clear();
    format_ = TextureFormat::Rgba8;
    ++version_;
}

std::shared_ptr<Texture> Texture::fromAlpha(int width, int height, std::vector<uint8_t> alpha, std::string name) {
    // An empty mask stands for a fully transparent one: 4 x 2 becomes eight zero bytes.
    if (alpha.empty() && width > 0 && height > 0) alpha.assign(size_t(width) * size_t(height), 0);
    if (width <= 0 || height <= 0 || alpha.size() != size_t(width) * size_t(height)) {
        log::error("Texture '{}': {} bytes do not make a {} x {} alpha mask; showing magenta instead", name,
                   alpha.size(), width, height);
        // The fallback is an Rgba8 texture, so a caller cannot count on getting Alpha8 back.
        return fromPixels(1, 1, magenta(), std::move(name));
    }
    std::shared_ptr<Texture> t(new Texture());
    t->name_ = std::move(name);
    t->width_ = width;
    t->height_ = height;
    t->pixels_ = std::move(alpha);
    t->format_ = TextureFormat::Alpha8;
    return t;
}

std::vector<uint8_t> Texture::rgba() const {
    // The local hides the member of the same name, so the lines below read pixels that have been
    // decoded again if they were dropped.
    const auto& pixels_ = pixels();
    if (format_ == TextureFormat::Rgba8) return pixels_;
    // Filled with 255 so that only alpha needs writing: a mask byte of 128 becomes 255, 255, 255,
    // 128.
    std::vector<uint8_t> out(pixels_.size() * 4, 255);
    for (size_t i = 0; i < pixels_.size(); ++i) out[i * 4 + 3] = pixels_[i];
    return out;
}

namespace {
// Goes by the leading bytes and not by any file name. Each length test comes before the reads it
// covers, so a short buffer ends as Unknown.
ImageFormat sniff(const uint8_t* d, size_t n) {
    static const uint8_t png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (n >= 8 && std::memcmp(d, png, 8) == 0) return ImageFormat::Png;
    if (n >= 3 && d[0] == 0xff && d[1] == 0xd8 && d[2] == 0xff) return ImageFormat::Jpeg;
    if (n >= 2 && d[0] == 'B' && d[1] == 'M') return ImageFormat::Bmp;
    return ImageFormat::Unknown;
}
}  // namespace

// Reads headers only and decodes no pixels. Each refusal leaves its reason in info.error, which
// decode() and described() pass on.
ImageInfo Texture::inspect(const uint8_t* data, size_t size) {
    ImageInfo info;
    if (!data || size == 0) {
        info.error = "the file is empty";
        return info;
    }
    info.format = sniff(data, size);
    if (info.format == ImageFormat::Unknown) {
        info.error = "not a PNG, JPEG or BMP image";
        return info;
    }
    // stb takes the length as an int, so a larger size would not survive the cast below.
    if (size > size_t(std::numeric_limits<int>::max())) {
        info.error = "the file is too large";
        return info;
    }
    // stb_image refuses some oversized PNG headers itself and then reports the last format it
    // tried, so the sizes of PNG and BMP are read here to say why an image is refused.
    auto be32 = [&](size_t at) {
        // Most significant byte first: 00 00 01 00 reads as 256. In le32 the same number is stored
        // as 00 01 00 00.
        return uint32_t(data[at]) << 24 | uint32_t(data[at + 1]) << 16 | uint32_t(data[at + 2]) << 8 | data[at + 3];
    };
    auto le32 = [&](size_t at) {
        return uint32_t(data[at]) | uint32_t(data[at + 1]) << 8 | uint32_t(data[at + 2]) << 16 |
               uint32_t(data[at + 3]) << 24;
    };
    // 64 bits hold any unsigned PNG side without turning negative, and let the lowest 32-bit BMP
    // height be negated.
    int64_t headerW = 0, headerH = 0;
    // The height field ends at byte 23, so 24 bytes cover every read here. The BMP branch needs 26
    // for the same reason, and leaves headers shorter than 40 bytes, which lay out their sizes
    // differently, to stb.
    if (info.format == ImageFormat::Png && size >= 24 && std::memcmp(data + 12, "IHDR", 4) == 0) {
        headerW = be32(16);
        headerH = be32(20);
    } else if (info.format == ImageFormat::Bmp && size >= 26 && le32(14) >= 40) {
        headerW = int32_t(le32(18));
        headerH = int32_t(le32(22));
        if (headerH < 0) headerH = -headerH;  // top-down rows
    }
    auto tooLarge = [&](int64_t w, int64_t h) {
        return std::to_string(w) + " x " + std::to_string(h) + " pixels is too large (at most " +
               std::to_string(kMaxImageSide) + " a side)";
    };
    if (headerW > kMaxImageSide || headerH > kMaxImageSide) {
        info.error = tooLarge(headerW, headerH);
        return info;
    }
    if (info.format == ImageFormat::Jpeg) {
        // stb's header scan already builds Huffman tables, so JPEG headers go to libjpeg-turbo.
        tjhandle tj = tjInitDecompress();
        int subsampling = 0, colorspace = 0;
        const bool read = tj && tjDecompressHeader3(tj, data, static_cast<unsigned long>(size), &info.width,
                                                    &info.height, &subsampling, &colorspace) == 0;
        if (tj) tjDestroy(tj);
        if (!read) {
            info.error = "the image is damaged";
            return info;
        }
    } else if (int n = 0; !stbi_info_from_memory(data, int(size), &info.width, &info.height, &n)) {
        info.error = "the image is damaged";
        return info;
    }
    // Checked again on the decoder's own numbers, since JPEG and short BMP headers skipped the
    // earlier size test.
    if (info.width <= 0 || info.height <= 0) {
        info.error = "the image has no pixels";
    } else if (info.width > kMaxImageSide || info.height > kMaxImageSide) {
        info.error = tooLarge(info.width, info.height);
    }
    return info;
}

namespace {

// Each decoder returns width * height RGBA pixels, top row first, or false with a reason.
bool decodePng(const uint8_t* data, size_t size, int& w, int& h, std::vector<uint8_t>& out, std::string& why) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) {
        why = "the image is damaged";
        return false;
    }
    // Has to be chosen before PNG_IMAGE_SIZE, which works out the buffer from the format: four
    // bytes a pixel here.
    image.format = PNG_FORMAT_RGBA;
    w = int(image.width);
    h = int(image.height);
    out.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means tightly packed rows, top row first.
    if (!png_image_finish_read(&image, nullptr, out.data(), 0, nullptr)) {
        png_image_free(&image);
        why = "the image is damaged";
        return false;
    }
    return true;
}

bool decodeJpeg(const uint8_t* data, size_t size, int& w, int& h, std::vector<uint8_t>& out, std::string& why) {
    tjhandle tj = tjInitDecompress();
    if (!tj) {
        why = "no JPEG decoder";
        return false;
    }
    int subsampling = 0, colorspace = 0;
    bool ok = tjDecompressHeader3(tj, data, static_cast<unsigned long>(size), &w, &h, &subsampling, &colorspace) == 0;
    if (ok) {
        // Sized from the header just read, before the decoder writes into it; the pitch of 0
        // passed below also means packed rows.
        out.resize(size_t(w) * size_t(h) * 4);
        // A warning (a truncated or slightly damaged file) still leaves a whole picture.
        ok = tjDecompress2(tj, data, static_cast<unsigned long>(size), out.data(), w, 0, h, TJPF_RGBA, 0) == 0 ||
             tjGetErrorCode(tj) == TJERR_WARNING;
    }
    tjDestroy(tj);
    if (!ok) why = "the image is damaged";
    return ok;
}

bool decodeBmp(const uint8_t* data, size_t size, int& w, int& h, std::vector<uint8_t>& out, std::string& why) {
    int n = 0;
    // The final 4 asks for RGBA whatever the file holds; n receives the file's own channel count
    // and is not used.
    stbi_uc* px = stbi_load_from_memory(data, int(size), &w, &h, &n, 4);
    if (!px) {
        why = "the image is damaged";
        return false;
    }
    // The copy can throw when memory runs out. stb's buffer has no owner to free it, so it is
    // released here before the exception goes on to decode().
    try {
        out.assign(px, px + size_t(w) * size_t(h) * 4);
    } catch (...) {
        stbi_image_free(px);
        throw;
    }
    stbi_image_free(px);
    return true;
}

}  // namespace

// Reports failure by null and an optional reason, without logging; fromMemory() does the logging.
// Exceptions from the decoders, such as running out of memory, become a reason too.
std::shared_ptr<Texture> Texture::decode(const uint8_t* data, size_t size, std::string name, std::string* error) {
    auto fail = [&](std::string why) -> std::shared_ptr<Texture> {
        if (error) *error = std::move(why);
        return nullptr;
    };
    const ImageInfo info = inspect(data, size);
    if (!info.ok()) return fail(info.error);
    try {
        int w = 0, h = 0;
        std::vector<uint8_t> rgba;
        std::string why;
        const bool decoded = info.format == ImageFormat::Png    ? decodePng(data, size, w, h, rgba, why)
                             : info.format == ImageFormat::Jpeg ? decodeJpeg(data, size, w, h, rgba, why)
                                                                : decodeBmp(data, size, w, h, rgba, why);
        if (!decoded) return fail(why);
        // A header that disagrees with the decode would index past the pixels.
        if (w != info.width || h != info.height || rgba.size() != size_t(w) * size_t(h) * 4)
            return fail("the image is damaged");
        return fromPixels(w, h, std::move(rgba), std::move(name));
    } catch (const std::exception& e) {
        return fail(std::string("cannot decode the image: ") + e.what());
    }
}

std::shared_ptr<Texture> Texture::fromMemory(const uint8_t* data, size_t size, std::string name) {
    std::string why;
    auto t = decode(data, size, name, &why);
    if (!t) log::error("Texture '{}': cannot decode the image ({})", name, why);
    return t;
}

std::shared_ptr<Texture> Texture::resampled(const Texture& src, int x, int y, int w, int h, int width, int height,
                                            std::string name) {
    // Clips the rectangle to the source. With a source 100 wide, x = -10 and w = 50 leave columns
    // 0 to 39, and those are then stretched over the full output width.
    const int x0 = std::clamp(x, 0, src.width_), y0 = std::clamp(y, 0, src.height_);
    const int x1 = std::clamp(x + w, 0, src.width_), y1 = std::clamp(y + h, 0, src.height_);
    if (src.format_ != TextureFormat::Rgba8) return nullptr;
    if (x1 <= x0 || y1 <= y0 || width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide)
        return nullptr;
    std::vector<uint8_t> out(size_t(width) * size_t(height) * 4);
    // Points at the crop's first pixel: for a source 100 wide, x0 = 10 and y0 = 2 give byte (200 +
    // 10) * 4 = 840. The source's full row length is passed as the stride, so each step down lands
    // on the same column.
    const uint8_t* from = src.pixels().data() + (size_t(y0) * size_t(src.width_) + size_t(x0)) * 4;
    stbir_resize_uint8(from, x1 - x0, y1 - y0, src.width_ * 4, out.data(), width, height, width * 4, 4);
    return fromPixels(width, height, std::move(out), std::move(name));
}

// Takes only the size from the header. file_ is still empty on return, and the loader must set it
// before pixels() can decode anything.
std::shared_ptr<Texture> Texture::described(const std::string& file) {
    auto bytes = Assets::readBytes(file);
    if (!bytes) {
        log::error("Texture: cannot open '{}'", file);
        return nullptr;
    }
    const ImageInfo info = inspect(bytes->data(), bytes->size());
    if (!info.ok()) {
        log::error("Texture '{}': cannot decode the image ({})", file, info.error);
        return nullptr;
    }
    std::shared_ptr<Texture> t(new Texture());
    t->width_ = info.width;
    t->height_ = info.height;
    t->dropped_ = true;  // pixels() decodes the file when first asked
    return t;
}

std::shared_ptr<Texture> Texture::fromFile(const std::string& file) {
    auto read = Assets::readBytes(file);
    if (!read) {
        log::error("Texture: cannot open '{}'", file);
        return nullptr;
    }
    std::vector<uint8_t>& bytes = *read;
    if (bytes.empty()) {
        log::error("Texture: '{}' is empty", file);
        return nullptr;
    }
    return fromMemory(bytes.data(), bytes.size(), file);
}

const std::shared_ptr<Texture>& Texture::white() {
    // Built on the first call and shared by every caller, so changing its pixels would show
    // wherever it is used.
    static const std::shared_ptr<Texture> w = fromPixels(1, 1, {255, 255, 255, 255}, "white");
    return w;
}

void Texture::registerLoader() {
    // Later calls return at once, so the loader is registered a single time.
    static bool done = false;
    if (done) return;
    done = true;
    Assets::registerLoader<Texture>([](const std::string& path) -> std::shared_ptr<Texture> {
        auto file = Assets::resolve(path, {".png", ".jpg", ".jpeg", ".bmp"});
        if (!file) {
            log::error("Texture '{}': no such image under the content folder", path);
            return nullptr;
        }
        auto t = keepContentPixels ? fromFile(file->string()) : described(file->string());
        if (t) {
            // The content path replaces the full file path as the name. file_ is set last because
            // setPixels() clears it, and having it is what allows the CPU copy to be dropped.
            t->name_ = path;
            t->file_ = file->string();
        }
        return t;
    });
}

void Texture::setKeepContentPixels(bool keep) { keepContentPixels = keep; }

Texture::~Texture() {
    // A texture id means something only in the context that made it. After a new renderer starts,
    // the same number may belong to another texture, so an id of an older generation is left
    // alone.
    if (gpuHandle_ && gpu::contextAlive() && gpuGeneration_ == gpu::generation()) {
        GLuint id = gpuHandle_;
        glDeleteTextures(1, &id);
    }
}

const std::vector<uint8_t>& Texture::pixels() const {
    if (!dropped_) return pixels_;
    // Cleared before the attempt, so a failed read is logged once and the blank pixels stay,
    // instead of the file being tried on each call.
    dropped_ = false;
    auto again = fromFile(file_);
    // A picture of another size or format is turned down, because width_, height_ and format_ are
    // already in use by others and must keep matching the pixels.
    if (again && again->width_ == width_ && again->height_ == height_ && again->format_ == format_) {
        pixels_ = std::move(again->pixels_);
    } else {
        // The file changed or went away under us: transparent, at the size everyone knows.
        log::error("Texture '{}': its image could not be read again from '{}'", name_, file_);
        pixels_.assign(size_t(width_) * size_t(height_) * (format_ == TextureFormat::Alpha8 ? 1 : 4), 0);
    }
    return pixels_;
}

bool Texture::dropCpuCopy() const {
    // Without a file the pixels could not be had again, so they are kept. False also means they
    // were already dropped.
    if (file_.empty() || format_ != TextureFormat::Rgba8 || dropped_) return false;
    pixels_.clear();
    // clear() alone would keep the allocation.
    pixels_.shrink_to_fit();
    dropped_ = true;
    return true;
}

Color Texture::pixel(int x, int y) const {
    // Tested before pixels(), so a point outside gives transparent black without causing a decode.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
    const auto& pixels_ = pixels();
    if (format_ == TextureFormat::Alpha8)
        return {1.f, 1.f, 1.f, pixels_[size_t(y) * size_t(width_) + size_t(x)] / 255.f};
    // Rows follow one another without gaps: at width 4, pixel (1, 2) is number 9 and starts at
    // byte 36.
    const uint8_t* p = &pixels_[(size_t(y) * size_t(width_) + size_t(x)) * 4];
    return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f};
}

std::vector<uint8_t> Texture::encodePng() const {
    std::vector<uint8_t> out;
    // The callback is a plain function pointer and cannot capture, so the output vector travels
    // through the context argument. The temporary from rgba() lives until the call ends.
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            auto* v = static_cast<std::vector<uint8_t>*>(ctx);
            auto* b = static_cast<uint8_t*>(data);
            v->insert(v->end(), b, b + size);
        },
        &out, width_, height_, 4, rgba().data(), width_ * 4);
    return out;
}

bool Texture::writePng(const std::string& file) const {
    if (!stbi_write_png(file.c_str(), width_, height_, 4, rgba().data(), width_ * 4)) {
        log::error("Texture '{}': cannot write '{}'", name_, file);
        return false;
    }
    return true;
}

bool Texture::writeJpg(const std::string& file, int quality) const {
    // JPEG has no alpha, so stb ignores the fourth channel and transparent pixels keep their
    // stored colour. Quality is held within 1 to 100.
    if (!stbi_write_jpg(file.c_str(), width_, height_, 4, rgba().data(), std::clamp(quality, 1, 100))) {
        log::error("Texture '{}': cannot write '{}'", name_, file);
        return false;
    }
    return true;
}

}  // namespace engine

#include "engine/render/Texture.h"

#include <epoxy/gl.h>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_FAILURE_USERMSG
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstring>
#include <fstream>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/render/GpuContext.h"

namespace engine {

namespace {
std::vector<uint8_t> magenta() { return {255, 0, 255, 255}; }
}  // namespace

std::shared_ptr<Texture> Texture::fromPixels(int width, int height, std::vector<uint8_t> rgba, std::string name) {
    std::shared_ptr<Texture> t(new Texture());
    t->name_ = std::move(name);
    t->setPixels(width, height, std::move(rgba));
    return t;
}

void Texture::setPixels(int width, int height, std::vector<uint8_t> rgba) {
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4) {
        log::error("Texture '{}': {} bytes do not make a {} x {} RGBA image; showing magenta instead", name_,
                   rgba.size(), width, height);
        width = height = 1;
        rgba = magenta();
    }
    width_ = width;
    height_ = height;
    pixels_ = std::move(rgba);
    format_ = TextureFormat::Rgba8;
    ++version_;
}

std::shared_ptr<Texture> Texture::fromAlpha(int width, int height, std::vector<uint8_t> alpha, std::string name) {
    if (alpha.empty() && width > 0 && height > 0) alpha.assign(size_t(width) * size_t(height), 0);
    if (width <= 0 || height <= 0 || alpha.size() != size_t(width) * size_t(height)) {
        log::error("Texture '{}': {} bytes do not make a {} x {} alpha mask; showing magenta instead", name,
                   alpha.size(), width, height);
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
    if (format_ == TextureFormat::Rgba8) return pixels_;
    std::vector<uint8_t> out(pixels_.size() * 4, 255);
    for (size_t i = 0; i < pixels_.size(); ++i) out[i * 4 + 3] = pixels_[i];
    return out;
}

std::shared_ptr<Texture> Texture::fromMemory(const uint8_t* data, size_t size, std::string name) {
    int w = 0, h = 0, n = 0;
    stbi_uc* px = data && size ? stbi_load_from_memory(data, int(size), &w, &h, &n, 4) : nullptr;
    if (!px) {
        log::error("Texture '{}': cannot decode the image ({})", name, data ? stbi_failure_reason() : "no data");
        return nullptr;
    }
    std::vector<uint8_t> rgba(px, px + size_t(w) * size_t(h) * 4);
    stbi_image_free(px);
    return fromPixels(w, h, std::move(rgba), std::move(name));
}

std::shared_ptr<Texture> Texture::fromFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        log::error("Texture: cannot open '{}'", file);
        return nullptr;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return fromMemory(bytes.data(), bytes.size(), file);
}

const std::shared_ptr<Texture>& Texture::white() {
    static const std::shared_ptr<Texture> w = fromPixels(1, 1, {255, 255, 255, 255}, "white");
    return w;
}

void Texture::registerLoader() {
    static bool done = false;
    if (done) return;
    done = true;
    Assets::registerLoader<Texture>([](const std::string& path) -> std::shared_ptr<Texture> {
        auto file = Assets::resolve(path, {".png", ".jpg", ".jpeg", ".tga", ".bmp"});
        if (!file) {
            log::error("Texture '{}': no such image under the content folder", path);
            return nullptr;
        }
        auto t = fromFile(file->string());
        if (t) t->name_ = path;
        return t;
    });
}

Texture::~Texture() {
    if (gpuHandle_ && gpu::contextAlive() && gpuGeneration_ == gpu::generation()) {
        GLuint id = gpuHandle_;
        glDeleteTextures(1, &id);
    }
}

Color Texture::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
    if (format_ == TextureFormat::Alpha8) return {1.f, 1.f, 1.f, pixels_[size_t(y) * size_t(width_) + size_t(x)] / 255.f};
    const uint8_t* p = &pixels_[(size_t(y) * size_t(width_) + size_t(x)) * 4];
    return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f};
}

std::vector<uint8_t> Texture::encodePng() const {
    std::vector<uint8_t> out;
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
    if (!stbi_write_jpg(file.c_str(), width_, height_, 4, rgba().data(), std::clamp(quality, 1, 100))) {
        log::error("Texture '{}': cannot write '{}'", name_, file);
        return false;
    }
    return true;
}

}  // namespace engine

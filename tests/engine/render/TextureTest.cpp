#include "engine/render/Texture.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "RenderTestSupport.h"
#include "engine/core/Assets.h"

#include <stb/stb_image_write.h>

using namespace engine;

TEST(Texture, PixelsRoundTripThroughPngTopRowFirst) {
    // 2 x 2: red, green on top; blue, half-transparent white below.
    std::vector<uint8_t> px = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
    auto t = Texture::fromPixels(2, 2, px, "quad");
    EXPECT_EQ(t->pixel(1, 0), Color(0, 1, 0, 1));
    EXPECT_EQ(t->pixel(0, 1), Color(0, 0, 1, 1));
    EXPECT_EQ(t->pixel(2, 0), Color(0, 0, 0, 0));  // outside
    const auto png = t->encodePng();
    auto back = Texture::fromMemory(png.data(), png.size(), "back");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width(), 2);
    EXPECT_EQ(back->pixels(), px);
}

TEST(Texture, AlphaMaskReadsAsWhiteWithThatAlpha) {
    auto t = Texture::fromAlpha(2, 1, {0, 204}, "mask");
    EXPECT_EQ(t->format(), TextureFormat::Alpha8);
    EXPECT_EQ(t->pixel(1, 0), Color(1, 1, 1, 0.8f));
    EXPECT_EQ(t->rgba(), (std::vector<uint8_t>{255, 255, 255, 0, 255, 255, 255, 204}));
    rendertest::LogCapture log;
    EXPECT_EQ(Texture::fromAlpha(2, 2, {1, 2, 3})->width(), 1);  // wrong size: magenta, logged
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST(Texture, WritesJpegAndReportsUnwritablePaths) {
    const auto file = std::filesystem::temp_directory_path() / ("throwline_tex_" + std::to_string(::getpid()) + ".jpg");
    auto t = Texture::fromPixels(8, 8, std::vector<uint8_t>(8 * 8 * 4, 180));
    ASSERT_TRUE(t->writeJpg(file.string()));
    auto back = Texture::fromFile(file.string());
    ASSERT_TRUE(back);
    EXPECT_NEAR(back->pixel(3, 3).r, 180 / 255.f, 0.03f);
    EXPECT_EQ(back->pixel(3, 3).a, 1.f);  // JPEG has no alpha
    std::filesystem::remove(file);
    rendertest::LogCapture log;
    EXPECT_FALSE(t->writePng("/nonexistent-dir/a.png"));
    EXPECT_FALSE(t->writeJpg("/nonexistent-dir/a.jpg"));
    EXPECT_EQ(log.lines.size(), 2u);
}

TEST(Texture, BadInputLogsAndFallsBack) {
    rendertest::LogCapture log;
    auto t = Texture::fromPixels(4, 4, std::vector<uint8_t>(10), "short");
    EXPECT_EQ(t->width(), 1);
    EXPECT_EQ(t->pixel(0, 0), Color(1, 0, 1, 1));  // magenta shows the fault on screen
    const uint8_t junk[] = {1, 2, 3, 4, 5};
    EXPECT_FALSE(Texture::fromMemory(junk, sizeof junk, "junk"));
    EXPECT_FALSE(Texture::fromFile("/nonexistent.png"));
    EXPECT_TRUE(log.contains("short"));
    EXPECT_TRUE(log.contains("junk"));
    EXPECT_TRUE(log.contains("/nonexistent.png"));
}

TEST(Texture, LoadsThroughAssetsByPathWithoutEnding) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("throwline_tex_" + std::to_string(::getpid()));
    fs::create_directories(root / "Textures");
    auto src = Texture::fromPixels(3, 1, std::vector<uint8_t>(12, 200));
    ASSERT_TRUE(src->writePng((root / "Textures/Knife.png").string()));
    std::ofstream(root / "Textures/Broken.png") << "not a png";
    Assets::setContentRoot(root);
    Texture::registerLoader();
    Texture::registerLoader();  // twice is harmless

    rendertest::LogCapture log;
    auto t = Assets::load<Texture>("Textures/Knife");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->width(), 3);
    EXPECT_EQ(t->name(), "Textures/Knife");
    EXPECT_EQ(Assets::load<Texture>("Textures/Knife"), t);
    EXPECT_FALSE(Assets::load<Texture>("Textures/Missing"));
    EXPECT_FALSE(Assets::load<Texture>("Textures/Broken"));
    EXPECT_TRUE(log.contains("Textures/Missing"));

    // Once the GPU holds it, a content texture may let its CPU copy go; asking for pixels
    // reads the file again. Made-from-pixels textures and edited ones keep theirs.
    EXPECT_TRUE(t->dropCpuCopy());
    EXPECT_EQ(t->width(), 3);
    EXPECT_EQ(t->pixel(2, 0), Color(200 / 255.f, 200 / 255.f, 200 / 255.f, 200 / 255.f));
    EXPECT_EQ(t->pixels().size(), 12u);
    EXPECT_FALSE(src->dropCpuCopy());
    t->editPixels()[0] = 7;
    EXPECT_FALSE(t->dropCpuCopy());
    EXPECT_EQ(t->pixels()[0], 7);
    // The file gone by the time it is asked for again: a clear line and transparent pixels.
    auto other = Texture::fromPixels(2, 2, std::vector<uint8_t>(16, 50));
    ASSERT_TRUE(other->writePng((root / "Textures/Gone.png").string()));
    auto gone = Assets::load<Texture>("Textures/Gone");
    ASSERT_TRUE(gone && gone->dropCpuCopy());
    fs::remove(root / "Textures/Gone.png");
    EXPECT_EQ(gone->pixel(1, 1), Color(0, 0, 0, 0));
    EXPECT_TRUE(log.contains("could not be read again"));
    // Headless runs keep no content pixels at all: a loaded texture has already let them go.
    Texture::setKeepContentPixels(false);
    ASSERT_TRUE(other->writePng((root / "Textures/Headless.png").string()));
    auto headless = Assets::load<Texture>("Textures/Headless");
    Texture::setKeepContentPixels(true);
    ASSERT_TRUE(headless);
    EXPECT_EQ(headless->width(), 2);
    EXPECT_FALSE(headless->dropCpuCopy());  // nothing left to drop
    EXPECT_EQ(headless->pixel(1, 1), Color(50 / 255.f, 50 / 255.f, 50 / 255.f, 50 / 255.f));
    Assets::setContentRoot("content");
    fs::remove_all(root);
}

namespace {
std::vector<uint8_t> encodedPng(int w, int h) {
    return Texture::fromPixels(w, h, std::vector<uint8_t>(size_t(w) * size_t(h) * 4, 90))->encodePng();
}
// A PNG whose header claims w x h (the IHDR fields at bytes 16..23), with the pixels of 2 x 2.
std::vector<uint8_t> pngClaiming(uint32_t w, uint32_t h) {
    auto png = encodedPng(2, 2);
    for (int i = 0; i < 4; ++i) {
        png[16 + i] = uint8_t(w >> (24 - 8 * i));
        png[20 + i] = uint8_t(h >> (24 - 8 * i));
    }
    return png;
}
}  // namespace

TEST(Texture, DecodesOnlyPngJpegAndBmpBySignature) {
    auto src = Texture::fromPixels(4, 3, std::vector<uint8_t>(4 * 3 * 4, 200));
    const auto file = std::filesystem::temp_directory_path() / ("throwline_fmt_" + std::to_string(::getpid()));
    ASSERT_TRUE(src->writeJpg(file.string() + ".jpg"));
    std::ifstream jin(file.string() + ".jpg", std::ios::binary);
    std::vector<uint8_t> jpg((std::istreambuf_iterator<char>(jin)), {});
    std::filesystem::remove(file.string() + ".jpg");
    std::vector<uint8_t> bmp;
    stbi_write_bmp_to_func(
        [](void* c, void* d, int n) {
            auto* v = static_cast<std::vector<uint8_t>*>(c);
            v->insert(v->end(), static_cast<uint8_t*>(d), static_cast<uint8_t*>(d) + n);
        },
        &bmp, 4, 3, 4, src->pixels().data());
    for (const auto& bytes : {encodedPng(4, 3), jpg, bmp}) {
        std::string why;
        auto t = Texture::decode(bytes.data(), bytes.size(), "ok", &why);
        ASSERT_TRUE(t) << why;
        EXPECT_EQ(t->width(), 4);
        EXPECT_EQ(t->height(), 3);
    }
}

TEST(Texture, RefusesUntrustedBytesWithAReasonAndNoThrow) {
    auto truncated = encodedPng(64, 64);
    truncated.resize(truncated.size() / 2);
    // A 22-byte TGA header claiming 65535 x 65535: once decoded at length, now refused unread.
    std::vector<uint8_t> tga = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 32, 8, 0, 0, 0, 0};
    const std::string text = "hello, this is not an image at all\n";
    std::vector<uint8_t> bmpHuge = {'B', 'M'};
    bmpHuge.resize(54, 0);
    bmpHuge[14] = 40;  // BITMAPINFOHEADER
    bmpHuge[18] = 0x20;
    bmpHuge[19] = 0x4e;  // width 20000
    bmpHuge[22] = 0x20;
    bmpHuge[23] = 0x4e;  // height 20000
    bmpHuge[26] = 1;
    bmpHuge[28] = 24;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"empty", {}, "empty"},
        {"text renamed .png", std::vector<uint8_t>(text.begin(), text.end()), "not a PNG, JPEG or BMP"},
        {"tga", tga, "not a PNG, JPEG or BMP"},
        {"truncated png", truncated, "damaged"},
        {"20000 x 20000 png header", pngClaiming(20000, 20000), "too large"},
        {"8193 x 1 png header", pngClaiming(8193, 1), "too large"},
        {"20000 x 20000 bmp header", bmpHuge, "too large"},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_NO_THROW({
            EXPECT_FALSE(Texture::decode(c.bytes.empty() ? nullptr : c.bytes.data(), c.bytes.size(), c.what, &why));
        }) << c.what;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
    }
    // A non-null pointer with no bytes (an empty file's buffer) is no image either.
    const uint8_t one = 0;
    rendertest::LogCapture log;
    EXPECT_FALSE(Texture::fromMemory(&one, 0, "zero"));
    EXPECT_TRUE(log.contains("empty"));
}

// Files the fuzzers found (kept in their seed corpora): an empty first IDAT chunk, on which the
// old decoder copied from a null pointer, and a JPEG whose Huffman counts ran past its tables.
TEST(Texture, FuzzFindsDecodeOrAreRefusedSafely) {
    for (const char* file : {"fuzz/corpus/image_decoder/found-empty-first-idat.png",
                             "fuzz/corpus/face_photo/found-jpeg-huffman-overrun.jpg"}) {
        std::ifstream in(std::string(THROWLINE_SOURCE_DIR) + "/" + file, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(bytes.empty()) << file;
        std::string why;
        auto t = Texture::decode(bytes.data(), bytes.size(), file, &why);
        if (t) {
            EXPECT_GT(t->width(), 0) << file;
        } else {
            EXPECT_FALSE(why.empty()) << file;
        }
    }
}

TEST(Texture, ResamplesABlockClampedToTheImage) {
    // left half red, right half blue
    std::vector<uint8_t> px(8 * 4 * 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) {
            uint8_t* p = &px[(size_t(y) * 8 + size_t(x)) * 4];
            p[0] = x < 4 ? 255 : 0;
            p[2] = x < 4 ? 0 : 255;
            p[3] = 255;
        }
    auto src = Texture::fromPixels(8, 4, px);
    auto right = Texture::resampled(*src, 4, 0, 4, 4, 16, 16);
    ASSERT_TRUE(right);
    EXPECT_EQ(right->width(), 16);
    EXPECT_EQ(right->pixel(8, 8), Color(0, 0, 1, 1));
    auto clamped = Texture::resampled(*src, -10, -10, 14, 14, 2, 2);  // only the red 4 x 4 is inside
    ASSERT_TRUE(clamped);
    EXPECT_EQ(clamped->pixel(0, 0), Color(1, 0, 0, 1));
    EXPECT_FALSE(Texture::resampled(*src, 20, 0, 4, 4, 2, 2));
}

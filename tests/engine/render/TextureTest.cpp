#include "engine/render/Texture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "RenderTestSupport.h"
#include "engine/core/Assets.h"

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
    Assets::setContentRoot("content");
    fs::remove_all(root);
}

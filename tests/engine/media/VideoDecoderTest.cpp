/*
 * Decodes a clip from the content directory and checks frame count, timing and rewind, then feeds
 * the decoder inputs that are not whole videos. Frames come one at a time through nextFrame(),
 * which fills the caller's buffer and time and returns false at the end. The last test goes below
 * the decoder to the plugin and the entry function it exports.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Plugin.h"
#include "engine/media/VideoBackend.h"
#include "engine/media/VideoDecoder.h"

namespace {

const std::string kClip = std::string(THROWLINE_CONTENT_DIR) + "/CrossPromotion/Promo0.mp4";

TEST(VideoDecoder, DecodesTheShippedClipFrameByFrameAndRewinds) {
    engine::VideoDecoder d;
    ASSERT_TRUE(d.open(kClip)) << d.error();
    EXPECT_EQ(d.width(), 640);
    EXPECT_EQ(d.height(), 360);
    std::vector<uint8_t> first, frame;
    double t0 = -1, t = 0, last = 0;
    int frames = 0;
    while (d.nextFrame(frame, t)) {
        if (frames == 0) {
            first = frame;
            t0 = t;
        }
        EXPECT_GE(t, last);
        last = t;
        ++frames;
    }
    EXPECT_EQ(frames, 60);  // 4 s at 15 frames a second
    // Sixty frames have 59 gaps between them: 59 / 15 = 3.93 s from first to last.
    EXPECT_NEAR(last - t0, 59.0 / 15.0, 0.01);
    EXPECT_NE(frame, first);
    ASSERT_TRUE(d.rewind());
    ASSERT_TRUE(d.nextFrame(frame, t));
    EXPECT_EQ(frame, first);
}

TEST(VideoDecoder, FilesThatAreNotVideosGiveAnErrorThatNamesThem) {
    const auto dir = std::filesystem::temp_directory_path();
    const auto text = dir / "throwline-not-a-video.mp4";
    std::ofstream(text) << "this is not a video";
    const auto cut = dir / "throwline-cut-video.mp4";
    {
        std::ifstream in(kClip, std::ios::binary);
        std::string head(4096, '\0');
        in.read(head.data(), static_cast<std::streamsize>(head.size()));
        // A temporary stream, closed at the end of this statement, so the 4096 bytes are written
        // out before the decoder opens the file.
        std::ofstream(cut, std::ios::binary) << head;
    }
    for (const auto& file : {text, dir / "throwline-missing.mp4", cut}) {
        SCOPED_TRACE(file.string());
        engine::VideoDecoder d;
        std::vector<uint8_t> frame;
        double t = 0;
        if (d.open(file.string())) {
            // A truncated file may open; it then ends early instead of failing hard.
            int frames = 0;
            while (d.nextFrame(frame, t) && frames < 100) ++frames;
            // The loop above gives up at 100, so a decoder that finds no end fails here instead of
            // hanging.
            EXPECT_LT(frames, 60);
        } else {
            EXPECT_NE(d.error().find(file.filename().string()), std::string::npos) << d.error();
            EXPECT_FALSE(d.nextFrame(frame, t));
        }
    }
    std::filesystem::remove(text);
    std::filesystem::remove(cut);
}

TEST(VideoDecoder, TheVideoPluginIsFoundFromTheBuildTreeAndHasItsEntry) {
    const engine::Plugin* video = engine::Plugin::load(engine::kVideoPlugin);
    ASSERT_NE(video, nullptr) << engine::Plugin::problem(engine::kVideoPlugin);
    // A second load returns the same object.
    EXPECT_EQ(engine::Plugin::load(engine::kVideoPlugin), video);
    EXPECT_NE(video->entry<engine::VideoOpenFunction>(engine::kVideoOpenEntry), nullptr);
    EXPECT_EQ(video->symbol("throwline_video_open_v0"), nullptr);
    std::string error;
    // A failed open reports through a null result and an error text that names the file.
    EXPECT_EQ(video->entry<engine::VideoOpenFunction>(engine::kVideoOpenEntry)("/nonexistent/clip.mp4", error),
              nullptr);
    EXPECT_NE(error.find("clip.mp4"), std::string::npos) << error;
}

}  // namespace

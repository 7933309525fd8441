// Renders the media of the local cross-promotion catalogue from the game's own showcase scenes:
// content/CrossPromotion/Promo0.mp4 and Promo1.mp4 (short clips of the enemy lineup with a
// moving camera, MPEG-4 video through FFmpeg's libavcodec), Icon.png, Banner.png, and
// Catalogue.json naming them. Needs GL: run it with SDL_VIDEODRIVER=offscreen (set here when
// unset). It is not one of the content generators CI compares, because its frames come from
// the GPU driver.
//
//     build/dev/tools/tool_render_promo content
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include "engine/content/EngineModules.h"
#include "engine/content/PhysicsSetup.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Assets.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/platform/Input.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "game/GameModule.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

// Each clip gets its own world and window, is stepped at the video's frame rate, and has every
// picture read back and passed to an Encoder, which converts it and writes the resulting packets
// to the file. An Encoder is used in one order: open, add for each picture, then finish, once. A
// picture from the middle of the first clip outlives the loop and is cut into the icon and the
// banner, so both clips must succeed before those are written.
constexpr int kWidth = 640, kHeight = 360, kFps = 15, kSeconds = 4;

// One MPEG-4 file written frame by frame from RGBA pictures (top row first).
class Encoder {
public:
    // The codec is opened before its parameters are copied to the stream, and the header is
    // written after that, since each step reads what the one before filled in. Only after a true
    // result may add and finish be called.
    bool open(const std::string& file) {
        if (avformat_alloc_output_context2(&format_, nullptr, nullptr, file.c_str()) < 0) return false;
        const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
        if (!codec) return false;
        stream_ = avformat_new_stream(format_, nullptr);
        codec_ = avcodec_alloc_context3(codec);
        codec_->width = kWidth;
        codec_->height = kHeight;
        codec_->time_base = {1, kFps};
        codec_->framerate = {kFps, 1};
        codec_->pix_fmt = AV_PIX_FMT_YUV420P;
        codec_->bit_rate = 900000;
        // One group of pictures is 15 frames, so a key frame comes at least once a second.
        codec_->gop_size = kFps;
        // MP4 keeps the codec's setup data in the file header instead of in the packets; the flag
        // has to be set before avcodec_open2 to take effect.
        if (format_->oformat->flags & AVFMT_GLOBALHEADER) codec_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (avcodec_open2(codec_, codec, nullptr) < 0) return false;
        avcodec_parameters_from_context(stream_->codecpar, codec_);
        // Only a wish: writing the header may replace it with a finer time base, which is why send
        // rescales.
        stream_->time_base = codec_->time_base;
        if (avio_open(&format_->pb, file.c_str(), AVIO_FLAG_WRITE) < 0) return false;
        if (avformat_write_header(format_, nullptr) < 0) return false;
        frame_ = av_frame_alloc();
        frame_->format = codec_->pix_fmt;
        frame_->width = kWidth;
        frame_->height = kHeight;
        av_frame_get_buffer(frame_, 0);
        packet_ = av_packet_alloc();
        sws_ = sws_getContext(kWidth, kHeight, AV_PIX_FMT_RGBA, kWidth, kHeight, AV_PIX_FMT_YUV420P, SWS_BICUBIC,
                              nullptr, nullptr, nullptr);
        return sws_ != nullptr;
    }

    // Expects exactly 640 x 360 x 4 = 921600 bytes; the size is not checked here, so the caller
    // has to do it.
    void add(const std::vector<uint8_t>& rgba) {
        // The encoder may still hold a reference to the last picture's buffer; this gives the
        // frame its own copy before it is overwritten.
        av_frame_make_writable(frame_);
        const uint8_t* src[1] = {rgba.data()};
        const int stride[1] = {kWidth * 4};
        sws_scale(sws_, src, stride, 0, kHeight, frame_->data, frame_->linesize);
        // Counted in units of 1/15 s, so picture 30 is shown at 2 s.
        frame_->pts = next_++;
        send(frame_);
    }

    // The null frame drains the pictures the encoder still holds; the trailer needs those packets
    // written and the file still open, so closing and freeing come last.
    void finish() {
        send(nullptr);
        av_write_trailer(format_);
        avio_closep(&format_->pb);
        sws_freeContext(sws_);
        av_packet_free(&packet_);
        av_frame_free(&frame_);
        avcodec_free_context(&codec_);
        avformat_free_context(format_);
    }

private:
    // One frame in can give no packet or several, hence the loop until the encoder has nothing
    // more to hand out.
    void send(AVFrame* f) {
        avcodec_send_frame(codec_, f);
        while (avcodec_receive_packet(codec_, packet_) == 0) {
            // With a stream time base of 1/15360, for example, a timestamp of 1 becomes 1024; left
            // unscaled, the clip would play far too fast.
            av_packet_rescale_ts(packet_, codec_->time_base, stream_->time_base);
            packet_->stream_index = stream_->index;
            av_interleaved_write_frame(format_, packet_);
        }
    }
    AVFormatContext* format_ = nullptr;
    AVStream* stream_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
    SwsContext* sws_ = nullptr;
    int64_t next_ = 0;
};

// The first root holding a camera, on itself or below it, wins. The pointer is borrowed from the
// world, and is null when the scene has no camera.
Node* findCamera(World& world) {
    for (const auto& root : world.roots()) {
        if (root->getComponent<Camera>()) return root.get();
        auto cams = root->getComponentsInChildren<Camera>();
        if (!cams.empty()) return &cams.front()->node();
    }
    return nullptr;
}

// A square or strip cut from the middle of a frame.
std::shared_ptr<Texture> crop(const Texture& from, int w, int h, int x0, int y0) {
    // The rectangle must lie wholly inside the source, as nothing is clamped.
    std::vector<uint8_t> out(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c)
                out[(static_cast<size_t>(y) * w + x) * 4 + c] =
                    from.pixels()[(static_cast<size_t>(y + y0) * from.width() + (x + x0)) * 4 + c];
    return Texture::fromPixels(w, h, std::move(out));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <content-dir>\n", argv[0]);
        return 2;
    }
    // The final 0 keeps a value the caller has already set. It must run before the window opens,
    // when SDL picks its driver.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const fs::path content = argv[1];
    const fs::path out = content / "CrossPromotion";
    fs::create_directories(out);
    Assets::setContentRoot(content);
    registerEngineComponents();
    registerGameComponents();

    // Two clips of the lineup: a pan across it, then a slow push in.
    struct Shot {
        const char* file;
        vec3 move;  // camera travel over the clip, in world units
    };
    // Travel is centred on the scene's own camera position: the first clip runs from x - 30 to x +
    // 30.
    const Shot shots[] = {{"Promo0.mp4", {60.f, 0.f, 0.f}}, {"Promo1.mp4", {0.f, -10.f, 50.f}}};
    std::shared_ptr<Texture> still;
    for (int s = 0; s < 2; ++s) {
        // A new world for each clip, so the second starts from the scene as loaded, not from where
        // the first left it.
        World world;
        applyPhysicsSettings("Physics");
        Window window;
        WindowOptions wo;
        wo.width = kWidth;
        wo.height = kHeight;
        if (!window.open(wo)) {
            std::fprintf(stderr, "render_promo: no GL window\n");
            return 1;
        }
        world.service<Input>().setScreenSize(kWidth, kHeight);
        auto& renderer = world.service<Renderer>();
        world.service<RenderSettings>().renderScale = 1.f;  // a video is watched large: every pixel drawn
        if (!world.service<SceneLoader>().loadScene("Showcase_Enemies")) return 1;
        for (int i = 0; i < 10; ++i) world.step(1.0 / kFps);  // the idles under way
        Node* cam = findCamera(world);
        const vec3 start = cam ? cam->localPosition() : vec3(0.f);
        Encoder encoder;
        const std::string file = (out / shots[s].file).string();
        if (!encoder.open(file)) {
            std::fprintf(stderr, "render_promo: cannot write %s\n", file.c_str());
            return 1;
        }
        const int frames = kFps * kSeconds;
        for (int f = 0; f < frames; ++f) {
            // Dividing by 59 rather than 60 makes the last picture land exactly on 1, the end of
            // the travel.
            const float t = static_cast<float>(f) / static_cast<float>(frames - 1);
            // Set from the start position each time, so rounding errors don't add up; without a
            // camera the clip is still recorded, just not moved.
            if (cam) cam->setLocalPosition(start + shots[s].move * (t - 0.5f));
            world.step(1.0 / kFps);
            auto picture = renderer.readPixels();
            // The encoder reads a fixed number of bytes, so a picture of another size must not
            // reach it.
            if (!picture || picture->width() != kWidth || picture->height() != kHeight) {
                std::fprintf(stderr, "render_promo: no frame from the renderer\n");
                return 1;
            }
            encoder.add(picture->pixels());
            // Picture 30 of 60, where the camera is about half a unit past its starting place.
            if (s == 0 && f == frames / 2) still = picture;
            window.swap();
        }
        encoder.finish();
        std::printf("render_promo: wrote %s\n", file.c_str());
    }
    // The square starts at x 192, y 52.
    crop(*still, 256, 256, (kWidth - 256) / 2, (kHeight - 256) / 2)->writePng((out / "Icon.png").string());
    // Full width, rows 130 to 229. The still is set by now, because any failure in the first clip
    // has already returned.
    crop(*still, 640, 100, 0, (kHeight - 100) / 2)->writePng((out / "Banner.png").string());
    std::ofstream catalogue(out / "Catalogue.json");
    // Paths are relative to the content folder, not to the catalogue's own; MoreGames.html is only
    // named here, not written.
    catalogue << "{\n"
                 "  \"icon\": \"CrossPromotion/Icon.png\",\n"
                 "  \"banner\": \"CrossPromotion/Banner.png\",\n"
                 "  \"videos\": [\"CrossPromotion/Promo0.mp4\", \"CrossPromotion/Promo1.mp4\"],\n"
                 "  \"apps\": [\"CrossPromotion/MoreGames.html\", \"CrossPromotion/MoreGames.html\"]\n"
                 "}\n";
    std::printf("render_promo: wrote the icon, the banner and the catalogue\n");
    return 0;
}

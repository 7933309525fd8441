// The video plugin: VideoStream through FFmpeg (libavformat to demux, libavcodec to decode,
// libswscale to convert to RGBA). Built as libthrowline-video.so and loaded by VideoDecoder
// the first time a video plays.
#include <memory>
#include <type_traits>

#include "engine/media/VideoBackend.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace {

std::string averror(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// One open file with its demuxer, decoder and scaler. open must succeed before the other calls,
// which use format and codec unchecked. nextFrame reuses the one packet and frame for every
// picture.
class FfmpegStream : public engine::VideoStream {
public:
    // Also runs on a half-opened stream: each of these FFmpeg calls accepts a null pointer, so
    // members that open never reached are skipped.
    ~FfmpegStream() override {
        sws_freeContext(sws);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }

    bool open(const std::string& file, std::string& error);
    int width() const override { return codec->width; }
    int height() const override { return codec->height; }
    double duration() const override {
        // FFmpeg counts this in AV_TIME_BASE units, a million to the second: 12500000 gives 12.5.
        // An unknown duration is negative and becomes 0.
        return format->duration <= 0 ? 0 : static_cast<double>(format->duration) / AV_TIME_BASE;
    }
    bool nextFrame(std::vector<uint8_t>& rgba, double& seconds, std::string& error) override;
    bool rewind() override;

private:
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwsContext* sws = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int stream = -1;
    // Set once no more packets can be read and the decoder was told so; cleared by rewind.
    bool drained = false;
};

bool FfmpegStream::open(const std::string& file, std::string& error) {
    if (int rc = avformat_open_input(&format, file.c_str(), nullptr, nullptr); rc < 0) {
        error = file + ": " + averror(rc);
        return false;
    }
    if (int rc = avformat_find_stream_info(format, nullptr); rc < 0) {
        error = file + ": " + averror(rc);
        return false;
    }
    const AVCodec* decoder = nullptr;
    // The two -1 arguments leave the choice of stream to FFmpeg, which also hands back the
    // matching decoder.
    stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (stream < 0 || !decoder) {
        error = file + ": no video stream that can be decoded";
        return false;
    }
    codec = avcodec_alloc_context3(decoder);
    if (!codec || avcodec_parameters_to_context(codec, format->streams[stream]->codecpar) < 0 ||
        avcodec_open2(codec, decoder, nullptr) < 0) {
        error = file + ": the decoder would not open";
        return false;
    }
    // At this limit one RGBA picture takes 4096 * 4096 * 4 bytes, 64 MiB.
    if (codec->width <= 0 || codec->height <= 0 || codec->width > 4096 || codec->height > 4096) {
        error = file + ": unusable picture size";
        return false;
    }
    packet = av_packet_alloc();
    frame = av_frame_alloc();
    if (!packet || !frame) {
        error = "out of memory";
        return false;
    }
    return true;
}

// Asks the decoder for a picture first and feeds it a packet only when it wants more, because a
// packet may yield no picture or several. Once reading ends, it drains what the decoder still
// holds before returning false. A plain end leaves error untouched.
bool FfmpegStream::nextFrame(std::vector<uint8_t>& rgba, double& seconds, std::string& error) {
    for (;;) {
        const int got = avcodec_receive_frame(codec, frame);
        if (got == 0) break;
        if (got == AVERROR_EOF) return false;
        if (got != AVERROR(EAGAIN)) {
            error = "decoding: " + averror(got);
            return false;
        }
        if (drained) return false;
        const int read = av_read_frame(format, packet);
        if (read < 0) {
            drained = true;
            avcodec_send_packet(codec, nullptr);  // flush the frames still inside
            continue;
        }
        // The decoder has just asked for input, so it can take this packet; packets of other
        // streams, such as sound, are dropped. The unref releases the data before the packet is
        // reused.
        if (packet->stream_index == stream) avcodec_send_packet(codec, packet);
        av_packet_unref(packet);
    }
    const int w = codec->width, h = codec->height;
    // Rebuilds the scaler only when a size or the pixel format differs from the last call.
    sws = sws_getCachedContext(sws, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), w, h,
                               AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!sws) {
        error = "no conversion to RGBA";
        av_frame_unref(frame);
        return false;
    }
    rgba.resize(static_cast<size_t>(w) * h * 4);
    uint8_t* planes[4] = {rgba.data(), nullptr, nullptr, nullptr};
    int strides[4] = {w * 4, 0, 0, 0};
    sws_scale(sws, frame->data, frame->linesize, 0, frame->height, planes, strides);
    const AVRational base = format->streams[stream]->time_base;
    const int64_t pts = frame->best_effort_timestamp;
    // Timestamps count in the stream's time base: 45 at 1/30 gives 1.5 seconds.
    seconds = pts == AV_NOPTS_VALUE ? 0.0 : static_cast<double>(pts) * av_q2d(base);
    av_frame_unref(frame);
    return true;
}

bool FfmpegStream::rewind() {
    if (av_seek_frame(format, stream, 0, AVSEEK_FLAG_BACKWARD) < 0) return false;
    // Drops pictures decoded before the seek and ends draining; without it a decoder that reached
    // its end would keep reporting the end.
    avcodec_flush_buffers(codec);
    drained = false;
    return true;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) engine::VideoStream* throwline_video_open_v1(const std::string& file,
                                                                                               std::string& error) {
    // FFmpeg's own console lines would repeat what the error says.
    static const bool quiet = (av_log_set_level(AV_LOG_QUIET), true);
    (void)quiet;
    auto stream = std::make_unique<FfmpegStream>();
    // On failure the unique_ptr frees the half-opened stream; on success the caller takes
    // ownership.
    if (!stream->open(file, error)) return nullptr;
    return stream.release();
}

// The entry point must match the contract's type exactly.
static_assert(std::is_same_v<decltype(throwline_video_open_v1), engine::VideoOpenFunction>);

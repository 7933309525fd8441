#include "engine/media/VideoDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <cstring>

namespace engine {

namespace {

std::string averror(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

}  // namespace

struct VideoDecoder::Impl {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwsContext* sws = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int stream = -1;
    bool drained = false;

    ~Impl() {
        sws_freeContext(sws);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }
};

VideoDecoder::VideoDecoder() = default;
VideoDecoder::~VideoDecoder() = default;

bool VideoDecoder::isOpen() const { return impl_ != nullptr; }
void VideoDecoder::close() { impl_.reset(); }
int VideoDecoder::width() const { return impl_ ? impl_->codec->width : 0; }
int VideoDecoder::height() const { return impl_ ? impl_->codec->height : 0; }

double VideoDecoder::duration() const {
    if (!impl_ || impl_->format->duration <= 0) return 0;
    return static_cast<double>(impl_->format->duration) / AV_TIME_BASE;
}

bool VideoDecoder::open(const std::string& file) {
    // FFmpeg's own console lines would repeat what error() says.
    static const bool quiet = (av_log_set_level(AV_LOG_QUIET), true);
    (void)quiet;
    close();
    error_.clear();
    auto impl = std::make_unique<Impl>();
    if (int rc = avformat_open_input(&impl->format, file.c_str(), nullptr, nullptr); rc < 0) {
        error_ = file + ": " + averror(rc);
        return false;
    }
    if (int rc = avformat_find_stream_info(impl->format, nullptr); rc < 0) {
        error_ = file + ": " + averror(rc);
        return false;
    }
    const AVCodec* decoder = nullptr;
    impl->stream = av_find_best_stream(impl->format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (impl->stream < 0 || !decoder) {
        error_ = file + ": no video stream that can be decoded";
        return false;
    }
    impl->codec = avcodec_alloc_context3(decoder);
    if (!impl->codec || avcodec_parameters_to_context(impl->codec, impl->format->streams[impl->stream]->codecpar) < 0 ||
        avcodec_open2(impl->codec, decoder, nullptr) < 0) {
        error_ = file + ": the decoder would not open";
        return false;
    }
    if (impl->codec->width <= 0 || impl->codec->height <= 0 || impl->codec->width > 4096 ||
        impl->codec->height > 4096) {
        error_ = file + ": unusable picture size";
        return false;
    }
    impl->packet = av_packet_alloc();
    impl->frame = av_frame_alloc();
    if (!impl->packet || !impl->frame) {
        error_ = "out of memory";
        return false;
    }
    impl_ = std::move(impl);
    return true;
}

bool VideoDecoder::nextFrame(std::vector<uint8_t>& rgba, double& seconds) {
    if (!impl_) return false;
    Impl& d = *impl_;
    for (;;) {
        const int got = avcodec_receive_frame(d.codec, d.frame);
        if (got == 0) break;
        if (got == AVERROR_EOF) return false;
        if (got != AVERROR(EAGAIN)) {
            error_ = "decoding: " + averror(got);
            return false;
        }
        if (d.drained) return false;
        const int read = av_read_frame(d.format, d.packet);
        if (read < 0) {
            d.drained = true;
            avcodec_send_packet(d.codec, nullptr);  // flush the frames still inside
            continue;
        }
        if (d.packet->stream_index == d.stream) avcodec_send_packet(d.codec, d.packet);
        av_packet_unref(d.packet);
    }
    const int w = d.codec->width, h = d.codec->height;
    d.sws = sws_getCachedContext(d.sws, d.frame->width, d.frame->height, static_cast<AVPixelFormat>(d.frame->format), w,
                                 h, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!d.sws) {
        error_ = "no conversion to RGBA";
        av_frame_unref(d.frame);
        return false;
    }
    rgba.resize(static_cast<size_t>(w) * h * 4);
    uint8_t* planes[4] = {rgba.data(), nullptr, nullptr, nullptr};
    int strides[4] = {w * 4, 0, 0, 0};
    sws_scale(d.sws, d.frame->data, d.frame->linesize, 0, d.frame->height, planes, strides);
    const AVRational base = d.format->streams[d.stream]->time_base;
    const int64_t pts = d.frame->best_effort_timestamp;
    seconds = pts == AV_NOPTS_VALUE ? 0.0 : static_cast<double>(pts) * av_q2d(base);
    av_frame_unref(d.frame);
    return true;
}

bool VideoDecoder::rewind() {
    if (!impl_) return false;
    Impl& d = *impl_;
    if (av_seek_frame(d.format, d.stream, 0, AVSEEK_FLAG_BACKWARD) < 0) return false;
    avcodec_flush_buffers(d.codec);
    d.drained = false;
    return true;
}

}  // namespace engine

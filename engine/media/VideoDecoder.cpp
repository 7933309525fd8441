/*
 * Forwards playback calls to a VideoStream made by the video plugin: open loads the plugin, looks
 * up its entry point and keeps the stream it returns. impl_ exists exactly while a stream is open,
 * so before open, after close or after a failed open the sizes and duration are 0, and nextFrame
 * and rewind return false.
 */
#include "engine/media/VideoDecoder.h"

#include "engine/core/Plugin.h"
#include "engine/media/VideoBackend.h"

namespace engine {

struct VideoDecoder::Impl {
    std::unique_ptr<VideoStream> stream;
};

namespace {

// The plugin's entry, looked up once; null when video cannot play here (logged by Plugin).
VideoOpenFunction* openFunction(std::string& why) {
    const Plugin* plugin = Plugin::load(kVideoPlugin);
    if (!plugin) {
        why = Plugin::problem(kVideoPlugin);
        return nullptr;
    }
    auto* open = plugin->entry<VideoOpenFunction>(kVideoOpenEntry);
    if (!open) why = plugin->path().string() + " has no " + kVideoOpenEntry + " (a plugin from another build?)";
    return open;
}

}  // namespace

// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
VideoDecoder::VideoDecoder() = default;
VideoDecoder::~VideoDecoder() = default;

bool VideoDecoder::isOpen() const { return impl_ != nullptr; }
void VideoDecoder::close() { impl_.reset(); }
int VideoDecoder::width() const { return impl_ ? impl_->stream->width() : 0; }
int VideoDecoder::height() const { return impl_ ? impl_->stream->height() : 0; }
double VideoDecoder::duration() const { return impl_ ? impl_->stream->duration() : 0; }

bool VideoDecoder::open(const std::string& file) {
    close();
    error_.clear();
    std::string why;
    VideoOpenFunction* openStream = openFunction(why);
    if (!openStream) {
        error_ = file + ": video cannot play here: " + why;
        return false;
    }
    // The plugin returns a raw pointer that this side owns, and writes its reason straight into
    // error_. impl_ is made only after success, so a failure leaves the decoder closed.
    std::unique_ptr<VideoStream> stream(openStream(file, error_));
    if (!stream) return false;
    impl_ = std::make_unique<Impl>();
    impl_->stream = std::move(stream);
    return true;
}

bool VideoDecoder::nextFrame(std::vector<uint8_t>& rgba, double& seconds) {
    return impl_ && impl_->stream->nextFrame(rgba, seconds, error_);
}

bool VideoDecoder::rewind() { return impl_ && impl_->stream->rewind(); }

}  // namespace engine

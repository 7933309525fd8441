/*
 * Decodes one picture ahead and shows it when its time comes. Play opens the file and shows the
 * first picture at once; update then advances clock_ and alternates show and decodeNext, which
 * pass pictures through the single slot pending_, marked full by havePending_.
 */
#include "engine/media/VideoPlayer.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/media/VideoDecoder.h"
#include "engine/render/Texture.h"
#include "engine/ui/RawImage.h"

namespace engine {

VideoPlayer::VideoPlayer() = default;
VideoPlayer::~VideoPlayer() = default;

void VideoPlayer::fields(Fields& f) {
    f("url", url);
    f("loop", loop);
}

bool VideoPlayer::Play() {
    Stop();
    if (!decoder_) decoder_ = std::make_unique<VideoDecoder>();
    if (!decoder_->open(url)) {
        error_ = decoder_->error();
        log::warn("VideoPlayer: {}", error_);
        return false;
    }
    error_.clear();
    clock_ = 0;
    startPts_ = -1;
    havePending_ = false;
    playing_ = decodeNext();
    if (playing_) show();
    return playing_;
}

void VideoPlayer::Stop() {
    playing_ = false;
    havePending_ = false;
    if (decoder_) decoder_->close();
}

void VideoPlayer::onDisable() { Stop(); }

// Fills the slot with the next picture. With loop set, a failed read rewinds and tries once more,
// so a file that yields nothing even from its start gives false instead of spinning.
bool VideoPlayer::decodeNext() {
    double at = 0;
    if (!decoder_->nextFrame(pending_, at)) {
        if (!loop || !decoder_->rewind() || !decoder_->nextFrame(pending_, at)) return false;
        clock_ = 0;  // the loop starts its own clock again
        startPts_ = -1;
    }
    // The first picture's time becomes zero: with a start of 1.5, a picture stamped 1.54 is due at
    // 0.04.
    if (startPts_ < 0) startPts_ = at;
    pendingAt_ = at - startPts_;
    havePending_ = true;
    return true;
}

void VideoPlayer::show() {
    if (!havePending_) return;
    const int w = decoder_->width(), h = decoder_->height();
    if (!texture_)
        texture_ = Texture::fromPixels(w, h, pending_, "video:" + url);
    else
        texture_->setPixels(w, h, pending_);
    havePending_ = false;
    ++framesShown_;
    if (auto* image = getComponent<RawImage>()) image->texture = texture_;
}

void VideoPlayer::update() {
    if (!playing_) return;
    clock_ += world().time().unscaledDeltaTime;
    // A slow frame skips pictures rather than falling behind; a few at most per frame.
    for (int i = 0; i < 8; ++i) {
        // With pictures at 0.033, 0.067 and 0.1 and clock_ at 0.09, the first two are shown in
        // turn and the third stays pending for a later frame.
        if (havePending_ && pendingAt_ > clock_) return;
        if (havePending_) show();
        if (!decodeNext()) {
            playing_ = false;
            return;
        }
    }
}

}  // namespace engine

#pragma once
// VideoPlayer: plays a video file into the RawImage on the same node, frame by frame, on the
// main thread, paced by real (unscaled) time so it plays on under a paused game. Loops by
// default. The texture is made once and its pixels replaced, so the renderer re-uploads only
// when the picture changed.
//
// A file that cannot be opened logs once and leaves the image as it was; error() says why.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class Texture;
class VideoDecoder;

class VideoPlayer : public Component {
public:
    ENGINE_COMPONENT(VideoPlayer)
    VideoPlayer();
    ~VideoPlayer() override;

    std::string url;  // a local file
    bool loop = true;

    void fields(Fields& f) override;
    void update() override;
    void onDisable() override;

    bool Play();  // (re)opens url and starts from the first frame; false when it cannot
    void Stop();
    bool isPlaying() const { return playing_; }
    int framesShown() const { return framesShown_; }
    const std::string& error() const { return error_; }
    const std::shared_ptr<Texture>& texture() const { return texture_; }

private:
    bool decodeNext();
    void show();
    std::unique_ptr<VideoDecoder> decoder_;
    std::shared_ptr<Texture> texture_;
    std::vector<uint8_t> pending_;
    double pendingAt_ = 0, startPts_ = -1, clock_ = 0;
    bool havePending_ = false, playing_ = false;
    int framesShown_ = 0;
    std::string error_;
};

}  // namespace engine

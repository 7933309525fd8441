#pragma once
// VideoDecoder: the frames of a video file as RGBA images, through FFmpeg in the video plugin
// (see VideoBackend.h), which is loaded when the first video opens. One video stream, read in
// order; rewind() starts again. A file that cannot be opened or decoded, or a missing plugin,
// gives a clear error() and no frames, never a crash.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class VideoDecoder {
public:
    VideoDecoder();
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    bool open(const std::string& file);
    void close();
    bool isOpen() const;
    const std::string& error() const { return error_; }

    int width() const;
    int height() const;
    double duration() const;  // seconds; 0 when the file does not say

    // The next frame: RGBA, top row first, width * height * 4 bytes; `seconds` is its time
    // from the start. False at the end of the video or on a decoding error.
    bool nextFrame(std::vector<uint8_t>& rgba, double& seconds);
    bool rewind();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string error_;
};

}  // namespace engine

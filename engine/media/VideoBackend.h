#pragma once
// The contract between VideoDecoder and the video plugin (libthrowline-video.so), which holds
// FFmpeg so that a run which plays no video never loads it. Both sides are built from this
// tree by the same compiler, so the contract is a C++ interface behind one C entry point; the
// entry's name carries the contract's version, and a plugin built against another version is
// refused rather than misread.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// One open video file: its video stream, read in order.
class VideoStream {
public:
    virtual ~VideoStream() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual double duration() const = 0;  // seconds; 0 when the file does not say
    // As VideoDecoder::nextFrame; `error` is set when it fails for another reason than the end.
    virtual bool nextFrame(std::vector<uint8_t>& rgba, double& seconds, std::string& error) = 0;
    virtual bool rewind() = 0;
};

// Opens `file`; null with `error` saying why (naming the file) when it cannot.
using VideoOpenFunction = VideoStream*(const std::string& file, std::string& error);

inline constexpr const char* kVideoPlugin = "throwline-video";
inline constexpr const char* kVideoOpenEntry = "throwline_video_open_v1";

}  // namespace engine

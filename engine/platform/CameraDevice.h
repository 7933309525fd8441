#pragma once
// The device cameras, as a world service (world.service<Cameras>()).
//
// One interface, CameraSource, with two real backends:
//   - V4l2Camera: a webcam through libv4l2 (/dev/video*, loaded with the camera plugin at the
//     first look), frames converted to RGB by the library and read without blocking, so a slow
//     camera never stalls a frame;
//   - FileCamera: a still image, or a folder of frames played in name order, standing in for
//     a camera on machines without one (and in tests). Its images are decoded by the decoder
//     it is given (the engine's platform layer has no image codec of its own).
// `configure` picks the backend: a camera file when one is set, else the webcams (only
// `device` when set, e.g. "/dev/video2"). A desktop webcam faces the user, so every V4L2
// device lists as front-facing; a file camera lists as one front camera too.
//
// Frames are RGBA8, top row first. At most one camera streams at a time, as on a phone.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"

namespace engine {

struct CameraDeviceInfo {
    std::string name;   // what open() takes
    std::string label;  // for people
    bool isFrontFacing = true;
};

struct CameraFrame {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

class CameraSource {
public:
    virtual ~CameraSource() = default;
    virtual std::vector<CameraDeviceInfo> devices() = 0;
    // Opens `name` asking for about width x height (the camera decides); false with `error`.
    virtual bool open(const std::string& name, int width, int height, std::string& error) = 0;
    // The newest frame when one came since the last call; false when none is new.
    virtual bool readFrame(CameraFrame& frame) = 0;
    virtual void close() = 0;
};

// Decodes an image file into a frame; false with a reason. Given by whoever has a codec.
using CameraFileDecoder = std::function<bool(const std::string& file, CameraFrame& out, std::string& error)>;

struct V4l2Calls;

class V4l2Camera : public CameraSource {
public:
    explicit V4l2Camera(std::string onlyDevice = {}) : only_(std::move(onlyDevice)) {}
    ~V4l2Camera() override { close(); }
    std::vector<CameraDeviceInfo> devices() override;
    bool open(const std::string& name, int width, int height, std::string& error) override;
    bool readFrame(CameraFrame& frame) override;
    void close() override;

private:
    std::string only_;
    const V4l2Calls* calls_ = nullptr;  // set while fd_ is open
    int fd_ = -1;
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> rgb_;
};

class FileCamera : public CameraSource {
public:
    FileCamera(std::string path, CameraFileDecoder decode) : path_(std::move(path)), decode_(std::move(decode)) {}
    std::vector<CameraDeviceInfo> devices() override;
    bool open(const std::string& name, int width, int height, std::string& error) override;
    bool readFrame(CameraFrame& frame) override;
    void close() override { open_ = false; }

private:
    std::string path_;
    CameraFileDecoder decode_;
    std::vector<std::string> files_;   // one for a still image
    std::vector<CameraFrame> frames_;  // decoded as they are first shown
    size_t next_ = 0;
    bool open_ = false;
};

class Cameras : public Service {
public:
    explicit Cameras(World&) {}

    // `file`: a still image or a folder of frames (wins when set); `device`: one webcam.
    void configure(const std::string& device, const std::string& file, CameraFileDecoder decode);
    // Another backend (a phone port, a test).
    void useSource(std::unique_ptr<CameraSource> source);
    std::vector<CameraDeviceInfo> devices();
    // Opens `name` (closing whatever streams); false with `error`.
    bool start(const std::string& name, int width, int height, std::string& error);
    void stop();
    bool isPlaying() const { return playing_; }
    bool readFrame(CameraFrame& frame);

private:
    CameraSource& source();
    std::unique_ptr<CameraSource> source_;
    bool playing_ = false;
};

}  // namespace engine

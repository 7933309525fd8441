/*
 * Delivers camera pictures as RGBA frames, either from a V4L2 webcam or from image files on disk.
 * Cameras owns one source and forwards to it; frames flow only after a successful start, because
 * readFrame tests playing_ first. The webcam path reads RGB into one reused buffer and widens it
 * for the caller, while the file path decodes everything in open and then copies from memory.
 * Replacing the source goes through stop first, so the outgoing one is closed while it still
 * exists.
 */
#include "engine/platform/CameraDevice.h"

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/Plugin.h"
#include "engine/platform/V4l2Calls.h"

namespace engine {

namespace fs = std::filesystem;

// ---------------------------------------------------------------- V4L2

namespace {

// libv4l2 through its plugin, or null (the plugin says why, once) and no webcam at all.
const V4l2Calls* v4l2() {
    const Plugin* plugin = Plugin::load(kCameraPlugin);
    // The plugin's entry is a function that returns the call table, hence the second call below.
    auto* calls = plugin ? plugin->entry<V4l2CallsFunction>(kV4l2CallsEntry) : nullptr;
    return calls ? calls() : nullptr;
}

// Opens the device just long enough to ask what it is. False when it cannot be opened or does not
// capture video; card is written only on success.
bool captureCard(const V4l2Calls& v4l2, const std::string& path, std::string& card) {
    const int fd = v4l2.open(path.c_str(), O_RDWR | O_NONBLOCK);
    if (fd < 0) return false;
    v4l2_capability cap{};
    // device_caps describes this one node, capabilities the whole device. A webcam can own several
    // nodes, so the narrower answer wins and the wider one serves drivers that leave device_caps
    // zero.
    const bool ok = v4l2.ioctl(fd, VIDIOC_QUERYCAP, &cap) == 0 &&
                    ((cap.device_caps ? cap.device_caps : cap.capabilities) & V4L2_CAP_VIDEO_CAPTURE);
    if (ok) card = reinterpret_cast<const char*>(cap.card);
    v4l2.close(fd);
    return ok;
}

}  // namespace

std::vector<CameraDeviceInfo> V4l2Camera::devices() {
    const V4l2Calls* calls = v4l2();
    if (!calls) return {};
    std::vector<std::string> paths;
    // A device fixed at construction is still probed below, so it is listed only if it opens and
    // captures video.
    if (!only_.empty()) {
        paths.push_back(only_);
    } else {
        // With an error code, a /dev that cannot be opened gives an empty list instead of an
        // exception.
        std::error_code ec;
        for (const auto& e : fs::directory_iterator("/dev", ec)) {
            const std::string name = e.path().filename().string();
            if (name.rfind("video", 0) == 0) paths.push_back(e.path().string());
        }
        // Directory order is unspecified. The sort is by text, so video10 comes before video2.
        std::sort(paths.begin(), paths.end());
    }
    std::vector<CameraDeviceInfo> out;
    for (const auto& p : paths) {
        std::string card;
        if (captureCard(*calls, p, card)) out.push_back({p, card.empty() ? p : card, true});
    }
    return out;
}

bool V4l2Camera::open(const std::string& name, int width, int height, std::string& error) {
    // Must come before calls_ is reassigned: close uses the old table to release the old
    // descriptor.
    close();
    calls_ = v4l2();
    if (!calls_) {
        error = std::string("no camera plugin (lib") + kCameraPlugin + ".so)";
        return false;
    }
    fd_ = calls_->open(name.c_str(), O_RDWR | O_NONBLOCK);
    if (fd_ < 0) {
        error = "cannot open the camera " + name + ": " + std::strerror(errno);
        return false;
    }
    v4l2_format fmt{};
    fmt.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    fmt.fmt.pix.width = uint32_t(std::max(1, width));
    fmt.fmt.pix.height = uint32_t(std::max(1, height));
    fmt.fmt.pix.pixelformat = V4L2_PIX_FMT_RGB24;  // libv4l2 converts from what the camera sends
    fmt.fmt.pix.field = V4L2_FIELD_ANY;
    // VIDIOC_S_FMT may succeed and still change the request, so the values it wrote back are what
    // count. The 8192 limit bounds the buffer below: 8192 x 8192 x 3 is 192 MiB.
    if (calls_->ioctl(fd_, VIDIOC_S_FMT, &fmt) != 0 || fmt.fmt.pix.pixelformat != V4L2_PIX_FMT_RGB24 ||
        fmt.fmt.pix.width == 0 || fmt.fmt.pix.height == 0 || fmt.fmt.pix.width > 8192 || fmt.fmt.pix.height > 8192) {
        error = "the camera " + name + " gives no picture this game can read";
        close();
        return false;
    }
    width_ = int(fmt.fmt.pix.width);
    height_ = int(fmt.fmt.pix.height);
    // The size is also the test for a whole frame in readFrame: 640 x 480 needs exactly 921600
    // bytes.
    rgb_.assign(size_t(width_) * size_t(height_) * 3, 0);
    return true;
}

bool V4l2Camera::readFrame(CameraFrame& frame) {
    if (fd_ < 0) return false;
    const ssize_t n = calls_->read(fd_, rgb_.data(), rgb_.size());
    if (n != ssize_t(rgb_.size())) return false;  // EAGAIN: no new frame yet; a short read is dropped
    frame.width = width_;
    frame.height = height_;
    frame.rgba.resize(size_t(width_) * size_t(height_) * 4);
    // i steps over 3-byte pixels and j over 4-byte ones: the third pixel is read from bytes 6 to 8
    // and written to 8 to 11, the last being opaque alpha.
    for (size_t i = 0, j = 0; i < rgb_.size(); i += 3, j += 4) {
        frame.rgba[j] = rgb_[i];
        frame.rgba[j + 1] = rgb_[i + 1];
        frame.rgba[j + 2] = rgb_[i + 2];
        frame.rgba[j + 3] = 255;
    }
    return true;
}

// Can be called repeatedly, and before any open: calls_ may be null then, but it is touched only
// while fd_ is valid.
void V4l2Camera::close() {
    if (fd_ >= 0) calls_->close(fd_);
    fd_ = -1;
}

// ---------------------------------------------------------------- file camera

std::vector<CameraDeviceInfo> FileCamera::devices() { return {{path_, "camera file " + path_, true}}; }

// The name and size asked for are ignored: path_ decides, and frames keep the size they decode to.
// Decoding happens here, so readFrame only has to copy.
bool FileCamera::open(const std::string&, int, int, std::string& error) {
    files_.clear();
    frames_.clear();
    // Starting again from zero lets a still image be delivered once more after a reopen.
    next_ = 0;
    std::error_code ec;
    if (fs::is_directory(path_, ec)) {
        for (const auto& e : fs::directory_iterator(path_, ec))
            if (e.is_regular_file(ec)) files_.push_back(e.path().string());
        // Text order sets the playing order, so frame10 plays before frame2 unless the numbers are
        // zero-padded.
        std::sort(files_.begin(), files_.end());
    } else if (fs::is_regular_file(path_, ec)) {
        files_.push_back(path_);
    }
    if (files_.empty()) {
        error = "the camera file " + path_ + " is not there";
        return false;
    }
    // Frames that do not decode are skipped; a camera with none is no camera.
    std::vector<std::string> good;
    // Holds the latest decoder message, which the final error quotes when nothing decoded.
    std::string why;
    size_t bytes = 0;
    for (const auto& f : files_) {
        CameraFrame frame;
        if (decode_ && decode_(f, frame, why)) {
            // Counts decoded bytes, not file sizes: a 1280 x 720 frame is 3686400 bytes, so the
            // loop ends after 37 such frames, well before 240.
            bytes += frame.rgba.size();
            good.push_back(f);
            frames_.push_back(std::move(frame));
        } else {
            log::warn("FileCamera: skipping {}: {}", f, why);
        }
        // the frames are held decoded: a few seconds of them, and never more than 128 MB
        if (frames_.size() >= 240 || bytes >= (size_t(128) << 20)) break;
    }
    // Leaves files_ matching frames_ index for index, without the skipped files and those past the
    // limit.
    files_ = std::move(good);
    if (frames_.empty()) {
        error = "the camera file " + path_ + " holds no image: " + why;
        return false;
    }
    open_ = true;
    return true;
}

bool FileCamera::readFrame(CameraFrame& frame) {
    if (!open_) return false;
    // A still image is one frame, delivered once; a folder plays on, one frame per call.
    if (frames_.size() == 1 && next_ > 0) return false;
    // The remainder makes a folder loop: with three frames, four calls give 0, 1, 2, 0.
    frame = frames_[next_ % frames_.size()];
    ++next_;
    return true;
}

// ---------------------------------------------------------------- the service

void Cameras::configure(const std::string& device, const std::string& file, CameraFileDecoder decode) {
    stop();
    if (!file.empty())
        source_ = std::make_unique<FileCamera>(file, std::move(decode));
    else
        source_ = std::make_unique<V4l2Camera>(device);
}

void Cameras::useSource(std::unique_ptr<CameraSource> source) {
    stop();
    source_ = std::move(source);
}

// Falls back to an unrestricted webcam source, so the service works without configure and after
// useSource was given null.
CameraSource& Cameras::source() {
    if (!source_) source_ = std::make_unique<V4l2Camera>();
    return *source_;
}

std::vector<CameraDeviceInfo> Cameras::devices() { return source().devices(); }

// Stops first, so at most one camera streams, and a failed start leaves nothing playing.
bool Cameras::start(const std::string& name, int width, int height, std::string& error) {
    stop();
    playing_ = source().open(name, width, height, error);
    return playing_;
}

void Cameras::stop() {
    // Uses source_ rather than source(), so stopping does not create a backend just to close it.
    if (source_ && playing_) source_->close();
    playing_ = false;
}

bool Cameras::readFrame(CameraFrame& frame) { return playing_ && source().readFrame(frame); }

}  // namespace engine

#pragma once
// The contract between V4l2Camera and the camera plugin (libthrowline-camera.so), which holds
// libv4l2 and the converters and JPEG decoder behind it: they load the first time a webcam is
// listed or opened, not at exec. Both sides are built from this tree by the same compiler: a
// table of libv4l2's calls behind one C entry point whose name carries the contract's version.
#include <sys/types.h>

namespace engine {

struct V4l2Calls {
    int (*open)(const char* file, int flags, ...);
    int (*close)(int fd);
    int (*ioctl)(int fd, unsigned long request, ...);
    ssize_t (*read)(int fd, void* buffer, size_t bytes);
};
using V4l2CallsFunction = const V4l2Calls*();

inline constexpr const char* kCameraPlugin = "throwline-camera";
inline constexpr const char* kV4l2CallsEntry = "throwline_v4l2_calls_v1";

}  // namespace engine

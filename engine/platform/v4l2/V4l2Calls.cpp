// libv4l2's calls for engine/platform/V4l2Calls.h: the camera plugin.
#include "engine/platform/V4l2Calls.h"

#include <libv4l2.h>

extern "C" __attribute__((visibility("default"))) const engine::V4l2Calls* throwline_v4l2_calls_v1() {
    static const engine::V4l2Calls calls{&v4l2_open, &v4l2_close, &v4l2_ioctl, &v4l2_read};
    return &calls;
}

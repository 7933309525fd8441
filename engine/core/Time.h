#pragma once
// Frame time. `time` and `deltaTime` are game time (scaled by `timeScale`, standing still at 0);
// the unscaled values follow the clock. In headless runs every frame is exactly 1/60 s.
#include <cstdint>

namespace engine {

struct Time {
    double time = 0;          // game time at the start of this frame
    float deltaTime = 0;      // game time since the previous frame
    double unscaledTime = 0;  // real time at the start of this frame
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    float fixedDeltaTime = 1.f / 60.f;  // physics step (set by content)
    float maximumDeltaTime = 0.1f;      // a long stall is played as this much, not more
    int64_t frameCount = 0;             // frames started so far; the first frame is 0
    double realtimeSinceStartup = 0;
};

}  // namespace engine

#pragma once
// SlowMotion: a moment of slow motion, timed in real time: the time scale eases down to
// `slowScale`, holds, and eases back to 1.
//
// Everything of the game runs on game time, physics included, so a slowed moment plays out
// exactly as it would at full speed, only over more frames; the level's outcome cannot
// change. The time scale is shared with the pause screen and with full-screen ads, so this
// only moves it while it is still the value it set last: when something else sets it to 0
// (a pause, an ad), the slow motion waits; when something else sets any other value (the
// pause screen's resume sets 1), the slow motion is over and leaves the time scale alone.
#include "engine/core/Component.h"

class SlowMotion : public engine::Component {
public:
    ENGINE_COMPONENT(SlowMotion)

    float slowScale = 0.3f;
    float rampIn = 0.08f;   // real seconds from 1 down to slowScale
    float hold = 0.45f;     // real seconds at slowScale
    float rampOut = 0.35f;  // real seconds back to 1

    void fields(engine::Fields& f) override;
    void update() override;
    void onDisable() override;

    void play();
    bool isPlaying() const { return playing_; }
    // The time scale it wants `t` real seconds into the moment.
    float scaleAt(float t) const;
    float totalTime() const { return rampIn + hold + rampOut; }

private:
    void release();
    bool playing_ = false;
    float elapsed_ = 0;
    float set_ = 1.f;  // the time scale it set last
};

#pragma once
// HouseAdOverlay: the full-screen house ad of LocalAdNetwork. Counts down in real time (the
// game is paused beneath it), then offers the close button; a rewarded ad reports its reward
// when the countdown ends, and its skip button closes it before that without one.
//
// Shape (built by build()): a canvas above every game canvas, a blocker image over the whole
// screen, child "Title" ("AD"), "Countdown", "Close" (button, hidden until the end) and, for
// rewarded ads, "Skip" (button, hidden at the end).
#include <functional>

#include "engine/core/Component.h"

namespace engine {
class Node;
class Text;
class World;
}  // namespace engine

class HouseAdOverlay : public engine::Component {
public:
    ENGINE_COMPONENT(HouseAdOverlay)
    static constexpr int kSortingOrder = 32000;

    static HouseAdOverlay& build(engine::World& world, bool rewarded, float seconds);

    bool rewarded = false;
    float secondsLeft = 0;
    std::function<void()> onRewarded;  // once, when a rewarded countdown ends
    std::function<void()> onClosed;    // once, by the close or skip button

    void update() override;
    void close();  // what the close and skip buttons do
    bool finished() const { return finished_; }

private:
    void refresh();
    bool finished_ = false;
    bool closed_ = false;
};

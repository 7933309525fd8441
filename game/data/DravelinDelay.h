#pragma once
// DravelinDelay: routines that run an action later. Start them on a component:
//   startRoutine(Brindle::Delay::DravelinDelay::wait(0.5f, [this] { close(); }));
#include <functional>

#include "engine/core/Routine.h"

namespace Brindle::Delay {

class DravelinDelay {
public:
    DravelinDelay() = delete;

    // Waits `delay` seconds of game time, then runs `action`; with no action it ends at once.
    static engine::Routine wait(float delay, std::function<void()> action);

    template <class T>
    static engine::Routine wait(float delay, std::function<void(T)> action, T arg) {
        if (!action) co_return;
        co_await engine::waitSeconds(delay);
        action(arg);
    }
};

}  // namespace Brindle::Delay

/*
 * Waits, then calls an action held by value in the coroutine, so the caller's own copy may be gone
 * by then.
 */
#include "game/data/DravelinDelay.h"

namespace Brindle::Delay {

engine::Routine DravelinDelay::wait(float delay, std::function<void()> action) {
    if (!action) co_return;
    co_await engine::waitSeconds(delay);
    action();
}

}  // namespace Brindle::Delay

/*
 * Passes vibration requests to the motor, if one is set, and records them either way; the repeat
 * index reaches only the log and the record.
 */
#include "engine/platform/Vibrator.h"

#include "engine/core/Log.h"
#include "engine/core/RecentList.h"

namespace engine {

void Vibrator::vibrate(int64_t milliseconds) {
    if (milliseconds <= 0) return;
    vibrate({0, milliseconds}, -1);
}

void Vibrator::vibrate(std::vector<int64_t> pattern, int repeat) {
    if (pattern.empty()) return;
    // The cast keeps the comparison signed: against an unsigned size, -1 would turn huge and land
    // in this branch.
    if (repeat >= static_cast<int>(pattern.size())) {
        log::warn("vibrator: repeat index {} is outside a pattern of {}; playing it once", repeat, pattern.size());
        repeat = -1;
    }
    log::debug("vibrator: {} step(s), repeat {}", pattern.size(), repeat);
    if (motor_) motor_(pattern);
    // {0, 200, 100, 300} adds 500. The sum comes before the pattern is moved into the history.
    for (size_t i = 1; i < pattern.size(); i += 2) totalBuzz_ += pattern[i];
    history_.push_back({std::move(pattern), repeat, world_.time().unscaledTime, world_.time().frameCount});
    keepRecent(history_);
}

void Vibrator::cancel() {
    ++cancels_;
    if (motor_) motor_({});
}

int64_t Vibrator::totalBuzzMilliseconds() const { return totalBuzz_; }

void Vibrator::clearHistory() {
    history_.clear();
    totalBuzz_ = 0;
}

}  // namespace engine

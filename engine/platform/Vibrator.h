#pragma once
// Vibrator: the device's vibration motor, as a world service (world.service<Vibrator>()).
// Desktops have none, so this implementation only keeps a record of what was asked (tests read
// it) and logs at debug level; a phone port replaces the body of vibrate/cancel with the
// platform call. Every call is safe with no motor present.
#include <cstdint>
#include <vector>

#include "engine/core/World.h"

namespace engine {

class Vibrator : public Service {
public:
    struct Record {
        std::vector<int64_t> pattern;  // milliseconds, off/on alternating from an initial off
        int repeat = -1;               // index to repeat from; -1 plays once
        double time = 0;               // the world's real time when asked
        int64_t frame = 0;
    };

    explicit Vibrator(World& world) : world_(world) {}

    // One buzz of `milliseconds` (<= 0 does nothing).
    void vibrate(int64_t milliseconds);
    // An off/on pattern, as phones take it: [wait, buzz, wait, buzz, ...].
    void vibrate(std::vector<int64_t> pattern, int repeat);
    void cancel();
    // False on desktop: there is no motor to drive.
    bool hasDevice() const { return false; }

    // The most recent requests (engine::kRecentRecords or more), oldest first.
    const std::vector<Record>& history() const { return history_; }
    void clearHistory();
    int cancelCount() const { return cancels_; }
    // Sum of the buzz (odd-position) times of every request so far.
    int64_t totalBuzzMilliseconds() const;

private:
    World& world_;
    std::vector<Record> history_;
    int64_t totalBuzz_ = 0;
    int cancels_ = 0;
};

}  // namespace engine

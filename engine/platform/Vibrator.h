#pragma once
// Vibrator: the device's vibration motor, as a world service (world.service<Vibrator>()).
// Desktops have none of their own; a gamepad that can rumble becomes the motor while it is
// connected (setMotor). Every request is also kept in a record (tests read it) and logged at
// debug level. Every call is safe with no motor present.
#include <cstdint>
#include <functional>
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
    // True while something can buzz (a gamepad with rumble, on a desktop).
    bool hasDevice() const { return bool(motor_); }
    // Plays patterns as vibrate() gets them; null: no motor.
    using Motor = std::function<void(const std::vector<int64_t>& pattern)>;
    void setMotor(Motor motor) { motor_ = std::move(motor); }

    // The most recent requests (engine::kRecentRecords or more), oldest first.
    const std::vector<Record>& history() const { return history_; }
    void clearHistory();
    int cancelCount() const { return cancels_; }
    // Sum of the buzz (odd-position) times of every request so far.
    int64_t totalBuzzMilliseconds() const;

private:
    World& world_;
    Motor motor_;
    std::vector<Record> history_;
    int64_t totalBuzz_ = 0;
    int cancels_ = 0;
};

}  // namespace engine

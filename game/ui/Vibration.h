#pragma once
// Vibration: the platform vibrator, as a static class. Every call is without effect when no
// vibrator is available (no world, or a desktop without a motor records the request only).
//
// The vibrator is the current world's engine::Vibrator service: obtained on use rather than
// kept in a static, so a test that builds a fresh world never reaches a service that went
// with the previous one.
#include <cstdint>
#include <vector>

namespace engine {
class Vibrator;
}

class Vibration {
public:
    Vibration() = delete;

    // The vibrator of the running world; null when there is no world.
    static engine::Vibrator* vibrator();

    static void Vibrate(int64_t milliseconds);
    static void Vibrate(const std::vector<int64_t>& pattern, int repeat);
    static void VibratePop();   // Vibrate(15)
    static void VibratePeek();  // Vibrate(25)
    static void VibrateNope();  // the pattern [0, 5, 5, 5], once
    static bool HasVibrator() { return true; }
    static void Cancel();
    static bool isAndroid() { return true; }
};

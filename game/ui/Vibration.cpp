/*
 * Turns vibration requests into calls on the current world's vibrator service and drops them when
 * there is no world; the presets go through the two Vibrate overloads, which hold the null check
 * for them.
 */
#include "game/ui/Vibration.h"

#include "engine/core/World.h"
#include "engine/platform/Vibrator.h"

engine::Vibrator* Vibration::vibrator() {
    engine::World* world = engine::World::currentOrNull();
    return world ? &world->service<engine::Vibrator>() : nullptr;
}

void Vibration::Vibrate(int64_t milliseconds) {
    if (auto* v = vibrator()) v->vibrate(milliseconds);
}

void Vibration::Vibrate(const std::vector<int64_t>& pattern, int repeat) {
    if (auto* v = vibrator()) v->vibrate(pattern, repeat);
}

void Vibration::VibratePop() { Vibrate(15); }

void Vibration::VibratePeek() { Vibrate(25); }

void Vibration::VibrateNope() { Vibrate(std::vector<int64_t>{0, 5, 5, 5}, -1); }

void Vibration::Cancel() {
    if (auto* v = vibrator()) v->cancel();
}

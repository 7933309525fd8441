#include "game/data/RealTime.h"

#include "engine/core/World.h"
#include "game/data/CalendarClock.h"

void RealTime::awake() {
    if (instance) {
        world().destroy(&node());
        return;
    }
    instance = this;
    i = 5;
}

void RealTime::start() {
    if (instance == this) startRoutine(refreshDate());
}

void RealTime::onDestroy() {
    if (instance == this) instance = nullptr;
}

std::string RealTime::today() {
    auto now = CalendarClock::now();
    return now ? CalendarClock::format(now->local, "dd:MM:yyyy") : std::string();
}

engine::Routine RealTime::refreshDate() {
    for (;;) {
        dateString = today();
        // Real time: the date must stay right while the game is paused at time scale 0.
        co_await engine::waitRealSeconds(i);
    }
}

#pragma once
// RealTime: the device's local date as "dd:MM:yyyy", refreshed every `i` seconds, for the
// once-a-day checks (rating prompt, one-time offer).
#include <string>

#include "engine/core/Component.h"

class RealTime : public engine::Component {
public:
    ENGINE_COMPONENT(RealTime)
    static inline RealTime* instance = nullptr;

    std::string dateString;  // empty until the first refresh, and while the clock is unreadable
    float i = 5;             // refresh interval, seconds

    void awake() override;
    void start() override;
    void onDestroy() override;

    // Today's date text now, empty when the clock cannot be read.
    static std::string today();

private:
    engine::Routine refreshDate();
};

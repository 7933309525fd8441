#pragma once
// MyTime: once per run, asks the time server for the time and then decides whether this is the
// first start of a new calendar day and of a new week. The decisions use the device's local
// clock; the server answer only gates them (no answer, no new-day event in that run).
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Events.h"
#include "game/data/CalendarClock.h"

class MyTime : public engine::Component {
public:
    ENGINE_COMPONENT(MyTime)
    static inline MyTime* instance = nullptr;
    // Run once when a start falls on a new calendar day (never on the first start ever), after
    // isFirstLoginNewDay is set and FirstLoginDay written: analytics' Even_OpenApp listens.
    // Listeners stay for the process: one that may outlive its object captures a weak handle
    // (engine::Ref).
    static inline engine::ActionList onOpenAppNewDay;

    bool isFirstLoginNewDay = false;
    bool isFirstLoginNewWeek = false;
    bool isCheckedTimeOnline = false;
    DateTime timeOnline;  // the server's time, in the zone of the first start
    float deltaTime = 0;  // seconds since application start when the answer was read
    std::string format = "dd/MM/yyyy HH:mm:ss";

    void awake() override;
    void start() override;
    void onDestroy() override;

    bool CheckNewDay(const DateTime& timeOld) const;
    bool CheckNewWeek(const DateTime& timeOld) const;
    DateTime GetCurrentTime() const;
    std::string GetCurrentTimeStr(bool isResetTime) const;
    std::optional<DateTime> GetTime(std::string_view time) const { return GetTime(time, format); }
    std::optional<DateTime> GetTime(std::string_view time, std::string_view format) const;
    // Minutes to add to times of the current zone to express them in the first-start zone.
    int BuTruChechLechMuiGio() const;

private:
    engine::Routine checkTimeOnline();
    void checkDayAndWeek();
};

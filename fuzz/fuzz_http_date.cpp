// The HTTP "date" header of the time server, and the day texts kept in the store
// ("FirstLoginDay", "timeZone") as the time cycles read them.
#include "fuzz/FuzzSupport.h"
#include "game/data/CalendarClock.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::setUp();
    const std::string input = fuzzsupport::text(data, size);
    for (auto parsed : {CalendarClock::parseHttpDate(input), CalendarClock::parse(input, "dd/MM/yyyy HH:mm:ss"),
                        CalendarClock::parse(input, "dd:MM:yyyy")}) {
        if (!parsed) continue;
        (void)CalendarClock::isValid(*parsed);
        (void)CalendarClock::format(*parsed, "dd/MM/yyyy HH:mm:ss");
        (void)CalendarClock::isMonday(*parsed);
        // What the day and week checks do with a stored date.
        auto next = CalendarClock::addDays(*parsed, 1);
        (void)CalendarClock::addMinutes(next, -24 * 60 * 400);
        (void)CalendarClock::addMinutes(next, 24 * 60 * 400);
    }
    if (auto minutes = CalendarClock::offsetMinutes(input)) (void)CalendarClock::offsetText(*minutes);
    return 0;
}

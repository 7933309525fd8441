#pragma once
// Calendar dates and times of the device's local clock, and their texts.
//
// The day and week decisions of the game use the local wall clock; tests replace the clock
// with setNow() to stand on any date in any time zone.
#include <compare>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

struct DateTime {
    int year = 1970, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;
    auto operator<=>(const DateTime&) const = default;
};

// The local time now and the zone's offset from UTC in minutes (east is positive).
struct LocalNow {
    DateTime local;
    int utcOffsetMinutes = 0;
};

class CalendarClock {
public:
    CalendarClock() = delete;

    // The device clock; none when it cannot be read.
    static std::optional<LocalNow> now();
    // Replaces the device clock (null restores it).
    static void setNow(std::function<std::optional<LocalNow>()> clock);

    // "+07:00", "-03:30": sign, two hour digits, ":", two minute digits.
    static std::string offsetText(int utcOffsetMinutes);
    // Signed minutes of such a text; none unless it has exactly that shape.
    static std::optional<int> offsetMinutes(std::string_view text);

    static DateTime addDays(const DateTime& t, int days);
    static DateTime addMinutes(const DateTime& t, long long minutes);
    static bool isMonday(const DateTime& t);
    static bool isValid(const DateTime& t);

    // Formats and parses with the tokens dd, MM, yyyy, HH, mm, ss; every other character stands
    // for itself. Parsing is exact: each token must have its full digit count and a valid value.
    static std::string format(const DateTime& t, std::string_view pattern);
    static std::optional<DateTime> parse(std::string_view text, std::string_view pattern);
    // An HTTP "date" header (IMF-fixdate, e.g. "Sun, 06 Nov 1994 08:49:37 GMT") as UTC.
    static std::optional<DateTime> parseHttpDate(std::string_view text);
};

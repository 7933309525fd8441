/*
 * Turns calendar fields into seconds counted from 1970-01-01 and back, and reads and writes them
 * as text. Date arithmetic runs through toSeconds and fromSeconds with no time zone involved, so a
 * day is 86400 seconds long. Both format and parse walk a pattern using one token table, and the
 * parsers hand out a date only after isValid accepts it. The current time comes from the
 * replacement clock when one is set, otherwise from the system.
 */
#include "game/data/CalendarClock.h"

#include <array>
#include <chrono>
#include <ctime>

namespace {

// Keeping the static inside the function builds it at first use, so setNow works even during
// static initialization. An empty function means the system clock.
std::function<std::optional<LocalNow>()>& clockOverride() {
    static std::function<std::optional<LocalNow>()> clock;
    return clock;
}

std::chrono::sys_days toDays(const DateTime& t) {
    return std::chrono::sys_days{std::chrono::year{t.year} / std::chrono::month{unsigned(t.month)} /
                                 std::chrono::day{unsigned(t.day)}};
}

// Division truncates toward zero, so times before 1970 need the borrow below: -1 gives day 0 and
// rest -1, which becomes day -1 and rest 86399, or 1969-12-31 23:59:59.
DateTime fromSeconds(long long seconds) {
    using namespace std::chrono;
    long long dayCount = seconds / 86400;
    long long rest = seconds % 86400;
    if (rest < 0) {
        rest += 86400;
        --dayCount;
    }
    year_month_day ymd{sys_days{days{dayCount}}};
    DateTime t;
    t.year = int(ymd.year());
    t.month = int(unsigned(ymd.month()));
    t.day = int(unsigned(ymd.day()));
    t.hour = int(rest / 3600);
    t.minute = int(rest / 60 % 60);
    t.second = int(rest % 60);
    return t;
}

// The inverse of fromSeconds for a valid date: 1970-01-02 00:01:00 gives 1 * 86400 + 60 = 86460.
long long toSeconds(const DateTime& t) {
    long long dayCount = toDays(t).time_since_epoch().count();
    return dayCount * 86400 + t.hour * 3600LL + t.minute * 60LL + t.second;
}

// Reads exactly `count` digits, with no sign or spaces allowed. `out` changes only on success.
bool digits(std::string_view text, size_t at, size_t count, int& out) {
    if (at + count > text.size()) return false;
    int v = 0;
    for (size_t i = 0; i < count; ++i) {
        char c = text[at + i];
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    out = v;
    return true;
}

// The width counts digits without the sign and is a minimum: 7 at width 2 gives "07", -5 gives
// "-05", and a longer number is not cut.
void appendNumber(std::string& out, int v, int width) {
    std::string s = std::to_string(v < 0 ? -v : v);
    if (v < 0) out += '-';
    for (int i = static_cast<int>(s.size()); i < width; ++i) out += '0';
    out += s;
}

struct Token {
    std::string_view name;
    int width;
    // A member pointer lets format read and parse write through the same table entry.
    int DateTime::*field;
};
constexpr std::array<Token, 6> tokens{{{"yyyy", 4, &DateTime::year},
                                       {"dd", 2, &DateTime::day},
                                       {"MM", 2, &DateTime::month},
                                       {"HH", 2, &DateTime::hour},
                                       {"mm", 2, &DateTime::minute},
                                       {"ss", 2, &DateTime::second}}};

// Matching is case-sensitive, which keeps MM (month) apart from mm (minute). Near the pattern's
// end substr returns a shorter piece, which simply fails to match.
const Token* tokenAt(std::string_view pattern, size_t at) {
    for (auto& t : tokens)
        if (pattern.substr(at, t.name.size()) == t.name) return &t;
    return nullptr;
}

}  // namespace

std::optional<LocalNow> CalendarClock::now() {
    if (clockOverride()) return clockOverride()();
    std::time_t t = std::time(nullptr);
    if (t == std::time_t(-1)) return std::nullopt;
    std::tm tm{};
    if (!localtime_r(&t, &tm)) return std::nullopt;
    LocalNow n;
    // std::tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
    n.local = {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
    n.utcOffsetMinutes = static_cast<int>(tm.tm_gmtoff / 60);
    return n;
}

void CalendarClock::setNow(std::function<std::optional<LocalNow>()> clock) { clockOverride() = std::move(clock); }

std::string CalendarClock::offsetText(int utcOffsetMinutes) {
    std::string s = utcOffsetMinutes < 0 ? "-" : "+";
    // The sign is written first and the split uses the magnitude: -210 gives "-", then 210 / 60 =
    // 3 and 210 % 60 = 30, hence "-03:30".
    int m = utcOffsetMinutes < 0 ? -utcOffsetMinutes : utcOffsetMinutes;
    appendNumber(s, m / 60, 2);
    s += ':';
    appendNumber(s, m % 60, 2);
    return s;
}

std::optional<int> CalendarClock::offsetMinutes(std::string_view text) {
    // The length is tested first, so the fixed positions read after it exist.
    if (text.size() != 6 || (text[0] != '+' && text[0] != '-') || text[3] != ':') return std::nullopt;
    int h = 0, m = 0;
    if (!digits(text, 1, 2, h) || !digits(text, 4, 2, m) || m >= 60) return std::nullopt;
    int total = h * 60 + m;
    return text[0] == '-' ? -total : total;
}

DateTime CalendarClock::addDays(const DateTime& t, int days) { return addMinutes(t, days * 1440LL); }

// Carries pass through months and leap days by way of the day count: 2024-02-28 23:30 plus 1470
// minutes is 2024-03-01 00:00.
DateTime CalendarClock::addMinutes(const DateTime& t, long long minutes) {
    return fromSeconds(toSeconds(t) + minutes * 60);
}

bool CalendarClock::isMonday(const DateTime& t) { return std::chrono::weekday{toDays(t)} == std::chrono::Monday; }

bool CalendarClock::isValid(const DateTime& t) {
    using namespace std::chrono;
    // ok() knows month lengths and leap years: 2024-02-29 passes, 2023-02-29 does not.
    year_month_day ymd{year{t.year}, month{unsigned(t.month)}, day{unsigned(t.day)}};
    return t.month >= 1 && t.month <= 12 && t.day >= 1 && ymd.ok() && t.hour >= 0 && t.hour < 24 && t.minute >= 0 &&
           t.minute < 60 && t.second >= 0 && t.second < 60;
}

std::string CalendarClock::format(const DateTime& t, std::string_view pattern) {
    std::string out;
    for (size_t i = 0; i < pattern.size();) {
        if (const Token* tok = tokenAt(pattern, i)) {
            appendNumber(out, t.*(tok->field), tok->width);
            i += tok->name.size();
        } else {
            out += pattern[i++];
        }
    }
    return out;
}

std::optional<DateTime> CalendarClock::parse(std::string_view text, std::string_view pattern) {
    // Fields the pattern does not mention keep their defaults: "08:30" under "HH:mm" gives
    // 1970-01-01 08:30:00.
    DateTime t;
    size_t at = 0;
    for (size_t i = 0; i < pattern.size();) {
        if (const Token* tok = tokenAt(pattern, i)) {
            if (!digits(text, at, tok->width, t.*(tok->field))) return std::nullopt;
            at += tok->width;
            i += tok->name.size();
        } else {
            if (at >= text.size() || text[at] != pattern[i]) return std::nullopt;
            ++at;
            ++i;
        }
    }
    // Text left over after the pattern ends is refused, as are well-formed but impossible values
    // such as month 13.
    if (at != text.size() || !isValid(t)) return std::nullopt;
    return t;
}

std::optional<DateTime> CalendarClock::parseHttpDate(std::string_view text) {
    // "Sun, 06 Nov 1994 08:49:37 GMT"
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
        text.remove_suffix(1);
    // With the length fixed at 29, each field sits at a known position: day at 5, month name at 8,
    // year at 12, time from 17.
    if (text.size() != 29 || text.substr(3, 2) != ", " || text.substr(25) != " GMT") return std::nullopt;
    static constexpr std::array<std::string_view, 12> months{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    int month = 0;
    for (size_t m = 0; m < months.size(); ++m)
        if (text.substr(8, 3) == months[m]) month = static_cast<int>(m) + 1;
    if (month == 0) return std::nullopt;
    DateTime t;
    t.month = month;
    if (!digits(text, 5, 2, t.day) || text[7] != ' ' || text[11] != ' ' || !digits(text, 12, 4, t.year) ||
        text[16] != ' ' || !digits(text, 17, 2, t.hour) || text[19] != ':' || !digits(text, 20, 2, t.minute) ||
        text[22] != ':' || !digits(text, 23, 2, t.second))
        return std::nullopt;
    if (!isValid(t)) return std::nullopt;
    return t;
}

/*
 * Checks the time once per run and then decides whether this start opens a new day or week. The
 * first instance starts a coroutine that records the first-start time zone, then repeats a request
 * until an answer carries a readable date, or uses the device clock when no server is set. Only
 * then are the stored login dates compared with the device's local time, the flags set and the new
 * dates saved. isCheckedTimeOnline turns true last, so the two flags mean nothing before it.
 */
#include "game/data/MyTime.h"

#include <tuple>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/store/PreferenceStore.h"
#include "game/data/HttpGet.h"
#include "game/data/Preferences.h"
#include "game/data/Settings.h"

namespace {

constexpr const char* kTimeZone = "timeZone";
constexpr const char* kFirstLoginDay = "FirstLoginDay";
constexpr const char* kFirstLoginWeek = "FirstLoginWeek";

LocalNow deviceNow() {
    // An unreadable clock is logged and yields a default LocalNow, so callers have no failure to
    // handle.
    if (auto n = CalendarClock::now()) return *n;
    engine::log::error("MyTime: the device clock cannot be read");
    return {};
}

std::string currentOffsetText() { return CalendarClock::offsetText(deviceNow().utcOffsetMinutes); }

void storeText(const char* key, const std::string& value) {
    Preferences::store().setString(key, value);
    Preferences::store().flush();
}

}  // namespace

void MyTime::awake() {
    if (instance) {
        world().destroy(&node());
        return;
    }
    instance = this;
}

void MyTime::start() {
    // The test keeps a duplicate, whose awake has already asked for its removal, from running a
    // second check.
    if (instance == this) startRoutine(checkTimeOnline());
}

void MyTime::onDestroy() {
    // A duplicate being destroyed must not clear the pointer to the instance that stays.
    if (instance == this) instance = nullptr;
}

bool MyTime::CheckNewDay(const DateTime& timeOld) const {
    const DateTime now = GetCurrentTime();
    // Tuples compare year, then month, then day, and leave the time out: 23:59 to 00:01 is a new
    // day, while a clock set back gives false.
    auto date = [](const DateTime& t) { return std::tuple(t.year, t.month, t.day); };
    return date(now) > date(timeOld);
}

bool MyTime::CheckNewWeek(const DateTime& timeOld) const {
    // The search starts on the day after timeOld, so a stored Monday leads to the next one, seven
    // days on, and a stored Wednesday to the Monday five days on.
    DateTime monday = CalendarClock::addDays(timeOld, 1);
    while (!CalendarClock::isMonday(monday)) monday = CalendarClock::addDays(monday, 1);
    return monday <= GetCurrentTime();
}

DateTime MyTime::GetCurrentTime() const { return deviceNow().local; }

std::string MyTime::GetCurrentTimeStr(bool isResetTime) const {
    DateTime now = GetCurrentTime();
    if (isResetTime) now.hour = now.minute = now.second = 0;
    return CalendarClock::format(now, format);
}

std::optional<DateTime> MyTime::GetTime(std::string_view time, std::string_view format) const {
    return CalendarClock::parse(time, format);
}

int MyTime::BuTruChechLechMuiGio() const {
    auto& store = Preferences::store();
    const std::string current = currentOffsetText();
    if (!store.hasKey(kTimeZone)) {
        storeText(kTimeZone, current);
        return 0;
    }
    const std::string stored = store.getString(kTimeZone);
    // The same offset text needs no parsing, so the correction is 0 even if that text could not be
    // read as minutes.
    if (stored == current) return 0;
    auto storedMinutes = CalendarClock::offsetMinutes(stored);
    auto currentMinutes = CalendarClock::offsetMinutes(current);
    if (!storedMinutes || !currentMinutes) {
        engine::log::warn("MyTime: stored time zone \"{}\" is unreadable; no correction", stored);
        return 0;
    }
    // With a first start at UTC+7 and the device now at UTC+9 this is 420 - 540 = -120, which
    // turns 15:00 here into 13:00 there.
    return *storedMinutes - *currentMinutes;
}

engine::Routine MyTime::checkTimeOnline() {
    // Stored before any request, so the first-start zone is on record even if the server never
    // answers.
    if (!Preferences::store().hasKey(kTimeZone)) storeText(kTimeZone, currentOffsetText());

    const std::string url = Settings::getString("timeServerUrl");
    if (url.empty()) {
        // No server is set: the device clock answers for it, at once.
        static bool told = false;
        if (!told) engine::log::debug("MyTime: no time server set (timeServerUrl); using the device clock");
        told = true;
        deltaTime = static_cast<float>(world().time().realtimeSinceStartup);
        timeOnline = CalendarClock::addMinutes(GetCurrentTime(), BuTruChechLechMuiGio());
        checkDayAndWeek();
        isCheckedTimeOnline = true;
        co_return;
    }
    const double timeout = Settings::getNumber("timeServerTimeoutSeconds");
    const double retry = Settings::getNumber("timeServerRetrySeconds");
    for (int attempt = 1;; ++attempt) {
        auto request = std::make_unique<HttpGet>(url, timeout);
        // The coroutine frame owns the request, so this raw pointer stays valid in the wait below
        // until the loop turns.
        HttpGet* pending = request.get();
        co_await engine::waitUntil([pending] { return pending->done(); });

        const HttpResponse& answer = pending->response();
        deltaTime = static_cast<float>(world().time().realtimeSinceStartup);
        // Only the date header counts here; an answer with an error status still gives the time if
        // it has one.
        if (auto header = answer.header("date")) {
            if (auto utc = CalendarClock::parseHttpDate(*header)) {
                // The device offset takes UTC to local time and the correction takes that to the
                // first-start zone: 540 - 120 = 420 minutes for the UTC+7 case.
                const long long minutes = deviceNow().utcOffsetMinutes + BuTruChechLechMuiGio();
                timeOnline = CalendarClock::addMinutes(*utc, minutes);
                break;
            }
        }
        // Attempts 1, 60, 120 and so on are logged, so a long time offline does not flood the log.
        if (attempt == 1 || attempt % 60 == 0)
            engine::log::warn("MyTime: no usable time from {} ({}); asking again", url,
                              answer.error.empty() ? "no date header" : answer.error);
        if (retry > 0) co_await engine::waitRealSeconds(retry);
    }
    checkDayAndWeek();
    isCheckedTimeOnline = true;
}

void MyTime::checkDayAndWeek() {
    auto& store = Preferences::store();
    engine::PreferenceStore::Transaction transaction(store);  // one sync of the disk for the lot

    const bool dayKnown = store.hasKey(kFirstLoginDay);
    std::optional<DateTime> lastDay = dayKnown ? GetTime(store.getString(kFirstLoginDay)) : std::nullopt;
    if (dayKnown && !lastDay)
        engine::log::warn("MyTime: {} is unreadable; counting today as a new day", kFirstLoginDay);
    // Absent, unreadable and earlier dates all set the flag, but the event below needs a readable
    // earlier date.
    if (!lastDay || CheckNewDay(*lastDay)) {
        isFirstLoginNewDay = true;
        storeText(kFirstLoginDay, GetCurrentTimeStr(false));
        // Only a day that really changed is an open-app day for analytics.
        if (lastDay) onOpenAppNewDay.invoke();
    }

    if (!store.hasKey(kFirstLoginWeek)) {
        isFirstLoginNewWeek = true;
        storeText(kFirstLoginWeek, GetCurrentTimeStr(true));
    } else if (auto lastWeek = GetTime(store.getString(kFirstLoginWeek))) {
        if (CheckNewWeek(*lastWeek)) {
            isFirstLoginNewWeek = true;
            storeText(kFirstLoginWeek, GetCurrentTimeStr(false));
        }
    } else {
        engine::log::warn("MyTime: {} is unreadable; starting a new week", kFirstLoginWeek);
        isFirstLoginNewWeek = true;
        storeText(kFirstLoginWeek, GetCurrentTimeStr(false));
    }
}

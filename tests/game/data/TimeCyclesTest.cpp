/*
 * Checks the calendar and start-of-day code against a replaceable local clock and, where server
 * time matters, a small HTTP server on the loopback address. The tests set the stored keys,
 * settings and clock first, then create the component and step frames, because the start check
 * works from what it finds at that point. Pure date rules are called directly through tables of
 * cases. The start tests mix simulated frames with short real sleeps, since the HTTP reply arrives
 * in wall time.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "DataTestSupport.h"
#include "game/data/CalendarClock.h"
#include "game/data/MyTime.h"
#include "game/data/RealTime.h"

namespace {

// Time of day defaults to midnight, so at(2024, 2, 29) equals the parsed text "29/02/2024
// 00:00:00".
DateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) { return {y, mo, d, h, mi, s}; }

class TimeTest : public datatest::DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // 15:20 at +07:00 is the same instant as the 08:20 GMT that TimeServer sends, so device
        // time and server time agree unless a test moves the clock.
        setNow(at(2026, 12, 23, 15, 20, 0), 7 * 60);
    }
    void TearDown() override {
        // The installed function captures this fixture, while the clock hook is static and
        // outlives it. It has to be removed before the fixture is destroyed.
        CalendarClock::setNow(nullptr);
        DataTest::TearDown();
    }
    // The local time is taken as already being wall time; the offset is only stored beside it, not
    // added. The hook reads the member at each call, so calling this again moves time for
    // components that already exist.
    void setNow(DateTime local, int offsetMinutes) {
        now = {local, offsetMinutes};
        CalendarClock::setNow([this] { return std::optional<LocalNow>(now); });
    }
    MyTime& makeMyTime() { return world->create("MyTime").addComponent<MyTime>(); }

    LocalNow now;
};

TEST_F(TimeTest, NewDayComparesCalendarDates) {
    auto& clock = makeMyTime();
    struct Case {
        DateTime now, old;
        bool newDay;
    };
    // Only the calendar date counts, and it must be later than the old one. Two minutes across
    // midnight is a new day, while 23 hours 59 minutes within 10 March is not.
    const Case cases[] = {
        {at(2026, 1, 2, 0, 1), at(2026, 1, 1, 23, 59), true},     // two minutes, across midnight
        {at(2026, 1, 1, 0, 0, 10), at(2025, 12, 31, 8), true},    // across the year
        {at(2026, 3, 10, 10), at(2026, 3, 11, 9), false},         // clock set back a day
        {at(2026, 3, 10, 23, 59), at(2026, 3, 10, 0, 0), false},  // same day
        {at(2026, 3, 1), at(2026, 2, 28, 23), true},
    };
    for (const auto& c : cases) {
        setNow(c.now, 0);
        EXPECT_EQ(clock.CheckNewDay(c.old), c.newDay)
            << CalendarClock::format(c.old, clock.format) << " -> " << CalendarClock::format(c.now, clock.format);
    }
}

TEST_F(TimeTest, NewWeekStartsOnTheFollowingMondayAtTheSameTime) {
    auto& clock = makeMyTime();
    // 21 December 2026 is a Monday, the 23rd a Wednesday.
    struct Case {
        // The order here is old, then now, the reverse of the new-day table above.
        DateTime old, now;
        bool newWeek;
    };
    // The limit is the first Monday after the old date, at the old time of day, and reaching it
    // exactly counts. From Wednesday 23 December 15:20 that is Monday 28 December 15:20, so
    // 15:19:59 is still the old week. From Monday the 21st at 00:00 it is the 28th at 00:00.
    const Case cases[] = {
        {at(2026, 12, 21), at(2026, 12, 27, 23, 59, 59), false},
        {at(2026, 12, 21), at(2026, 12, 28), true},
        {at(2026, 12, 21), at(2026, 12, 21, 12), false},  // the same Monday is not "after"
        {at(2026, 12, 23, 15, 20), at(2026, 12, 28, 15, 19, 59), false},
        {at(2026, 12, 23, 15, 20), at(2026, 12, 28, 15, 20), true},
        {at(2026, 12, 23, 15, 20), at(2027, 2, 1), true},
    };
    for (const auto& c : cases) {
        setNow(c.now, 0);
        EXPECT_EQ(clock.CheckNewWeek(c.old), c.newWeek)
            << CalendarClock::format(c.old, clock.format) << " -> " << CalendarClock::format(c.now, clock.format);
    }
}

TEST_F(TimeTest, ZoneCorrectionIsStoredMinusCurrent) {
    auto& clock = makeMyTime();
    struct Case {
        const char* stored;
        int currentMinutes;
        int correction;
    };
    // The result is in minutes, stored offset minus current offset. "+07:00" is 420, and against
    // 480 it gives -60; "+00:00" against -300 gives 300.
    const Case cases[] = {
        {"+07:00", 8 * 60, -60},  {"-03:30", 0, -210}, {"+05:45", 5 * 60 + 45, 0},
        {"+00:00", -5 * 60, 300}, {"garbage", 60, 0},  // unreadable stored zone: no correction
    };
    for (const auto& c : cases) {
        store().setString("timeZone", c.stored);
        setNow(at(2026, 6, 1), c.currentMinutes);
        EXPECT_EQ(clock.BuTruChechLechMuiGio(), c.correction) << c.stored << " vs " << c.currentMinutes;
    }
    // With no stored zone the call records the current one and returns 0, so it writes as well as
    // reads: -150 minutes is saved as "-02:30".
    store().deleteKey("timeZone");
    setNow(at(2026, 6, 1), -150);
    EXPECT_EQ(clock.BuTruChechLechMuiGio(), 0);
    EXPECT_EQ(store().getString("timeZone"), "-02:30");
}

TEST_F(TimeTest, TextsParseExactly) {
    auto& clock = makeMyTime();
    EXPECT_EQ(clock.GetTime("31/12/2025 23:59:59"), at(2025, 12, 31, 23, 59, 59));
    EXPECT_EQ(clock.GetTime("29/02/2024 00:00:00"), at(2024, 2, 29));
    // Each text breaks the format in its own way: no seconds, unpadded day and month, day 32, 29
    // February outside a leap year, hour 24, wrong separators, a trailing space, and nothing at
    // all.
    for (const char* bad : {"31/12/2025 23:59", "1/1/2025 00:00:00", "32/01/2025 00:00:00", "29/02/2025 00:00:00",
                            "31/12/2025 24:00:00", "31-12-2025 10:00:00", "31/12/2025 10:00:00 ", ""})
        EXPECT_EQ(clock.GetTime(bad), std::nullopt) << '"' << bad << '"';
    // A format without time fields leaves the time at midnight.
    EXPECT_EQ(clock.GetTime("23:12:2026", "dd:MM:yyyy"), at(2026, 12, 23));

    setNow(at(2026, 1, 5, 9, 7, 3), 0);
    EXPECT_EQ(clock.GetCurrentTimeStr(false), "05/01/2026 09:07:03");
    // The flag zeroes the time of day but keeps the full format, so the text can still be read
    // back by GetTime.
    EXPECT_EQ(clock.GetCurrentTimeStr(true), "05/01/2026 00:00:00");

    // The result holds the GMT fields as written, with no zone applied. Other date forms, other
    // zones, impossible days and unknown month names give nullopt.
    EXPECT_EQ(CalendarClock::parseHttpDate("Sun, 06 Nov 1994 08:49:37 GMT"), at(1994, 11, 6, 8, 49, 37));
    for (const char* bad : {"Sunday, 06-Nov-94 08:49:37 GMT", "Sun, 06 Nov 1994 08:49:37 PST",
                            "Sun, 31 Feb 1994 08:49:37 GMT", "Sun, 06 Abc 1994 08:49:37 GMT", ""})
        EXPECT_EQ(CalendarClock::parseHttpDate(bad), std::nullopt) << bad;
    // The sign covers hours and minutes together: -210 is -(3 * 60 + 30), not -3 hours plus 30
    // minutes.
    EXPECT_EQ(CalendarClock::offsetText(-210), "-03:30");
    EXPECT_EQ(CalendarClock::offsetMinutes("+14:00"), 840);
}

// A time server on 127.0.0.1 that answers with a date header while `withDate` is set.
class TimeServer {
public:
    TimeServer() {
        server.Get("/", [this](const httplib::Request&, httplib::Response& res) {
            ++requests;
            if (withDate) res.set_header("Date", "Wed, 23 Dec 2026 08:20:00 GMT");
            res.set_content("ok", "text/plain");
        });
        // Binding happens here rather than on the thread, so the port is known before anyone can
        // call url().
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
    }
    ~TimeServer() {
        server.stop();
        // The thread uses the server member, and destroying a std::thread that is still joinable
        // ends the program, so it is joined here.
        thread.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port) + "/"; }

    httplib::Server server;
    // Atomic because the test thread sets it while the request handler reads it on a server
    // thread; the request count is shared the other way round.
    std::atomic<bool> withDate{true};
    std::atomic<int> requests{0};
    int port = 0;
    std::thread thread;
};

class MyTimeStartTest : public TimeTest {
protected:
    void useServer(double retrySeconds = 0) {
        // The raw strings join into one JSON object. std::to_string writes a plain decimal, so
        // 0.01 becomes 0.010000, which is a valid JSON number.
        Settings::apply(R"({"timeServerUrl":")" + timeServer.url() +
                        R"(","timeServerTimeoutSeconds":5,"timeServerRetrySeconds":)" + std::to_string(retrySeconds) +
                        "}");
    }
    // Steps frames until the start check is over (or about five seconds of wall time pass).
    bool runUntilChecked(MyTime& clock) {
        for (int i = 0; i < 1000 && !clock.isCheckedTimeOnline; ++i) {
            step();
            // Stepping frames alone would not give the server real time to answer. 1000 rounds of
            // 5 ms make up the five-second limit.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return clock.isCheckedTimeOnline;
    }
    TimeServer timeServer;
};

TEST_F(MyTimeStartTest, FirstStartEverRecordsZoneDayAndWeek) {
    useServer();
    setNow(at(2026, 12, 23, 15, 20, 0), 7 * 60);
    auto& clock = makeMyTime();
    ASSERT_TRUE(runUntilChecked(clock));
    EXPECT_TRUE(clock.isFirstLoginNewDay);
    EXPECT_TRUE(clock.isFirstLoginNewWeek);
    EXPECT_EQ(store().getString("timeZone"), "+07:00");
    // The day record keeps the time of the start, while the first week record is cut to midnight.
    // The next new week therefore begins on Monday 28 December at 00:00, not at 15:20.
    EXPECT_EQ(store().getString("FirstLoginDay"), "23/12/2026 15:20:00");
    EXPECT_EQ(store().getString("FirstLoginWeek"), "23/12/2026 00:00:00");
    // The first start sets the new-day flag but is not announced. The announcement comes only when
    // an earlier day was on record, as the later-start cases show.
    EXPECT_EQ(openAppCalls, 0);
    EXPECT_EQ(clock.timeOnline, at(2026, 12, 23, 15, 20, 0));  // 08:20 GMT seen from +07:00
}

TEST_F(MyTimeStartTest, LaterStartsCountNewDaysAndWeeks) {
    useServer();
    store().setString("timeZone", "+07:00");
    struct Case {
        DateTime now;
        int offset;
        const char* lastDay;
        const char* lastWeek;
        bool newDay, newWeek;
        const char* dayAfter;
        const char* weekAfter;
        DateTime online;
    };
    // The server always answers 23 December 08:20 GMT, so the online time is the same in each row.
    // The day and week results follow the device clock instead: the second row is a new day on the
    // 24th although the server still says the 23rd.
    const Case cases[] = {
        // Same day, same week: nothing changes.
        {at(2026, 12, 23, 18), 420, "23/12/2026 09:00:00", "21/12/2026 00:00:00", false, false, "23/12/2026 09:00:00",
         "21/12/2026 00:00:00", at(2026, 12, 23, 15, 20)},
        // 00:01 after a 23:59 start, in a week that began on Monday at 00:00.
        {at(2026, 12, 24, 0, 1), 420, "23/12/2026 23:59:00", "21/12/2026 00:00:00", true, false, "24/12/2026 00:01:00",
         "21/12/2026 00:00:00", at(2026, 12, 23, 15, 20)},
        // The next Monday at the stored time of day: new week, stored with its time of day. The
        // device moved one hour east, so server time is still expressed at +07:00.
        {at(2026, 12, 28, 15, 20), 480, "27/12/2026 10:00:00", "21/12/2026 15:20:00", true, true, "28/12/2026 15:20:00",
         "28/12/2026 15:20:00", at(2026, 12, 23, 15, 20)},
    };
    for (const auto& c : cases) {
        store().setString("FirstLoginDay", c.lastDay);
        store().setString("FirstLoginWeek", c.lastWeek);
        setNow(c.now, c.offset);
        openAppCalls = 0;
        auto& clock = makeMyTime();
        ASSERT_TRUE(runUntilChecked(clock));
        EXPECT_EQ(clock.isFirstLoginNewDay, c.newDay) << c.lastDay;
        EXPECT_EQ(clock.isFirstLoginNewWeek, c.newWeek) << c.lastWeek;
        EXPECT_EQ(openAppCalls, c.newDay ? 1 : 0) << c.lastDay;
        EXPECT_EQ(store().getString("FirstLoginDay"), c.dayAfter);
        EXPECT_EQ(store().getString("FirstLoginWeek"), c.weekAfter);
        EXPECT_EQ(clock.timeOnline, c.online) << c.lastDay;
        EXPECT_EQ(store().getString("timeZone"), "+07:00");  // never changed after the first start
        // Removes this row's component at once, so the next row starts its own check from the
        // newly stored values.
        world->destroyImmediate(&clock.node());
    }
}

TEST_F(TimeTest, WithNoServerSetTheDeviceClockDecidesAtOnceAndEveryListenerHearsANewDay) {
    // The built-in setting names no server.
    store().setString("timeZone", "+07:00");
    store().setString("FirstLoginDay", "22/12/2026 21:00:00");
    int second = 0;
    MyTime::onOpenAppNewDay.add([&] { ++second; });
    auto& clock = makeMyTime();
    // One frame is enough, as there is no reply to wait for.
    step();
    EXPECT_TRUE(clock.isCheckedTimeOnline);
    EXPECT_TRUE(clock.isFirstLoginNewDay);
    EXPECT_TRUE(clock.isFirstLoginNewWeek);  // no week recorded yet
    EXPECT_EQ(store().getString("FirstLoginDay"), "23/12/2026 15:20:00");
    EXPECT_EQ(store().getString("FirstLoginWeek"), "23/12/2026 00:00:00");
    EXPECT_EQ(clock.timeOnline, at(2026, 12, 23, 15, 20, 0));
    EXPECT_EQ(openAppCalls, 1);
    EXPECT_EQ(second, 1);
}

TEST_F(MyTimeStartTest, NoUsableAnswerKeepsAskingAndDecidesNothing) {
    useServer(0.01);
    // The server still answers with a normal body, so this covers a reply that arrives but carries
    // no time, unlike an unreachable server.
    timeServer.withDate = false;
    auto& clock = makeMyTime();
    // Waits up to 0.6 seconds for a third request, which shows that the check repeats more than
    // once.
    for (int i = 0; i < 60 && timeServer.requests < 3; ++i) {
        step();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_GE(timeServer.requests, 3);
    EXPECT_FALSE(clock.isCheckedTimeOnline);
    EXPECT_FALSE(clock.isFirstLoginNewDay);
    EXPECT_FALSE(store().hasKey("FirstLoginDay"));
    EXPECT_TRUE(store().hasKey("timeZone"));  // written before asking

    timeServer.withDate = true;  // the network comes back
    EXPECT_TRUE(runUntilChecked(clock));
    EXPECT_TRUE(store().hasKey("FirstLoginDay"));
}

TEST_F(MyTimeStartTest, UnreachableServerAndDestroyedClockLeaveNoThreadBehind) {
    Settings::apply(R"({"timeServerUrl":"http://127.0.0.1:1/","timeServerRetrySeconds":0.01})");
    auto& clock = makeMyTime();
    // About 40 ms of sleeping against a 10 ms retry delay leaves room for more than one attempt.
    for (int i = 0; i < 20; ++i) {
        step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_FALSE(clock.isCheckedTimeOnline);
    world->destroyImmediate(&clock.node());  // joins the pending request
    EXPECT_EQ(MyTime::instance, nullptr);
}

TEST_F(TimeTest, RealTimeShowsTheLocalDate) {
    auto& day = world->create("RealTime").addComponent<RealTime>();
    EXPECT_EQ(day.dateString, "");
    EXPECT_EQ(day.i, 5.f);
    step();
    EXPECT_EQ(day.dateString, "23:12:2026");

    // The date changes right after the first text was made. Taking 60 frames as a second, the next
    // check comes after about 4 seconds and the last after about 6, on either side of the refresh.
    setNow(at(2026, 12, 24, 0, 0, 1), 420);
    step(60 * 4);
    EXPECT_EQ(day.dateString, "23:12:2026");  // within the five-second refresh
    step(60 * 2);
    EXPECT_EQ(day.dateString, "24:12:2026");

    // A clock that cannot tell the time clears the text at the next refresh instead of leaving the
    // old date up.
    CalendarClock::setNow([] { return std::optional<LocalNow>(); });
    step(60 * 6);
    EXPECT_EQ(day.dateString, "");
}

}  // namespace

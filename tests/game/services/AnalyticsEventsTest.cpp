/*
 * Checks which analytics events go out, and how they are kept in memory, written to the log file
 * and posted to a collector. The EvenADS tests plant counters in the preferences, trigger a
 * session, win, play or new day, and compare the milestone events with those expected. The log
 * tests set small size caps and inspect the current and the rotated file. The time server and the
 * collector are real HTTP servers on the local machine, so those tests mix simulated frames with
 * real waiting.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "game/data/CalendarClock.h"
#include "game/data/MyTime.h"
#include "game/data/Preferences.h"
#include "game/services/EvenADS.h"
#include "tests/game/services/ServicesFixture.h"

namespace {

// A services world whose analytics is open (the remote settings were read).
struct Analytics : ServicesWorld {
    explicit Analytics(const std::string& extra = "{}") : ServicesWorld(remoteDocument(kAdsFromTheStart), extra) {
        h.stepUntil([&] { return bridge().isAnalyticsReady; }, 2);
    }
    EvenADS& even() { return *EvenADS::instance; }
    std::vector<std::string> names() {
        std::vector<std::string> out;
        for (const auto& e : analytics().sent()) out.push_back(e.name);
        return out;
    }
    // Keeps only the milestone events, in the order they were sent, so that other events sent by
    // the running services do not disturb the comparisons.
    std::vector<std::string> milestones() {
        std::vector<std::string> out;
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // prefix test.
        for (auto& n : names())
            if (n.rfind("session_", 0) == 0 || n == "OpenAppD1") out.push_back(n);
        return out;
    }
};

using Names = std::vector<std::string>;

TEST(EvenADS, SessionStartsCountOncePerRunAndByDay) {
    struct Case {
        int before, day;
        Names sent;
    };
    // The two lists passed below pair up: count 5 has day limit 2, and count 10 has day limit 5. A
    // count that is reached always sends the plain event, and adds the day event while the day is
    // within its limit, inclusive. So the tenth start on day 5 sends both and on day 6 only one,
    // while a sixth start sends nothing.
    const Case cases[] = {
        {4, 0, {"session_start_5", "session_start_5_in_d0"}},
        {4, 3, {"session_start_5"}},
        {9, 5, {"session_start_10", "session_start_10_in_d5"}},
        {9, 6, {"session_start_10"}},
        {5, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before * 100 + c.day);
        Analytics s;
        s.h.prefs().setInt("session_start", c.before);
        s.h.prefs().setInt("Day", c.day);
        for (int i = 0; i < 4; ++i) s.even().Even_SessionStart({2, 5}, {5, 10});
        EXPECT_EQ(s.milestones(), c.sent);
        EXPECT_EQ(s.h.prefs().getInt("session_start"), c.before + 1);  // later calls of the run change nothing
    }
}

TEST(EvenADS, WinsAndPlaysSendTheirMilestones) {
    struct Case {
        int winsBefore, day;
        Names sent;
    };
    // Wins use the same pairs of limits but have no plain event: the fifth win on day 2 is sent,
    // and on day 3 nothing goes out.
    const Case cases[] = {
        {4, 2, {"session_playwin_5_in_d2"}},
        {4, 3, {}},
        {9, 5, {"session_playwin_10_in_d5"}},
        {9, 6, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.winsBefore * 100 + c.day);
        Analytics s;
        s.h.prefs().setInt("countWin", c.winsBefore);
        s.h.prefs().setInt("Day", c.day);
        s.even().Even_PlayGameWin({2, 5}, {5, 10});
        EXPECT_EQ(s.milestones(), c.sent);
        EXPECT_EQ(s.h.prefs().getInt("countWin"), c.winsBefore + 1);
        EXPECT_EQ(s.even().num_playWin, c.winsBefore + 1);
    }
    Analytics s;
    // Sixteen plays pass each threshold once, and the sixteenth shows that nothing repeats after
    // the last.
    for (int i = 0; i < 16; ++i) s.even().Even_PlayGame(5, 10, 15);
    EXPECT_EQ(s.milestones(), (Names{"session_play_5", "session_play_10", "session_play_15"}));
}

// A time server on 127.0.0.1 that answers with a date header, as MyTime needs.
struct DateServer {
    DateServer() {
        server.Get("/", [](const httplib::Request&, httplib::Response& res) {
            // The header stays the same on every start, so the day changes in these tests come
            // from CalendarClock.
            res.set_header("Date", "Wed, 23 Dec 2026 08:20:00 GMT");
            res.set_content("ok", "text/plain");
        });
        // Binding comes before the thread starts, so the port is already known when settings()
        // builds the address.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
    }
    ~DateServer() {
        // stop() makes the listening call return. The join has to follow, because destroying a
        // thread that is still joinable ends the process.
        server.stop();
        thread.join();
    }
    std::string settings() const {
        return R"({"timeServerUrl": "http://127.0.0.1:)" + std::to_string(port) + R"(/", "timeServerRetrySeconds": 0})";
    }
    httplib::Server server;
    int port = 0;
    std::thread thread;
};

// Starts MyTime on the local date `day` of December 2026 and waits for its new-day check.
void startOnDay(Analytics& s, int day) {
    // The day is captured by value because the clock function stays installed after this helper
    // returns.
    CalendarClock::setNow([day] { return std::optional<LocalNow>(LocalNow{{2026, 12, day, 10, 0, 0}, 0}); });
    if (MyTime::instance) {
        s.h.world().destroy(&MyTime::instance->node());
        // The frame lets the old MyTime go before a new one is created, as both are reached
        // through the same static instance.
        s.step();
    }
    auto& clock = s.h.world().create("MyTime").addComponent<MyTime>();
    // The server answers in real time while frames are simulated, so each frame also sleeps 5 ms.
    // 600 rounds give the answer about 3 s.
    for (int i = 0; i < 600 && !clock.isCheckedTimeOnline; ++i) {
        s.step();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(clock.isCheckedTimeOnline);
}

TEST(EvenADS, OpenAppD1GoesOutOnceOnTheFirstNewDayAndDaysAreCounted) {
    // Declared before the world, so that it outlives the MyTime that calls it, and because its
    // port goes into the world's settings.
    DateServer server;
    Analytics s(server.settings());
    // The installation's first start registers itself.
    EXPECT_EQ(s.h.prefs().getInt("OpenAppD1", 0), -1);
    startOnDay(s, 20);
    EXPECT_EQ(s.analytics().count("OpenAppD1"), 0);
    startOnDay(s, 20);  // the same day again
    EXPECT_EQ(s.analytics().count("OpenAppD1"), 0);
    startOnDay(s, 21);
    EXPECT_EQ(s.analytics().count("OpenAppD1"), 1);
    // The mark moves from -1 to 1 when the event is sent, and the event is not sent again on later
    // days.
    EXPECT_EQ(s.h.prefs().getInt("OpenAppD1"), 1);
    EXPECT_EQ(s.h.prefs().getInt("Day"), 1);
    // Day counts the new days on which the game was opened, not calendar days: going from the 21st
    // to the 23rd adds one.
    startOnDay(s, 23);
    EXPECT_EQ(s.analytics().count("OpenAppD1"), 1);
    EXPECT_EQ(s.h.prefs().getInt("Day"), 2);
    // With analytics off, the day still counts and nothing is written.
    AnalyticsService::setEnabled(false);
    startOnDay(s, 24);
    EXPECT_EQ(s.h.prefs().getInt("Day"), 3);
    // The clock function is static and would otherwise carry this test's date into later tests.
    CalendarClock::setNow(nullptr);
}

TEST(AnalyticsSwitch, OffKeepsWritesAndMemoryEmptyAndThePlayersChoiceWins) {
    const auto log = [](Analytics&) { return Preferences::dataFolder() / AnalyticsService::logFileName; };
    {
        Analytics s(R"({"analyticsEnabled": false})");
        // A plain event, a user property and a milestone take different calls into analytics, and
        // none may leave a trace.
        s.bridge().TrackingDataGame("level_start");
        s.bridge().UserPropertyData("level", "1");
        s.even().Even_PlayGameWin({2, 1}, {5, 10});
        EXPECT_TRUE(s.analytics().sent().empty());
        EXPECT_TRUE(s.analytics().userProperties().empty());
        EXPECT_FALSE(std::filesystem::exists(log(s)));
        // The player's switch overrides the setting.
        AnalyticsService::setEnabled(true);
        s.bridge().TrackingDataGame("level_start");
        EXPECT_EQ(s.analytics().count("level_start"), 1);
    }
    // The opposite case: the settings do not switch analytics off here, and the player's switch
    // does.
    Analytics s;
    AnalyticsService::setEnabled(false);
    s.bridge().TrackingDataGame("level_start");
    EXPECT_EQ(s.analytics().count("level_start"), 0);
}

TEST(AnalyticsLog, RotatesAtItsCapAndKeepsABoundedTailInMemory) {
    Analytics s(R"({"analyticsLogMaxBytes": 4000})");
    const auto folder = Preferences::dataFolder();
    // Ten events more than memory keeps force the oldest out. The checks accept any remainder
    // above half the limit, so they do not depend on how many entries are dropped at a time.
    for (size_t i = 0; i < AnalyticsService::kKeptInMemory + 10; ++i) s.bridge().TrackingDataGame("level_start");
    EXPECT_LE(s.analytics().sent().size(), AnalyticsService::kKeptInMemory);
    EXPECT_GT(s.analytics().sent().size(), AnalyticsService::kKeptInMemory / 2);
    ASSERT_TRUE(std::filesystem::exists(folder / AnalyticsService::rotatedFileName));
    EXPECT_LT(std::filesystem::file_size(folder / AnalyticsService::logFileName), 4000u);
    EXPECT_LT(std::filesystem::file_size(folder / AnalyticsService::rotatedFileName), 4000u);
    // No rotation left a line behind: the newest line is the last event.
    std::ifstream in(folder / AnalyticsService::logFileName);
    std::string line, last;
    while (std::getline(in, line)) last = line;
    EXPECT_NE(last.find("level_start"), std::string::npos);
}

// A line that would bring the log to exactly its cap rotates it first, newline counted. The
// time in each line changes its length from call to call, so the caps are swept around the
// line's size: one of them lands on the boundary whatever the clock says.
TEST(AnalyticsLog, ALineThatWouldFillTheLogToItsCapRotatesItFirst) {
    Analytics s;
    const auto folder = Preferences::dataFolder();
    const auto file = folder / AnalyticsService::logFileName, rotated = folder / AnalyticsService::rotatedFileName;
    const std::string filler(300, 'x');
    // Events from the start may already be in the log, so it is removed to measure a single line.
    std::filesystem::remove(file);
    s.bridge().TrackingDataGame("level_start");
    const auto line = std::filesystem::file_size(file);  // one line, newline included
    // For a line of L bytes, the filler and its newline make 301, and the caps run from 295 + L to
    // 307 + L. At 301 + L the new line would fill the log exactly, so the filler must move to the
    // rotated file first. With a larger cap both may stay together, and in either case the log
    // ends below its cap.
    for (auto cap = filler.size() + 1 + line - 6; cap <= filler.size() + 1 + line + 6; ++cap) {
        // Removed each round, so that a rotated file found below was made in this round.
        std::filesystem::remove(rotated);
        // The unnamed stream closes at the end of the statement, so its bytes are in the file
        // before the next event is logged.
        std::ofstream(file, std::ios::trunc) << filler << '\n';
        ASSERT_TRUE(Settings::apply(R"({"analyticsLogMaxBytes": )" + std::to_string(cap) + "}"));
        s.bridge().TrackingDataGame("level_start");
        EXPECT_LT(std::filesystem::file_size(file), cap) << "cap " << cap;
        if (std::filesystem::exists(rotated)) {
            EXPECT_EQ(std::filesystem::file_size(rotated), filler.size() + 1) << "cap " << cap;
        }
    }
    // An empty log is not rotated for a line longer than the cap: the older generation stays.
    std::ofstream(rotated, std::ios::trunc) << filler << '\n';
    std::ofstream(file, std::ios::trunc).close();
    ASSERT_TRUE(Settings::apply(R"({"analyticsLogMaxBytes": 10})"));
    // Rotating now would replace the 301 bytes of the older generation with an empty file.
    s.bridge().TrackingDataGame("level_start");
    EXPECT_EQ(std::filesystem::file_size(rotated), filler.size() + 1);
}

// A collector that takes 3 s to answer must not hold the game's exit.
TEST(AnalyticsLog, ASlowCollectorDoesNotHoldTheExit) {
    httplib::Server server;
    // Atomic, because the handler counts on a server thread while the test reads it here.
    std::atomic<int> posts{0};
    server.Post("/collect", [&](const httplib::Request&, httplib::Response& res) {
        ++posts;
        for (int i = 0; i < 30; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        res.set_content("{}", "application/json");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    double exitSeconds = 0;
    {
        GameHarness h;
        ASSERT_TRUE(Settings::apply(R"({"analyticsCollectorUrl": "http://127.0.0.1:)" + std::to_string(port) +
                                    R"(/collect"})"));
        auto service = std::make_unique<AnalyticsService>();
        for (int i = 0; i < 20; ++i) service->LogEvent("level_start");
        // Waits up to 2 s for a post to reach the server. The exit is worth timing only while a
        // request is still unanswered.
        for (int i = 0; i < 400 && posts.load() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_GE(posts.load(), 1);
        const auto t0 = std::chrono::steady_clock::now();
        service.reset();  // what the game's exit does
        exitSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        Settings::reset();
    }
    // Stopping comes after the measurement, since the join may have to wait for the handler to
    // finish its 3 s.
    server.stop();
    thread.join();
    EXPECT_LT(exitSeconds, 1.0);
}

}  // namespace

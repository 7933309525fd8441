/*
 * Checks how a remote settings document becomes ad intervals, stored preferences and an open
 * analytics gate, and what remains in force when the document is malformed, the fetch fails or the
 * server is slow. Parsing is tested alone first; the service tests then build a world, step its
 * frames and read the result from the hub, the bridge, the preferences and the log. Frame order
 * matters: the first read comes before activation and finds nothing, so applied values are looked
 * for only after the retry, about three seconds later. The closing group is compiled only where
 * httplib.h is found.
 */
#include <gtest/gtest.h>

#include <atomic>

#include <nlohmann/json.hpp>

#include "game/data/Preferences.h"
#include "game/services/FileData.h"
#include "tests/game/services/ServicesFixture.h"

namespace {

// These numbers differ from the defaults of 0, 40, 45 and 0, so a test that reads 3, 30 or 20
// knows the document was applied.
const std::string kAds =
    R"({"LevelAllowADS": 3, "timeIntersitialDefault": 30, "timeIntersitialIdle": 20, "firstTime": 1})";

TEST(FileData, MissingOrWrongMembersReadAsZeroAndEmpty) {
    FileData d;
    ASSERT_TRUE(
        FileData::parse(R"({"LevelAllowADS": 4, "iconUrl": "http://i", "firstTime": "yes", "videoUrl": 7})", d));
    EXPECT_EQ(d.LevelAllowADS, 4);
    EXPECT_EQ(d.iconUrl, "http://i");
    EXPECT_EQ(d.firstTime, 0);
    EXPECT_EQ(d.videoUrl, "");
    EXPECT_EQ(d.timeIntersitialDefault, 40) << "missing intervals keep the game's own";
    EXPECT_EQ(d.timeIntersitialIdle, 45);
    EXPECT_EQ(d.androidApp, "");

    // 9 is a marker: a failed parse must leave the caller's object as it was. The last text breaks
    // off after a readable LevelAllowADS of 2, so a parser that filled fields as it went would
    // show up here.
    FileData kept;
    kept.LevelAllowADS = 9;
    for (const char* bad : {"", "not json", "[1,2]", "{\"LevelAllowADS\": 2"}) {
        SCOPED_TRACE(bad);
        std::string why;
        EXPECT_FALSE(FileData::parse(bad, kept, &why));
        EXPECT_FALSE(why.empty());
        EXPECT_EQ(kept.LevelAllowADS, 9);
    }
}

// A remote number outside its range is never used: an interval of 0 would ask for an ad every
// frame, 1e300 does not fit an int.
TEST(FileData, OutOfRangeNumbersFallBackToTheirDefaults) {
    struct Case {
        const char* member;
        const char* value;
        // A pointer to member lets one row name both the JSON key and the field that has to
        // receive it.
        int FileData::*field;
        int expected;
    };
    // The rows for 4 and 5 pin the lowest accepted default interval: 4 falls back to 40, 5 is
    // kept. A fraction within range is cut, not refused, so 30.7 gives 30.
    const Case cases[] = {
        {"timeIntersitialDefault", "0", &FileData::timeIntersitialDefault, 40},
        {"timeIntersitialDefault", "4", &FileData::timeIntersitialDefault, 40},
        {"timeIntersitialDefault", "1e300", &FileData::timeIntersitialDefault, 40},
        {"timeIntersitialDefault", "-1e300", &FileData::timeIntersitialDefault, 40},
        {"timeIntersitialDefault", "5", &FileData::timeIntersitialDefault, 5},
        {"timeIntersitialDefault", "30.7", &FileData::timeIntersitialDefault, 30},
        {"timeIntersitialIdle", "4294967301", &FileData::timeIntersitialIdle, 45},  // wraps to 5 as an int
        {"timeIntersitialIdle", "18446744073709551615", &FileData::timeIntersitialIdle, 45},
        {"firstTime", "2", &FileData::firstTime, 0},
        {"firstTime", "1", &FileData::firstTime, 1},
        {"LevelAllowADS", "-3", &FileData::LevelAllowADS, 0},
        {"LevelAllowADS", "1e9", &FileData::LevelAllowADS, 0},
        {"endgameShowVideo", "-1", &FileData::endgameShowVideo, 0},
    };
    for (const Case& c : cases) {
        FileData d;
        // The value is pasted in unquoted, so the parser meets the raw number, as in {"firstTime":
        // 2}. Text such as 1e300 therefore reaches it without passing through a C++ type first.
        const std::string text = std::string("{\"") + c.member + "\": " + c.value + "}";
        ASSERT_TRUE(FileData::parse(text, d)) << text;
        EXPECT_EQ(d.*c.field, c.expected) << text;
    }
}

TEST(ServiceHub, AppliesRemoteSettingsAfterTheRetryAndOpensAnalytics) {
    ServicesWorld s(remoteDocument(kAds, 0));
    s.step();
    // Sent before the settings were read: dropped.
    s.bridge().TrackingDataGame("early_event");
    EXPECT_EQ(s.analytics().count("early_event"), 0);
    EXPECT_EQ(s.analytics().count("app_open"), 1);
    s.step();  // the fetch completes; activation is not awaited, so the first read is empty
    EXPECT_TRUE(ServiceController::instance->isCheckRemote);
    EXPECT_TRUE(s.logged("Load Again"));
    EXPECT_FALSE(ServiceController::instance->ischeckS3);
    EXPECT_TRUE(s.bridge().isAnalyticsReady);
    // The same name is sent again on purpose: a count of 1 shows that the earlier event was
    // dropped, while a queued one would make it 2.
    s.bridge().TrackingDataGame("early_event");
    EXPECT_EQ(s.analytics().count("early_event"), 1);

    s.stepSeconds(3.1);
    auto& hub = *ServiceController::instance;
    // isCheckRemote was already true after the empty first read; ischeckS3 turns true only once
    // the ad settings have been applied.
    EXPECT_TRUE(hub.ischeckS3);
    EXPECT_TRUE(s.logged("thanh cong roi"));
    EXPECT_EQ(hub.levelAllowADS, 3);
    EXPECT_FLOAT_EQ(s.max().TimeShowAdDefault(), 30.f);
    EXPECT_EQ(s.max().OpenAdsOnAwake(), 1);
    EXPECT_FLOAT_EQ(s.bridge().TimeIntersitialIdle(), 20.f);
    EXPECT_FLOAT_EQ(s.h.prefs().getFloat("TimeIntersitialIdle"), 20.f);
    // showads_aoa_android = 0 switches app-open ads off in the store.
    EXPECT_TRUE(s.h.prefs().hasKey("CanShowAdsAOA"));
    // The fallback of -1 keeps a missing key from passing as a stored 0.
    EXPECT_EQ(s.h.prefs().getInt("CanShowAdsAOA", -1), 0);
    EXPECT_FALSE(s.bridge().CanShowAdsAOA());
    // The gap counts from the arrival of the settings.
    EXPECT_NEAR(s.max().lastTimeShowAds, s.now(), 0.1);
}

TEST(ServiceHub, MalformedAdSettingsKeepTheStoredDefaults) {
    ServicesWorld s(remoteDocument("{\"LevelAllowADS\": 3,"));
    // 55 is neither the built-in 40 nor the 30 of kAds, so finding it afterwards shows that the
    // rejected settings wrote nothing over it.
    s.h.prefs().setFloat("TimeShowAdDefault", 55.f);
    s.stepSeconds(5);
    auto& hub = *ServiceController::instance;
    EXPECT_FALSE(hub.ischeckS3);
    EXPECT_EQ(hub.levelAllowADS, 0);
    EXPECT_FLOAT_EQ(s.max().TimeShowAdDefault(), 55.f);
    EXPECT_TRUE(s.logged("rejected"));
    // Analytics still opens: the settings were read, badly.
    EXPECT_TRUE(s.bridge().isAnalyticsReady);
}

TEST(ServiceHub, FailedFetchOrDependencyCheckLeavesAnalyticsClosed) {
    struct Case {
        const char* name;
        std::string settings;
        const char* line;
    };
    for (const Case& c : {Case{"unreadable file", R"({"remoteConfigUrl": "/nonexistent/remote.json"})",
                               "Fetch failed for unknown reason"},
                          Case{"no dependencies", R"({"remoteServicesAvailable": false})", "Could not resolve"}}) {
        SCOPED_TRACE(c.name);
        // Both cases pass the same well-formed ad settings, so the failure comes from the settings
        // string alone.
        ServicesWorld s(remoteDocument(kAds), c.settings);
        s.stepSeconds(5);
        EXPECT_TRUE(s.logged(c.line));
        EXPECT_FALSE(s.bridge().isAnalyticsReady);
        EXPECT_FALSE(ServiceController::instance->ischeckS3);
        s.bridge().TrackingDataGame("lost");
        EXPECT_EQ(s.analytics().count("lost"), 0);
    }
}

TEST(Bridge, ConvertsParametersAndDropsUnsetOnes) {
    ServicesWorld s(remoteDocument(kAds));
    s.stepSeconds(1);
    ASSERT_TRUE(s.bridge().isAnalyticsReady);
    // The -1 and the empty string stand for unset values and must vanish, while the other three
    // keep their order. The int arrives as int64_t and the float as double; 2.5 is exact in both
    // floating types, so plain equality works.
    s.bridge().TrackingDataGame("kinds", {Parameter("t", "text"), Parameter("i", 7), Parameter("none", -1),
                                          Parameter("f", 2.5f), Parameter("empty", "")});
    const auto& e = s.analytics().sent().back();
    ASSERT_EQ(e.name, "kinds");
    const std::vector<AnalyticsParameter> want = {{"t", std::string("text")}, {"i", int64_t{7}}, {"f", 2.5}};
    EXPECT_EQ(e.parameters, want);
    s.bridge().UserPropertyData("level", "4");
    ASSERT_FALSE(s.analytics().userProperties().empty());
    EXPECT_EQ(s.analytics().userProperties().back(), (std::pair<std::string, std::string>{"level", "4"}));
    // Every event also lands in the local log of the data folder.
    EXPECT_TRUE(std::filesystem::exists(s.h.dataDir() / AnalyticsService::logFileName));
}

// The first start creates "firstLogin" at 0; every later start holds 1 (which app-open ads
// need), and only those set the "level" property.
TEST(Bridge, FirstLoginIsCreatedAtTheFirstStartAndHeldAtOneAfter) {
    for (bool exists : {false, true}) {
        SCOPED_TRACE(exists);
        // The last argument keeps the fixture from adding the hub and bridge, so the preference
        // can be seeded before they start. A stored 0 plays the part of an earlier first start and
        // must be raised to 1.
        ServicesWorld s(remoteDocument(kAds), "{}", false);
        if (exists) s.h.prefs().setInt("firstLogin", 0);
        engine::Node& n = s.h.world().create("Services");
        n.addComponent<ServiceController>();
        n.addComponent<BridgeController>();
        s.step();
        ASSERT_TRUE(s.h.prefs().hasKey("firstLogin"));
        EXPECT_EQ(s.h.prefs().getInt("firstLogin", -1), exists ? 1 : 0);
        EXPECT_EQ(s.logged("Set User Property: level"), exists);
    }
}

TEST(Bridge, SecondHubAndBridgeDestroyThemselves) {
    ServicesWorld s(remoteDocument(kAds));
    auto* hub = ServiceController::instance;
    auto* bridge = BridgeController::instance;
    engine::Node& copy = s.h.world().create("Copy");
    copy.addComponent<ServiceController>();
    copy.addComponent<BridgeController>();
    // The newcomers have to give way: the instance pointers still name the first pair, and the
    // node that carried the copies is gone as well.
    s.step(2);
    EXPECT_EQ(ServiceController::instance, hub);
    EXPECT_EQ(BridgeController::instance, bridge);
    EXPECT_EQ(s.h.world().find("Copy"), nullptr);
}

}  // namespace

#if __has_include(<httplib.h>)
#include <httplib.h>

#include <thread>

namespace {

// The remote document served over HTTP from 127.0.0.1, as a real configuration server would.
TEST(ServiceHub, FetchesTheRemoteDocumentOverHttp) {
    httplib::Server server;
    // Atomic because the handler counts on the server's thread while the test reads the number on
    // its own.
    std::atomic<int> requests{0};
    const std::string body = remoteDocument(kAds);
    server.Get("/remote.json", [&](const httplib::Request&, httplib::Response& res) {
        ++requests;
        res.set_content(body, "application/json");
    });
    // Binding comes before the thread starts because the settings string below needs the chosen
    // port.
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    {
        ServicesWorld s(remoteDocument(""),
                        R"({"remoteConfigUrl": "http://127.0.0.1:)" + std::to_string(port) + R"(/remote.json"})");
        // The download takes real time, which headless frames do not.
        for (int i = 0; i < 500 && !ServiceController::instance->isCheckRemote; ++i) {
            // One frame per 10 ms of real time, for at most 500 rounds: after about 5 seconds the
            // assertion below fails instead of the test hanging.
            s.step();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_TRUE(ServiceController::instance->isCheckRemote);
        s.stepSeconds(3.5);  // the first read precedes the activation: the retry applies it
        EXPECT_TRUE(ServiceController::instance->ischeckS3);
        // The retry reads the document already downloaded; it does not ask the server a second
        // time.
        EXPECT_EQ(requests.load(), 1);
        EXPECT_EQ(ServiceController::instance->levelAllowADS, 3);
    }
    server.stop();
    // A std::thread destroyed while still joinable ends the program, so the server is stopped
    // first to let listen_after_bind return, then joined.
    thread.join();
}

// Quitting never waits for the network: not for a configuration server that does not answer,
// nor for a collector that takes its time over every event.
TEST(ServiceHub, QuittingDoesNotWaitForSlowServers) {
    httplib::Server server;
    std::atomic<bool> stopping{false};
    auto slow = [&](const httplib::Request&, httplib::Response& res) {
        // Holds each answer for up to 500 times 10 ms, about 5 seconds, far above the 1 second
        // allowed for quitting, unless stopping is set.
        for (int i = 0; i < 500 && !stopping; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        res.set_content("{}", "application/json");
    };
    server.Get("/remote.json", slow);
    server.Post("/collect", slow);
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    const std::string base = "http://127.0.0.1:" + std::to_string(port);
    auto start = std::chrono::steady_clock::now();
    {
        ServicesWorld s(remoteDocument(""), R"({"remoteConfigUrl": ")" + base +
                                                R"(/remote.json", "analyticsCollectorUrl": ")" + base +
                                                R"(/collect"})");
        auto& analytics = ServiceBackends::of(s.h.world()).analytics();
        // Sent one after another, twelve events at 5 seconds each would take a minute, so draining
        // the queue on exit could not go unnoticed.
        for (int i = 0; i < 12; ++i) analytics.LogEvent("level_start");
        s.step(3);
        // Gives the requests real time to reach the server, so that the world is torn down while
        // answers are still pending.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_FALSE(ServiceController::instance->isCheckRemote);
        // Taken again just before the closing brace, so the measured time covers the destruction
        // of the world and not the setup or the sleep.
        start = std::chrono::steady_clock::now();
    }
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 1.0);
    // Set before the server stops, so handlers still looping return at once and the join does not
    // sit out their 5 seconds.
    stopping = true;
    server.stop();
    thread.join();
}

// Remote text is logged without its control characters.
TEST(ServiceHub, RemoteTextReachesTheLogWithoutControlCharacters) {
    // The ad text carries a newline, an escape sequence, a carriage return and a bell around "fake
    // line", the words used below to find it in the log.
    const nlohmann::json doc = {{"ads_android", "{\"LevelAllowADS\": 2}\n\x1b[2Jfake line\r\x07"},
                                {"showads_aoa_android", 1}};
    engine::log::setMinimumLevel(engine::log::Level::Debug);  // the remote text is a debug line
    ServicesWorld s(doc.dump());
    s.stepSeconds(4.0);  // the first read precedes the activation: the retry logs it
    engine::log::setMinimumLevel(engine::log::Level::Info);
    bool seen = false;
    for (const auto& line : s.logLines) {
        if (line.find("fake line") == std::string::npos) continue;
        seen = true;
        // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would compare as -61
        // and fail, though it is no control character.
        for (char c : line) EXPECT_GE(static_cast<unsigned char>(c), 0x20) << line;
    }
    // Without this the test would pass when the text was never logged at all.
    EXPECT_TRUE(seen);
}

}  // namespace
#endif

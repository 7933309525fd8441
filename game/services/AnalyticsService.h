#pragma once
// AnalyticsService: events with typed parameters and user properties. Every event is appended
// as one JSON line to "analytics.jsonl" in the data folder, kept in memory for the session
// (sent(), the latest kKeptInMemory), and, when the setting "analyticsCollectorUrl" is not
// empty, posted there as JSON by a worker thread. Failures are logged and swallowed: analytics
// never stops the game.
//
// enabled() is the player's switch: the preference key "analyticsEnabled" (1 or 0) once the
// player chose, else the setting of the same name. While it is off nothing is kept, written or
// posted. The log file is rotated to "analytics.1.jsonl" once it reaches the setting
// "analyticsLogMaxBytes" (10 MB). A collector that is slow or gone never holds up the exit by
// more than 50 ms: unsent posts are dropped, they are in the local log already.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <variant>
#include <vector>

struct AnalyticsParameter {
    std::string name;
    std::variant<std::string, int64_t, double> value;
    bool operator==(const AnalyticsParameter&) const = default;
};

struct AnalyticsEvent {
    std::string name;
    std::vector<AnalyticsParameter> parameters;
};

class AnalyticsService {
public:
    static constexpr const char* logFileName = "analytics.jsonl";
    static constexpr const char* rotatedFileName = "analytics.1.jsonl";
    static constexpr const char* appOpenEvent = "app_open";
    static constexpr const char* enabledKey = "analyticsEnabled";
    static constexpr size_t kKeptInMemory = 256;
    static constexpr size_t kMaxOutbox = 1000;

    static bool enabled();
    static void setEnabled(bool on);  // the player's choice, stored at once

    AnalyticsService();
    ~AnalyticsService();

    void LogEvent(const std::string& name, std::vector<AnalyticsParameter> parameters = {});
    void SetUserProperty(const std::string& name, const std::string& value);

    const std::vector<AnalyticsEvent>& sent() const { return sent_; }
    int count(const std::string& name) const;
    const std::vector<std::pair<std::string, std::string>>& userProperties() const { return userProperties_; }

private:
    void write(const std::string& line);
    void post(std::string body);
    void worker();
    void postOne(const std::string& body);

    std::vector<AnalyticsEvent> sent_;   // the most recent only
    std::map<std::string, int> counts_;  // every event sent, by name
    std::vector<std::pair<std::string, std::string>> userProperties_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::string> outbox_;
    std::string collector_;
    bool stopping_ = false;
    std::atomic<bool> cancelPost_{false};  // set at exit: a post in flight stops
    std::thread thread_;
};

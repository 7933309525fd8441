#pragma once
// AnalyticsService: events with typed parameters and user properties. Every event is appended
// as one JSON line to "analytics.jsonl" in the data folder, kept in memory for the session
// (sent()), and, when the setting "analyticsCollectorUrl" is not empty, posted there as JSON by
// a worker thread. Failures are logged and swallowed: analytics never stops the game.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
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
    static constexpr const char* appOpenEvent = "app_open";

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

    std::vector<AnalyticsEvent> sent_;
    std::vector<std::pair<std::string, std::string>> userProperties_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::string> outbox_;
    std::string collector_;
    bool stopping_ = false;
    std::atomic<bool> cancel_{false};
    std::thread thread_;
};

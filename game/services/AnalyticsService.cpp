#include "game/services/AnalyticsService.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "game/data/HttpGet.h"
#include "game/data/Preferences.h"
#include "game/data/Settings.h"

using nlohmann::ordered_json;

namespace {

double nowSeconds() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

AnalyticsService::AnalyticsService() : collector_(Settings::getString("analyticsCollectorUrl")) {
    if (collector_.empty()) return;
    httplimits::initOnce();
    thread_ = std::thread([this] { worker(); });
}

// Every event is already in the local log, so quitting drops what the collector has not taken
// and cancels the post in flight (within a second) instead of waiting for a slow collector.
AnalyticsService::~AnalyticsService() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        outbox_.clear();
    }
    cancel_.store(true);
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

int AnalyticsService::count(const std::string& name) const {
    return static_cast<int>(std::count_if(sent_.begin(), sent_.end(), [&](const auto& e) { return e.name == name; }));
}

void AnalyticsService::LogEvent(const std::string& name, std::vector<AnalyticsParameter> parameters) {
    ordered_json line = {{"time", nowSeconds()}, {"event", name}};
    ordered_json params = ordered_json::object();
    for (const auto& p : parameters) std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
    line["parameters"] = std::move(params);
    sent_.push_back({name, std::move(parameters)});
    const std::string text = line.dump();
    write(text);
    post(text);
}

void AnalyticsService::SetUserProperty(const std::string& name, const std::string& value) {
    userProperties_.emplace_back(name, value);
    const ordered_json line = {{"time", nowSeconds()}, {"userProperty", name}, {"value", value}};
    const std::string text = line.dump();
    write(text);
    post(text);
}

void AnalyticsService::write(const std::string& line) {
    const auto file = Preferences::dataFolder() / logFileName;
    std::ofstream out(file, std::ios::app);
    if (!out) {
        engine::log::warn("Analytics: cannot append to {}", file.string());
        return;
    }
    out << line << '\n';
}

void AnalyticsService::post(std::string body) {
    if (collector_.empty()) return;
    {
        std::lock_guard lock(mutex_);
        outbox_.push_back(std::move(body));
    }
    wake_.notify_one();
}

void AnalyticsService::worker() {
    for (;;) {
        std::string body;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !outbox_.empty(); });
            if (outbox_.empty()) return;  // stopping with nothing left
            body = std::move(outbox_.front());
            outbox_.pop_front();
        }
        CURL* curl = curl_easy_init();
        if (!curl) continue;
        curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
        curl_easy_setopt(curl, CURLOPT_URL, collector_.c_str());
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
        httplimits::apply(curl, 5, &cancel_);
        std::string answer;  // read (within the cap) and dropped
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, httplimits::collectBody);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
        const auto rc = static_cast<CURLcode>(httplimits::perform(curl, &cancel_));
        curl_slist_free_all(headers);
        curl_easy_cleanup(curl);
        // The log line is the only trace: the event is already in the local log.
        if (rc != CURLE_OK) engine::log::warn("Analytics: collector did not take an event: {}", curl_easy_strerror(rc));
    }
}

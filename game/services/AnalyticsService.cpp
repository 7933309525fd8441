#include "game/services/AnalyticsService.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/store/PreferenceStore.h"
#include "game/data/HttpGet.h"
#include "game/data/Preferences.h"
#include "game/data/Settings.h"

using nlohmann::ordered_json;

namespace {

double nowSeconds() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

// Drops the oldest quarter once a list is full: a long session keeps a bounded tail.
template <class List>
void keepBounded(List& list) {
    if (list.size() >= AnalyticsService::kKeptInMemory)
        list.erase(list.begin(), list.begin() + AnalyticsService::kKeptInMemory / 4);
}

}  // namespace

bool AnalyticsService::enabled() {
    auto& store = Preferences::store();
    if (store.hasKey(enabledKey)) return store.getInt(enabledKey, 1) == 1;
    return Settings::getBool(enabledKey);
}

void AnalyticsService::setEnabled(bool on) { Preferences::store().setInt(enabledKey, on ? 1 : 0); }

AnalyticsService::AnalyticsService() : collector_(Settings::getString("analyticsCollectorUrl")) {
    if (collector_.empty()) return;
    httplimits::initOnce();
    multi_ = curl_multi_init();
    if (multi_) thread_ = std::thread([this] { worker(); });
}

AnalyticsService::~AnalyticsService() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (multi_) curl_multi_wakeup(static_cast<CURLM*>(multi_));
    if (thread_.joinable()) thread_.join();
    if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

int AnalyticsService::count(const std::string& name) const {
    auto it = counts_.find(name);
    return it == counts_.end() ? 0 : it->second;
}

void AnalyticsService::LogEvent(const std::string& name, std::vector<AnalyticsParameter> parameters) {
    if (!enabled()) return;
    ordered_json line = {{"time", nowSeconds()}, {"event", name}};
    ordered_json params = ordered_json::object();
    for (const auto& p : parameters) std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
    line["parameters"] = std::move(params);
    ++counts_[name];  // counted whole: the list below keeps only a bounded tail
    keepBounded(sent_);
    sent_.push_back({name, std::move(parameters)});
    const std::string text = line.dump();
    write(text);
    post(text);
}

void AnalyticsService::SetUserProperty(const std::string& name, const std::string& value) {
    if (!enabled()) return;
    keepBounded(userProperties_);
    userProperties_.emplace_back(name, value);
    const ordered_json line = {{"time", nowSeconds()}, {"userProperty", name}, {"value", value}};
    const std::string text = line.dump();
    write(text);
    post(text);
}

void AnalyticsService::write(const std::string& line) {
    const auto file = Preferences::dataFolder() / logFileName;
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    const double cap = Settings::getNumber("analyticsLogMaxBytes");
    if (!ec && cap > 0 && static_cast<double>(size) + static_cast<double>(line.size()) >= cap) {
        // One older generation is kept; the one before it goes.
        std::filesystem::rename(file, Preferences::dataFolder() / rotatedFileName, ec);
        if (ec) engine::log::warn("Analytics: cannot rotate {}: {}", file.string(), ec.message());
    }
    std::ofstream out(file, std::ios::app);
    if (!out) {
        engine::log::warn("Analytics: cannot append to {}", file.string());
        return;
    }
    out << line << '\n';
}

void AnalyticsService::post(std::string body) {
    if (collector_.empty() || !multi_) return;
    {
        std::lock_guard lock(mutex_);
        // A collector that never answers must not grow the queue without end.
        if (outbox_.size() >= kMaxOutbox) outbox_.pop_front();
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
            // At exit what is left stays unsent: it is in the local log, and exit does not wait.
            if (stopping_ || outbox_.empty()) return;
            body = std::move(outbox_.front());
            outbox_.pop_front();
        }
        postOne(body);
    }
}

// Driven through the multi interface so that the destructor's wake-up cancels a post that is
// waiting on a slow collector at once, instead of after its timeout.
void AnalyticsService::postOne(const std::string& body) {
    CURL* curl = curl_easy_init();
    if (!curl) return;
    auto* multi = static_cast<CURLM*>(multi_);
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
    curl_easy_setopt(curl, CURLOPT_URL, collector_.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
    httplimits::apply(curl, 5, nullptr);  // the same caps as every transfer; exit cancels below
    std::string answer;                   // read within the cap, then dropped
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, httplimits::collectBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
    curl_multi_add_handle(multi, curl);
    int running = 1;
    bool cancelled = false;
    while (running > 0) {
        if (curl_multi_perform(multi, &running) != CURLM_OK) break;
        if (running == 0) break;
        {
            std::lock_guard lock(mutex_);
            if (stopping_) {
                cancelled = true;
                break;
            }
        }
        curl_multi_poll(multi, nullptr, 0, 200, nullptr);
    }
    CURLcode rc = CURLE_OK;
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left))
        if (msg->msg == CURLMSG_DONE) rc = msg->data.result;
    curl_multi_remove_handle(multi, curl);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    // The log line is the only trace: the event is already in the local log.
    if (cancelled)
        engine::log::debug("Analytics: exit cancelled a post to the collector");
    else if (rc != CURLE_OK)
        engine::log::warn("Analytics: collector did not take an event: {}", curl_easy_strerror(rc));
}

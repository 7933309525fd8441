#include "game/services/AnalyticsService.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/store/PreferenceStore.h"
#include "game/data/HttpGet.h"
#include "game/data/HttpTransfer.h"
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
    thread_ = std::thread([this] { worker(); });
}

AnalyticsService::~AnalyticsService() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    cancelPost_.store(true);
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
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
    // The line goes in with its newline: a log that would reach the cap rotates first. An empty
    // log is never rotated, or a single line over the cap would wipe the older generation.
    if (!ec && cap > 0 && size > 0 && static_cast<double>(size) + static_cast<double>(line.size()) + 1 >= cap) {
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
    if (collector_.empty()) return;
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

// The exit's cancel stops a post that waits on a slow collector within 50 ms, not after its
// timeout.
void AnalyticsService::postOne(const std::string& body) {
    HttpTransferRequest request;
    request.url = collector_;
    request.post = true;
    request.postBody = body;
    request.headers = {"Content-Type: application/json"};
    request.timeoutSeconds = request.connectTimeoutSeconds = 5;  // the same caps as every transfer
    request.maxRedirects = httplimits::maxRedirects;
    request.maxBytes = httplimits::maxBodyBytes;  // the answer is read within the cap, then dropped
    request.cancel = &cancelPost_;
    const HttpTransferResult result = httpTransfer(request);
    // The log line is the only trace: the event is already in the local log.
    if (result.cancelled)
        engine::log::debug("Analytics: exit cancelled a post to the collector");
    else if (!result.ok)
        engine::log::warn("Analytics: collector did not take an event: {}", result.error);
}

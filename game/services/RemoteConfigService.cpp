#include "game/services/RemoteConfigService.h"

#include <curl/curl.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Log.h"
#include "game/data/JsonRead.h"
#include "game/data/Settings.h"

using nlohmann::json;

struct RemoteConfigService::Document {
    json values = json::object();
};

namespace {

size_t collect(char* data, size_t size, size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

// (ok, body or error text). Runs on a worker thread: touches nothing of the game.
std::pair<bool, std::string> download(const std::string& url, long timeoutSeconds) {
    CURL* curl = curl_easy_init();
    if (!curl) return {false, "curl could not start"};
    std::string body;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, timeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    const CURLcode rc = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    if (rc != CURLE_OK) return {false, curl_easy_strerror(rc)};
    if (status >= 400) return {false, "HTTP status " + std::to_string(status)};
    return {true, std::move(body)};
}

std::pair<bool, std::string> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {false, "cannot read " + path};
    std::ostringstream s;
    s << in.rdbuf();
    return {true, s.str()};
}

}  // namespace

RemoteConfigService::RemoteConfigService() : active_(std::make_unique<Document>()) {}

RemoteConfigService::~RemoteConfigService() {
    for (auto& f : fetches_)
        if (f.body.valid()) f.body.wait();
}

void RemoteConfigService::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> continuation) {
    const DependencyStatus status =
        Settings::getBool("remoteServicesAvailable") ? DependencyStatus::Available : DependencyStatus::UnavailableMissing;
    if (continuation) due_.push_back([continuation, status] { continuation(status); });
}

void RemoteConfigService::FetchAsync(std::chrono::seconds, std::function<void(const FetchTask&)> continuation) {
    // The cache expiry is always honoured as "fresh": there is no cache between runs.
    info_.lastFetchStatus = LastFetchStatus::Pending;
    const std::string url = Settings::getString("remoteConfigUrl");
    const long timeout = std::max(1, Settings::getInt("remoteConfigTimeoutSeconds"));
    Fetch f;
    f.continuation = std::move(continuation);
    if (url.empty()) {
        std::promise<std::pair<bool, std::string>> p;
        p.set_value({true, Settings::getString("remoteConfigDefault")});
        f.body = p.get_future();
    } else if (url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0) {
        f.body = std::async(std::launch::async, download, url, timeout);
    } else {
        const std::string path = url.rfind("file://", 0) == 0 ? url.substr(7) : url;
        std::promise<std::pair<bool, std::string>> p;
        p.set_value(readFile(path));
        f.body = p.get_future();
    }
    fetches_.push_back(std::move(f));
}

void RemoteConfigService::ActivateAsync() { activatePending_ = true; }

std::string RemoteConfigService::GetString(const std::string& name) const {
    auto it = active_->values.find(name);
    if (it == active_->values.end() || it->is_null()) return {};
    if (it->is_string()) return it->get<std::string>();
    return it->dump();
}

long long RemoteConfigService::GetLong(const std::string& name) const {
    auto it = active_->values.find(name);
    if (it == active_->values.end()) return 0;
    if (it->is_number()) return it->get<long long>();
    if (it->is_boolean()) return it->get<bool>() ? 1 : 0;
    if (it->is_string()) {
        try {
            return std::stoll(it->get<std::string>());
        } catch (...) {
            return 0;
        }
    }
    return 0;
}

void RemoteConfigService::poll() {
    if (activatePending_) {
        activatePending_ = false;
        if (fetched_) active_ = std::move(fetched_);
    }
    for (size_t i = 0; i < fetches_.size();) {
        auto& f = fetches_[i];
        if (f.body.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            ++i;
            continue;
        }
        auto [ok, text] = f.body.get();
        auto continuation = std::move(f.continuation);
        fetches_.erase(fetches_.begin() + static_cast<long>(i));
        FetchTask task;
        if (!ok) {
            engine::log::warn("RemoteConfig: fetch failed: {}", text);
            task.IsFaulted = true;
            info_.lastFetchStatus = LastFetchStatus::Failure;
            info_.lastFetchFailureReason = FetchFailureReason::Error;
        } else {
            std::string why = "it is not a JSON object";
            json doc = jsonread::parse(text, &why);
            if (doc.is_discarded() || !doc.is_object()) {
                engine::log::warn("RemoteConfig: the remote document cannot be read ({}); keeping the active values", why);
                task.IsFaulted = true;
                info_.lastFetchStatus = LastFetchStatus::Failure;
                info_.lastFetchFailureReason = FetchFailureReason::Error;
            } else {
                fetched_ = std::make_unique<Document>();
                fetched_->values = std::move(doc);
                task.IsCompleted = true;
                info_.lastFetchStatus = LastFetchStatus::Success;
            }
        }
        if (continuation) continuation(task);
    }
    auto due = std::move(due_);
    due_.clear();
    for (auto& f : due) f();
}

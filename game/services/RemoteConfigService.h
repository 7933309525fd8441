#pragma once
// RemoteConfigService: the remote configuration, as the service hub uses it: a dependency
// check, fetch with a cache expiry, activate, and typed reads of the active values. Answers
// come back through continuations that run on the main thread (from poll(), once a frame).
//
// The remote document is a JSON object of named values, e.g.
//   {"ads_android": "{\"LevelAllowADS\": 2, ...}", "showads_aoa_android": 1}
// (an object or array value is read back as its JSON text). It comes from the setting
// "remoteConfigUrl": an http(s) address (fetched by HttpGet on a worker thread), a
// "file://" address or a plain path; when that setting is empty, from "remoteConfigDefault"
// (the same document as text, built into the settings). The dependency check answers what
// "remoteServicesAvailable" says.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class HttpGet;

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailableOther
};

struct FetchTask {
    bool IsCanceled = false;
    bool IsFaulted = false;
    bool IsCompleted = false;
};

enum class LastFetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { Invalid, Throttled, Error };

struct ConfigInfo {
    LastFetchStatus lastFetchStatus = LastFetchStatus::Pending;
    FetchFailureReason lastFetchFailureReason = FetchFailureReason::Invalid;
    std::chrono::system_clock::time_point throttledEndTime{};
};

class RemoteConfigService {
public:
    RemoteConfigService();
    ~RemoteConfigService();

    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> continuation);
    void FetchAsync(std::chrono::seconds cacheExpiry, std::function<void(const FetchTask&)> continuation);
    // Not immediate: the fetched values become active on the next poll().
    void ActivateAsync();
    const ConfigInfo& Info() const { return info_; }

    // Active values; "" and 0 for a missing name or a value of another kind.
    std::string GetString(const std::string& name) const;
    long long GetLong(const std::string& name) const;

    // Runs finished continuations (main thread).
    void poll();

private:
    struct Document;
    std::unique_ptr<Document> active_;
    std::unique_ptr<Document> fetched_;
    ConfigInfo info_;
    bool activatePending_ = false;
    std::vector<std::function<void()>> due_;
    struct Fetch {
        std::unique_ptr<HttpGet> request;    // a download, or none when the text was at hand
        std::pair<bool, std::string> ready;  // (ok, text or error) when there is no request
        std::function<void(const FetchTask&)> continuation;
    };
    std::vector<Fetch> fetches_;
};

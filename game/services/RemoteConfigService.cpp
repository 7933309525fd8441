/*
 * Fetches a JSON document of named values and serves typed reads from the copy that is active. A
 * document passes through three stages: FetchAsync() queues a request or a text already at hand,
 * poll() parses it into fetched_, and a poll() after ActivateAsync() moves it into active_. Reads
 * see only active_, so a fetch alone changes no value. Continuations are queued and run from
 * poll(), never inside the call that was given them. A failed fetch leaves both documents as they
 * were.
 */
#include "game/services/RemoteConfigService.h"

#include <climits>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Log.h"
#include "game/data/HttpGet.h"
#include "game/data/JsonRead.h"
#include "game/data/Settings.h"

using nlohmann::json;

// The header only declares this type, so code that includes it does not need the JSON library.
struct RemoteConfigService::Document {
    json values = json::object();
};

namespace {

// The same 1 MB cap as a download: a configuration file is small, a stray device file is not.
std::pair<bool, std::string> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {false, "cannot read " + path};
    // The buffer is one byte longer than the limit: a file of exactly the limit passes, while a
    // longer one fills the extra byte and is refused without being read to its end.
    std::string text(httplimits::maxBodyBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    if (text.size() > httplimits::maxBodyBytes) return {false, path + " is larger than 1 MB"};
    return {true, std::move(text)};
}

// Turns a finished download into the same (ok, text or error) pair that readFile() gives. A
// transport error goes first, since the status means little then; 404 becomes "HTTP status 404",
// and 0 counts as no answer.
std::pair<bool, std::string> answerOf(const HttpResponse& r) {
    if (!r.error.empty()) return {false, r.error};
    if (r.status >= 400 || r.status == 0) return {false, "HTTP status " + std::to_string(r.status)};
    return {true, r.body};
}

}  // namespace

// Starts with an empty document, so reads before the first activation find no names and need no
// null check.
RemoteConfigService::RemoteConfigService() : active_(std::make_unique<Document>()) {}

// Destroying a pending fetch cancels it (HttpGet stops within a second): quitting never waits
// for a slow configuration server.
RemoteConfigService::~RemoteConfigService() = default;

void RemoteConfigService::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> continuation) {
    const DependencyStatus status = Settings::getBool("remoteServicesAvailable") ? DependencyStatus::Available
                                                                                 : DependencyStatus::UnavailableMissing;
    // The status is settled now but delivered by the next poll(). An empty function is not queued,
    // because calling one throws.
    if (continuation) due_.push_back([continuation, status] { continuation(status); });
}

void RemoteConfigService::FetchAsync(std::chrono::seconds, std::function<void(const FetchTask&)> continuation) {
    // The cache expiry is always honoured as "fresh": there is no cache between runs.
    info_.lastFetchStatus = LastFetchStatus::Pending;
    const std::string url = Settings::getString("remoteConfigUrl");
    const double timeout = Settings::getNumber("remoteConfigTimeoutSeconds");  // HttpGet caps it at 10 s
    Fetch f;
    f.continuation = std::move(continuation);
    // Settings text and files are read at once, yet they join the same queue as downloads, so the
    // caller sees one order of events whatever the source.
    if (url.empty()) {
        f.ready = {true, Settings::getString("remoteConfigDefault")};
    } else if (url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0) {
        f.request = std::make_unique<HttpGet>(url, timeout);
    } else {
        const std::string path = url.rfind("file://", 0) == 0 ? url.substr(7) : url;
        f.ready = readFile(path);
    }
    fetches_.push_back(std::move(f));
}

void RemoteConfigService::ActivateAsync() { activatePending_ = true; }

std::string RemoteConfigService::GetString(const std::string& name) const {
    auto it = active_->values.find(name);
    if (it == active_->values.end() || it->is_null()) return {};
    if (it->is_string()) return it->get<std::string>();
    // Other kinds come back as JSON text: the number 2 reads as "2", and an object as its whole
    // text, ready to be parsed again.
    return it->dump();
}

long long RemoteConfigService::GetLong(const std::string& name) const {
    auto it = active_->values.find(name);
    if (it == active_->values.end()) return 0;
    if (it->is_number_integer()) return it->get<long long>();
    if (it->is_number_unsigned()) {
        const auto u = it->get<unsigned long long>();
        return u > static_cast<unsigned long long>(LLONG_MAX) ? 0 : static_cast<long long>(u);
    }
    if (it->is_number_float()) {
        // Cast only what fits: 1e300 as a long long is undefined.
        const double d = std::trunc(it->get<double>());
        // The bound lies just under the largest long long, about 9.223e18. The fraction is cut
        // toward zero before this, so 2.9 gives 2 and -2.9 gives -2.
        return std::isfinite(d) && std::fabs(d) < 9.2e18 ? static_cast<long long>(d) : 0;
    }
    if (it->is_boolean()) return it->get<bool>() ? 1 : 0;
    if (it->is_string()) {
        try {
            // stoll reads the leading number, so "12abc" gives 12; it throws on "abc" or on a
            // number out of range, and both give 0.
            return std::stoll(it->get<std::string>());
        } catch (...) {
            return 0;
        }
    }
    return 0;
}

void RemoteConfigService::poll() {
    // Handled before the fetches, so an ActivateAsync() called from a fetch continuation takes
    // effect on the next poll().
    if (activatePending_) {
        activatePending_ = false;
        // Moving leaves fetched_ null, so activating again without a new fetch keeps the current
        // values.
        if (fetched_) active_ = std::move(fetched_);
    }
    for (size_t i = 0; i < fetches_.size();) {
        auto& f = fetches_[i];
        if (f.request && !f.request->done()) {
            ++i;
            continue;
        }
        // The result and the continuation are moved out and the entry erased before the
        // continuation runs, because it may call FetchAsync() and reallocate fetches_. The index
        // stays put after the erase, as the next entry has moved into its place.
        auto [ok, text] = f.request ? answerOf(f.request->response()) : std::move(f.ready);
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
                engine::log::warn("RemoteConfig: the remote document cannot be read ({}); keeping the active values",
                                  why);
                task.IsFaulted = true;
                info_.lastFetchStatus = LastFetchStatus::Failure;
                info_.lastFetchFailureReason = FetchFailureReason::Error;
            } else {
                // Waits here until it is activated; a newer successful fetch replaces it.
                fetched_ = std::make_unique<Document>();
                fetched_->values = std::move(doc);
                task.IsCompleted = true;
                info_.lastFetchStatus = LastFetchStatus::Success;
            }
        }
        if (continuation) continuation(task);
    }
    // Taken out first, so a check queued by one of these functions waits for the next poll() and
    // does not change the list being walked.
    auto due = std::move(due_);
    due_.clear();
    for (auto& f : due) f();
}

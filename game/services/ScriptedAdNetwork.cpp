/*
 * Plays an ad network from a script, without real ads. load() only queues a request; update()
 * decides its outcome and, when it fills, puts the unit in ready_, from which show() takes it. The
 * shown ad is then held in showing_ until watchToEnd() or closeEarly() ends it. Results reach the
 * game through the notices of each format, whose handlers may be unset and are checked before each
 * call.
 */
#include "game/services/ScriptedAdNetwork.h"

#include <algorithm>

void ScriptedAdNetwork::initialize(const std::string& key, std::function<void()> onInitialized) {
    sdkKey = key;
    initialized = true;
    if (onInitialized) due_.push_back(std::move(onInitialized));
}

void ScriptedAdNetwork::createBanner(const std::string& unit, const std::string& position,
                                     const std::map<std::string, std::string>& extraParameters) {
    bannerPosition = position;
    bannerExtras = extraParameters;
    // A banner counts as a load like the others: it is recorded in loadRequests and uses up one
    // entry of nextLoads.
    load(AdFormat::Banner, unit);
}

void ScriptedAdNetwork::showBanner(const std::string&) { bannerVisible = true; }
void ScriptedAdNetwork::hideBanner(const std::string&) { bannerVisible = false; }

void ScriptedAdNetwork::load(AdFormat format, const std::string& unit) {
    loadRequests.emplace_back(format, unit);
    pending_.push_back({format, unit});
}

bool ScriptedAdNetwork::isReady(const std::string& unit) const { return ready_.count(unit) > 0; }

int ScriptedAdNetwork::loadCount(AdFormat format) const {
    return static_cast<int>(
        std::count_if(loadRequests.begin(), loadRequests.end(), [&](const auto& r) { return r.first == format; }));
}

void ScriptedAdNetwork::show(AdFormat format, const std::string& unit) {
    if (!isReady(unit) || failNextDisplay) {
        failNextDisplay = false;
        if (auto& n = notices(format); n.displayFailed) n.displayFailed(unit, {-23, "AD_NOT_READY"});
        return;
    }
    // One load serves one show; the unit has to be loaded again before it can be shown again.
    ready_.erase(unit);
    showing_ = format;
    showingUnit_ = unit;
    auto& n = notices(format);
    if (n.displayed) n.displayed(unit);
    if (n.impression) n.impression(unit);
}

void ScriptedAdNetwork::update(float) {
    // Comes first, so an ad shown by a handler further down stays up until the next update.
    if (autoClose && showing_) closeEarly();
    auto due = std::move(due_);
    due_.clear();
    for (auto& f : due) f();
    // Taken after the due callbacks, so a load requested from onInitialized finishes in this same
    // update. One requested from a load handler below, such as a retry, waits for the next.
    auto pending = std::move(pending_);
    pending_.clear();
    for (auto& p : pending) {
        bool ok = fill;
        // Queued outcomes win over `fill`: with {false, true} queued and `fill` true, the first
        // load fails and the next two fill.
        if (!nextLoads.empty()) {
            ok = nextLoads.front();
            nextLoads.pop_front();
        }
        auto& n = notices(p.format);
        if (ok) {
            ready_.insert(p.unit);
            if (n.loaded) n.loaded(p.unit);
        } else if (n.loadFailed) {
            n.loadFailed(p.unit, {204, "NO_FILL"});
        }
    }
}

void ScriptedAdNetwork::watchToEnd() {
    if (!showing_) return;
    const AdFormat f = *showing_;
    const std::string unit = showingUnit_;
    // Cleared before the handlers run, so one of them can show the next ad without having it wiped
    // here; the unit is copied for the same reason.
    showing_.reset();
    auto& n = notices(f);
    if ((f == AdFormat::Rewarded || f == AdFormat::RewardedInterstitial) && n.rewardReceived) n.rewardReceived(unit);
    if (n.revenuePaid) n.revenuePaid(unit, {"Scripted", unit, "scripted", 0.01});
    if (n.hidden) n.hidden(unit);
}

void ScriptedAdNetwork::closeEarly() {
    if (!showing_) return;
    const AdFormat f = *showing_;
    showing_.reset();
    if (auto& n = notices(f); n.hidden) n.hidden(showingUnit_);
}

/*
 * Plays the part of an ad network inside the game: loads finish after a set delay, and full-screen
 * ads and the banner are built from engine UI. load() marks a unit as loading, update() turns that
 * into ready or a failure, and show() uses up the ready state, so a unit must be loaded again
 * after each showing. The initialization answer and refused shows wait in due_ for the next
 * update(), which therefore has to be called regularly, while displayed and impression are sent
 * from within show(). One overlay can be up at a time.
 */
#include "game/services/LocalAdNetwork.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "game/data/Settings.h"
#include "game/services/HouseAdOverlay.h"
#include "game/services/HouseBanner.h"

LocalAdNetwork::LocalAdNetwork(engine::World& world) : world_(world) {}

LocalAdNetwork::~LocalAdNetwork() = default;

void LocalAdNetwork::initialize(const std::string&, std::function<void()> onInitialized) {
    if (onInitialized) due_.push_back(std::move(onInitialized));
}

void LocalAdNetwork::createBanner(const std::string& unit, const std::string&,
                                  const std::map<std::string, std::string>&) {
    load(AdFormat::Banner, unit);
}

void LocalAdNetwork::showBanner(const std::string&) {
    bannerVisible_ = true;
    if (!banner_) banner_ = engine::Ref<engine::Node>(&HouseBanner::build(world_).node());
}

void LocalAdNetwork::hideBanner(const std::string&) {
    bannerVisible_ = false;
    if (engine::Node* node = banner_.get()) world_.destroy(node);
    banner_ = {};
}

void LocalAdNetwork::load(AdFormat format, const std::string& unit) {
    Unit& u = units_[unit];
    // Asking again while a load runs or an ad waits changes nothing and brings no extra notice.
    if (u.loading || u.ready) return;
    u.format = format;
    u.loading = true;
    // A negative setting counts as 0; even then the result comes from update(), not from inside
    // this call.
    u.loadLeft = static_cast<float>(std::max(0.0, Settings::getNumber("adLoadDelaySeconds")));
}

bool LocalAdNetwork::isReady(const std::string& unit) const {
    auto it = units_.find(unit);
    return it != units_.end() && it->second.ready;
}

void LocalAdNetwork::show(AdFormat format, const std::string& unit) {
    auto& n = notices(format);
    if (overlay_ || !isReady(unit)) {
        // Queued, so the caller gets back from show() before its failure notice runs. The lambda
        // keeps its own copy of the notices.
        if (n.displayFailed) due_.push_back([n, unit] { n.displayFailed(unit, {-23, "AD_NOT_READY"}); });
        return;
    }
    units_[unit].ready = false;
    const bool rewarded = format == AdFormat::Rewarded || format == AdFormat::RewardedInterstitial;
    const char* countdown = rewarded                      ? "adRewardedSeconds"
                            : format == AdFormat::AppOpen ? "adAppOpenSeconds"
                                                          : "adInterstitialSeconds";
    const float seconds = static_cast<float>(Settings::getNumber(countdown));
    HouseAdOverlay& ad = HouseAdOverlay::build(world_, rewarded, std::max(0.f, seconds));
    ad.onRewarded = [this] { overlayRewarded(); };
    ad.onClosed = [this] { overlayClosed(); };
    overlay_ = engine::Ref<engine::Node>(&ad.node());
    showingFormat_ = format;
    showingUnit_ = unit;
    rewardSent_ = false;
    // Saved before the pause and put back by overlayClosed(). A second show is refused while
    // overlay_ is set, so the overlay's own 0 is not saved here.
    pausedTimeScale_ = world_.time().timeScale;
    world_.setTimeScale(0);
    if (n.displayed) n.displayed(unit);
    if (n.impression) n.impression(unit);
}

void LocalAdNetwork::overlayRewarded() {
    if (rewardSent_) return;
    rewardSent_ = true;
    if (auto& n = notices(showingFormat_); n.rewardReceived) n.rewardReceived(showingUnit_);
}

void LocalAdNetwork::overlayClosed() {
    if (engine::Node* node = overlay_.get()) world_.destroy(node);
    // The overlay is forgotten and the clock restored before the notices go out, so a hidden
    // notice finds the network free to show again.
    overlay_ = {};
    world_.setTimeScale(pausedTimeScale_);
    auto& n = notices(showingFormat_);
    if (n.revenuePaid) n.revenuePaid(showingUnit_, {"HouseAds", showingUnit_, "house", 0.0});
    if (n.hidden) n.hidden(showingUnit_);
}

void LocalAdNetwork::update(float realDelta) {
    // Taken out of due_ first: a callback that queues another one adds to the emptied list, which
    // runs at the next update().
    auto due = std::move(due_);
    due_.clear();
    for (auto& f : due) f();
    const double fillRate = std::clamp(Settings::getNumber("adFillRate"), 0.0, 1.0);
    for (auto& [unit, u] : units_) {
        if (!u.loading) continue;
        u.loadLeft -= realDelta;
        if (u.loadLeft > 0) continue;
        u.loading = false;
        // The draw lies in [0, 1), so a rate of 0 fills nothing and 0.25 fills about one load in
        // four.
        const bool filled = std::uniform_real_distribution<double>(0.0, 1.0)(fillRandom_) < fillRate || fillRate >= 1.0;
        // Copies: a notice may load again, which touches units_.
        const std::string name = unit;
        const AdNotices n = notices(u.format);
        if (filled) {
            u.ready = true;
            if (n.loaded) n.loaded(name);
        } else if (n.loadFailed) {
            n.loadFailed(name, {204, "NO_FILL"});
        }
    }
}

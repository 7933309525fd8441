/*
 * Creates the outside services of a world on first use and drives them from a stage handler. Each
 * accessor builds its service when first asked and returns the same one afterwards, while pump()
 * works only on those that exist.
 */
#include "game/services/ServiceBackends.h"

#include "engine/core/Log.h"
#include "game/data/Settings.h"
#include "game/services/AdNetwork.h"
#include "game/services/AnalyticsService.h"
#include "game/services/LocalAdNetwork.h"
#include "game/services/RemoteConfigService.h"
#include "game/services/ScriptedAdNetwork.h"

ServiceBackends::ServiceBackends(engine::World& world) : world_(world) {
    pumpHandler_ =
        world.addStageHandler(engine::Stage::Input, engine::stageOrder::kServiceBackends, [this] { pump(); });
}

// The handler captures `this`, so it must not outlive the object.
ServiceBackends::~ServiceBackends() { world_.removeStageHandler(pumpHandler_); }

AdNetwork* ServiceBackends::ads() {
    // A flag instead of a null test, because null is a valid choice: otherwise "none" would read
    // the setting again on every call, and an unknown name would log its warning each time.
    if (!adsChosen_) {
        adsChosen_ = true;
        const std::string kind = Settings::getString("adNetwork");
        if (kind == "local")
            ads_ = std::make_unique<LocalAdNetwork>(world_);
        else if (kind == "scripted") {
            auto scripted = std::make_unique<ScriptedAdNetwork>();
            scripted->autoClose = true;
            ads_ = std::move(scripted);
        } else if (kind != "none")
            engine::log::warn("Services: unknown ad network \"{}\"; no ads in this run", kind);
    }
    return ads_.get();
}

void ServiceBackends::useAdNetwork(std::unique_ptr<AdNetwork> network) {
    // Stops a later ads() from replacing this network with the one in the settings. Any earlier
    // network is destroyed here, so pointers to it must be dropped.
    adsChosen_ = true;
    ads_ = std::move(network);
}

// Goes through ads(), so it can create the network; null when there is none or it is of another
// kind.
ScriptedAdNetwork* ServiceBackends::scripted() { return dynamic_cast<ScriptedAdNetwork*>(ads()); }

RemoteConfigService& ServiceBackends::remoteConfig() {
    if (!remote_) remote_ = std::make_unique<RemoteConfigService>();
    return *remote_;
}

AnalyticsService& ServiceBackends::analytics() {
    if (!analytics_) analytics_ = std::make_unique<AnalyticsService>();
    return *analytics_;
}

void ServiceBackends::pump() {
    // Uses the members, not the accessors, so that pumping never creates a service.
    if (remote_) remote_->poll();
    if (ads_) ads_->update(world_.time().unscaledDeltaTime);
}

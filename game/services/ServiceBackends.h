#pragma once
// ServiceBackends: the outside services of one world: the ad network, the remote
// configuration and analytics. The hub, the bridge and the ad wrapper reach them here, so a
// test can put a ScriptedAdNetwork in (useAdNetwork) before the wrapper starts. They are
// pumped once a frame in the input stage, which is where their continuations run.
//
// The ad network comes from the setting "adNetwork": "local" (house ads), "scripted" (tests:
// ads load, and a shown ad closes unrewarded on the next frame unless the test turns
// autoClose off and ends it itself; reach it with scripted()) or "none".
#include <memory>

#include "engine/core/World.h"

class AdNetwork;
class ScriptedAdNetwork;
class AnalyticsService;
class RemoteConfigService;

class ServiceBackends : public engine::Service {
public:
    explicit ServiceBackends(engine::World& world);
    ~ServiceBackends() override;

    static ServiceBackends& of(engine::World& world) { return world.service<ServiceBackends>(); }

    AdNetwork* ads();  // null when the build has no ad network
    void useAdNetwork(std::unique_ptr<AdNetwork> network);
    ScriptedAdNetwork* scripted();  // the network, when it is the scripted one
    RemoteConfigService& remoteConfig();
    AnalyticsService& analytics();

private:
    void pump();
    engine::World& world_;
    engine::StageHandlerId pumpHandler_;
    bool adsChosen_ = false;
    std::unique_ptr<AdNetwork> ads_;
    std::unique_ptr<RemoteConfigService> remote_;
    std::unique_ptr<AnalyticsService> analytics_;
};

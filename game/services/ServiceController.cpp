#include "game/services/ServiceController.h"

#include <chrono>
#include <ctime>
#include <exception>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "game/data/DataHooks.h"
#include "game/data/PersistentState.h"
#include "game/services/AnalyticsService.h"
#include "game/services/BridgeController.h"
#include "game/services/MaxController.h"
#include "game/services/RemoteConfigService.h"
#include "game/services/ServiceBackends.h"

namespace BrindleMobileAds {

void ServiceController::fields(engine::Fields& f) {
    f("remoteConfigString", remoteConfigString);
    f("s3ShowAOA", s3ShowAOA);
}

MaxController* ServiceController::Max() const { return getComponentInChildren<MaxController>(true); }

void ServiceController::awake() {
    if (instance && instance != this) {
        world().destroy(&node());
        return;
    }
    instance = this;
    world().dontDestroyOnLoad(&node());
    bindInvoke("GetData", [this] { GetData(); });
    if (!Max()) world().create("MaxController", &node()).addComponent<MaxController>();

    engine::Ref<engine::Component> self(this);
    ServiceBackends::of(world()).remoteConfig().CheckAndFixDependenciesAsync([this, self](DependencyStatus status) {
        if (!self) return;
        dependencyStatus = static_cast<int>(status);
        if (status == DependencyStatus::Available) {
            ServiceBackends::of(world()).analytics().LogEvent(AnalyticsService::appOpenEvent);
            FetchDataAsync();
        } else {
            engine::log::error("Could not resolve all Firebase dependencies: {}", dependencyStatus);
        }
    });
}

void ServiceController::start() {
    if (dataHooks().setFramePacing) dataHooks().setFramePacing(PersistentState::vSyncCount, 60);
}

void ServiceController::update() {
    if (!isloadDataComplete) return;
    isloadDataComplete = false;
    engine::log::info("thanh cong roi");
    SetUpAds(s3Data);
}

void ServiceController::onDestroy() {
    if (instance == this) instance = nullptr;
}

void ServiceController::FetchDataAsync() {
    engine::log::info("Fetching data...");
    engine::Ref<engine::Component> self(this);
    ServiceBackends::of(world()).remoteConfig().FetchAsync(std::chrono::seconds(0), [this, self](const FetchTask& t) {
        if (self) FetchComplete(t);
    });
}

void ServiceController::FetchComplete(const FetchTask& fetchTask) {
    if (fetchTask.IsCanceled) {
        engine::log::info("Fetch canceled.");
    } else if (fetchTask.IsFaulted) {
        engine::log::info("Fetch encountered an error.");
    } else if (fetchTask.IsCompleted) {
        isCheckRemote = true;
        engine::log::info("Fetch completed successfully!");
    }
    RemoteConfigService& remote = ServiceBackends::of(world()).remoteConfig();
    const ConfigInfo& info = remote.Info();
    switch (info.lastFetchStatus) {
        case LastFetchStatus::Success:
            remote.ActivateAsync();
            GetData();
            break;
        case LastFetchStatus::Failure:
            if (info.lastFetchFailureReason == FetchFailureReason::Throttled) {
                const std::time_t end = std::chrono::system_clock::to_time_t(info.throttledEndTime);
                engine::log::info("Fetch throttled until {}", std::ctime(&end));
            } else if (info.lastFetchFailureReason == FetchFailureReason::Error) {
                engine::log::info("Fetch failed for unknown reason");
            }
            break;
        case LastFetchStatus::Pending:
            engine::log::info("Latest Fetch call still pending.");
            break;
    }
}

void ServiceController::GetData() {
    try {
        RemoteConfigService& remote = ServiceBackends::of(world()).remoteConfig();
        const std::string text = remote.GetString(remoteConfigString);
        engine::log::info("{}", engine::log::printable(text));
        if (BridgeController::instance) BridgeController::instance->CanShowAdsAOA(remote.GetLong(s3ShowAOA) == 1);
        if (!text.empty()) {
            std::string why;
            if (!FileData::parse(text, s3Data, &why)) {
                // Nothing applied: the ad wrapper keeps the settings it stored last time.
                engine::log::error("ServiceController: remote \"{}\" rejected: {}", remoteConfigString, why);
            } else {
                isloadDataComplete = true;
            }
        } else if (isCheckRemote) {
            invoke("GetData", 3.f);
            engine::log::info("Load Again");
        } else {
            engine::log::info("Dont Load");
        }
    } catch (const std::exception& e) {
        engine::log::error("{}", e.what());
    }
    if (BridgeController::instance) BridgeController::instance->isAnalyticsReady = true;
}

void ServiceController::SetUpAds(const FileData& model) {
    ischeckS3 = true;
    if (MaxController* max = Max())
        max->SetAdsData(static_cast<float>(model.timeIntersitialDefault), model.firstTime);
    if (BridgeController::instance)
        BridgeController::instance->TimeIntersitialIdle(static_cast<float>(model.timeIntersitialIdle));
    levelAllowADS = model.LevelAllowADS;
    // The cross-promotion loader takes the remaining members once it exists in this build.
}

}  // namespace BrindleMobileAds

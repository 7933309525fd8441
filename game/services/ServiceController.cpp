/*
 * Brings the service components into being and carries the remote ad settings from the network to
 * the parts that use them. awake builds what is missing and starts the dependency check; a good
 * answer leads through FetchDataAsync and FetchComplete to GetData, which parses the text into
 * s3Data. GetData does not apply the settings itself: it raises isloadDataComplete, and the next
 * update lowers that flag and calls SetUpAds. The asynchronous steps carry a Ref to the component
 * and test it before they touch any member.
 */
#include "game/services/ServiceController.h"

#include <chrono>
#include <ctime>
#include <exception>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/store/PreferenceStore.h"
#include "game/data/PersistentState.h"
#include "game/data/Preferences.h"
#include "game/services/AnalyticsService.h"
#include "game/services/AppOpenAdController.h"
#include "game/services/AppTrackingTransparencyController.h"
#include "game/services/BridgeController.h"
#include "game/services/CommunityController.h"
#include "game/services/CrossPromotionController.h"
#include "game/services/CrossPromotionControllerScene.h"
#include "game/services/EvenADS.h"
#include "game/services/MaxController.h"
#include "game/services/RateController.h"
#include "game/services/RemoteConfigService.h"
#include "game/services/ServiceBackends.h"

namespace BrindleMobileAds {

void ServiceController::fields(engine::Fields& f) {
    f("remoteConfigString", remoteConfigString);
    f("s3ShowAOA", s3ShowAOA);
}

MaxController* ServiceController::Max() const { return getComponentInChildren<MaxController>(true); }
AppOpenAdController* ServiceController::AppOpenAds() const { return getComponentInChildren<AppOpenAdController>(true); }
CommunityController* ServiceController::Communnity() const { return getComponentInChildren<CommunityController>(true); }

// The services that sit on the hub's own node, added when the content did not put them there.
template <class T>
void ServiceController::ensure() {
    // A component already on the node is kept with the field values the content gave it; calling
    // this again adds nothing.
    if (!getComponent<T>()) node().addComponent<T>();
}

void ServiceController::awake() {
    // A second hub removes its own node and returns before it binds or creates anything, so the
    // first one stays the only `instance`.
    if (instance && instance != this) {
        world().destroy(&node());
        return;
    }
    instance = this;
    world().dontDestroyOnLoad(&node());
    // GetData is bound by name because its own retry goes through invoke("GetData", ...).
    bindInvoke("GetData", [this] { GetData(); });
    if (!Max()) world().create("MaxController", &node()).addComponent<MaxController>();
    if (!AppOpenAds()) world().create("AppOpenAdController", &node()).addComponent<AppOpenAdController>();
    if (!Communnity()) world().create("CommunityController", &node()).addComponent<CommunityController>();
    ensure<EvenADS>();
    ensure<RateController>();
    ensure<AppTrackingTransparencyController>();
    ensure<CrossPromotionController>();

    // The answer can come after this component is gone. The Ref then tests false and the callback
    // leaves before it reads `this`.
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

void ServiceController::update() {
    // The flag works once per parsed result: it is lowered before SetUpAds, so the settings are
    // not applied again on each frame.
    if (!isloadDataComplete) return;
    isloadDataComplete = false;
    engine::log::debug("thanh cong roi");
    // The settings it stores land in one commit, not one sync of the disk each.
    engine::PreferenceStore::Transaction transaction(Preferences::store());
    SetUpAds(s3Data);
}

void ServiceController::onDestroy() {
    // A duplicate destroyed by awake also comes through here; the comparison keeps it from
    // clearing the pointer of the living hub.
    if (instance == this) instance = nullptr;
}

void ServiceController::FetchDataAsync() {
    engine::log::debug("Fetching data...");
    engine::Ref<engine::Component> self(this);
    ServiceBackends::of(world()).remoteConfig().FetchAsync(std::chrono::seconds(0), [this, self](const FetchTask& t) {
        if (self) FetchComplete(t);
    });
}

void ServiceController::FetchComplete(const FetchTask& fetchTask) {
    // The task's own state is only logged, apart from isCheckRemote, which GetData reads to tell
    // "fetched but still empty" from "never fetched". What happens next is decided by the
    // service's lastFetchStatus below.
    if (fetchTask.IsCanceled) {
        engine::log::debug("Fetch canceled.");
    } else if (fetchTask.IsFaulted) {
        engine::log::debug("Fetch encountered an error.");
    } else if (fetchTask.IsCompleted) {
        isCheckRemote = true;
        engine::log::debug("Fetch completed successfully!");
    }
    RemoteConfigService& remote = ServiceBackends::of(world()).remoteConfig();
    const ConfigInfo& info = remote.Info();
    switch (info.lastFetchStatus) {
        case LastFetchStatus::Success:
            // Activation is started but not waited for, so GetData may still read an empty text
            // here; its retry covers that case.
            remote.ActivateAsync();
            GetData();
            break;
        case LastFetchStatus::Failure:
            if (info.lastFetchFailureReason == FetchFailureReason::Throttled) {
                // std::ctime takes a time_t and returns text that ends in a newline, so the log
                // line carries one too.
                const std::time_t end = std::chrono::system_clock::to_time_t(info.throttledEndTime);
                engine::log::debug("Fetch throttled until {}", std::ctime(&end));
            } else if (info.lastFetchFailureReason == FetchFailureReason::Error) {
                engine::log::debug("Fetch failed for unknown reason");
            }
            break;
        case LastFetchStatus::Pending:
            engine::log::debug("Latest Fetch call still pending.");
            break;
    }
}

void ServiceController::GetData() {
    try {
        RemoteConfigService& remote = ServiceBackends::of(world()).remoteConfig();
        const std::string text = remote.GetString(remoteConfigString);
        engine::log::debug("{}", engine::log::printable(text));
        // An empty text means the fetched values are not active yet: their switch would read 0
        // and clobber the one the last run stored, so it waits for the retry with them.
        if (BridgeController::instance && !text.empty())
            BridgeController::instance->CanShowAdsAOA(remote.GetLong(s3ShowAOA) == 1);
        if (!text.empty()) {
            std::string why;
            // A rejected text leaves isloadDataComplete as it was, so update does not pass s3Data
            // on because of it.
            if (!FileData::parse(text, s3Data, &why)) {
                // Nothing applied: the ad wrapper keeps the settings it stored last time.
                engine::log::error("ServiceController: remote \"{}\" rejected: {}", remoteConfigString, why);
            } else {
                isloadDataComplete = true;
            }
        } else if (isCheckRemote) {
            // Each retry runs GetData again after 3 seconds, so it repeats for as long as the text
            // stays empty.
            invoke("GetData", 3.f);
            engine::log::debug("Load Again");
        } else {
            engine::log::debug("Dont Load");
        }
    } catch (const std::exception& e) {
        engine::log::error("{}", e.what());
    }
    // Reached after a good, empty or rejected text and after a caught exception alike, so
    // readiness does not depend on usable ad settings.
    if (BridgeController::instance) BridgeController::instance->isAnalyticsReady = true;
}

void ServiceController::SetUpAds(const FileData& model) {
    ischeckS3 = true;
    // Each receiver is optional and is skipped when absent; the values still reach the others and
    // levelAllowADS.
    if (MaxController* max = Max()) max->SetAdsData(static_cast<float>(model.timeIntersitialDefault), model.firstTime);
    if (BridgeController::instance)
        BridgeController::instance->TimeIntersitialIdle(static_cast<float>(model.timeIntersitialIdle));
    levelAllowADS = model.LevelAllowADS;
    if (CrossPromotionController::instance)
        CrossPromotionController::instance->SetUrl(model.iconUrl, model.bannerUrl, model.videoUrl, model.androidApp,
                                                   model.iosApp, model.startShowVideo, model.endgameShowVideo,
                                                   model.menuShowIcon, model.endgameShowIcon, model.settingShowBanner,
                                                   model.endgameShowBanner, model.enableCrossPromotion);
    // The scene's views were set up before the settings came: show what they allow now.
    if (CrossPromotionControllerScene::instance) CrossPromotionControllerScene::instance->init();
}

}  // namespace BrindleMobileAds

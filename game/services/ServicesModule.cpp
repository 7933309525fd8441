/*
 * Registers the service component types and makes sure that a running world has a hub and a
 * bridge. ensureServices puts its check off to the end of the frame and then adds only what is
 * absent.
 */
#include "game/services/ServicesModule.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/World.h"
#include "engine/media/VideoPlayer.h"
#include "game/services/AnalyticsSwitch.h"
#include "game/services/AppOpenAdController.h"
#include "game/services/AppTrackingTransparencyController.h"
#include "game/services/BridgeController.h"
#include "game/services/CommunityController.h"
#include "game/services/CrossPromotionController.h"
#include "game/services/CrossPromotionControllerScene.h"
#include "game/services/EvenADS.h"
#include "game/services/HouseAdOverlay.h"
#include "game/services/HouseBanner.h"
#include "game/services/MaxController.h"
#include "game/services/RateController.h"
#include "game/services/ReviewPrompt.h"
#include "game/services/ServiceController.h"

// At the end of the first frame, when the scene's own hub and bridge (if any) are awake: the
// game scene started on its own (tests, --scene Gameplay) still gets its services.
void ensureServices(engine::World& world) {
    world.runAtEndOfFrame([&world] {
        // The static instances are read inside the callback, not when ensureServices is called,
        // because a component sets its instance only in awake.
        if (ServiceController::instance && BridgeController::instance) return;
        engine::Node& services = world.create("Services");
        // ServiceController marks its own node in awake, but this node may hold the bridge alone,
        // so it is marked here as well.
        world.dontDestroyOnLoad(&services);
        // The two are tested separately: with a hub but no bridge in the scene, the new node
        // carries just BridgeController.
        if (!ServiceController::instance) services.addComponent<ServiceController>();
        if (!BridgeController::instance) services.addComponent<BridgeController>();
    });
}

void registerServicesComponents() {
    auto& registry = engine::ComponentRegistry::instance();
    registry.add<ServiceController>();
    registry.add<BridgeController>();
    registry.add<MaxController>();
    registry.add<HouseAdOverlay>();
    registry.add<HouseBanner>();
    registry.add<AppOpenAdController>();
    registry.add<CommunityController>();
    registry.add<EvenADS>();
    registry.add<RateController>();
    registry.add<ReviewPrompt>();
    registry.add<AppTrackingTransparencyController>();
    registry.add<AnalyticsSwitch>();
    registry.add<CrossPromotionController>();
    registry.add<CrossPromotionControllerScene>();
    registry.add<engine::VideoPlayer>();
}

#include "game/services/ServicesModule.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/World.h"
#include "game/data/DataHooks.h"
#include "game/services/BridgeController.h"
#include "game/services/HouseAdOverlay.h"
#include "game/services/MaxController.h"
#include "game/services/ServiceController.h"

namespace {

// At the end of the first frame, when the scene's own hub and bridge (if any) are awake: the
// game scene started on its own (tests, --scene Gameplay) still gets its services.
void ensureServices(engine::World& world) {
    world.runAtEndOfFrame([&world] {
        if (ServiceController::instance && BridgeController::instance) return;
        engine::Node& services = world.create("Services");
        world.dontDestroyOnLoad(&services);
        if (!ServiceController::instance) services.addComponent<ServiceController>();
        if (!BridgeController::instance) services.addComponent<BridgeController>();
    });
}

}  // namespace

void registerServicesComponents() {
    auto& registry = engine::ComponentRegistry::instance();
    registry.add<ServiceController>();
    registry.add<BridgeController>();
    registry.add<MaxController>();
    registry.add<HouseAdOverlay>();
    dataHooks().startServices = ensureServices;
}

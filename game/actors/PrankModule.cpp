/*
 * Adds the prank scenes' component types to the engine-wide registry in one call; a new prank
 * component needs both its include and its own add line here to be covered by that call.
 */
#include "game/actors/PrankModule.h"

#include "engine/core/ComponentRegistry.h"
#include "game/actors/AnimAdsTroll_1_Controller.h"
#include "game/actors/AnimAdsTroll_2_Controller.h"
#include "game/actors/AnimAdsTroll_3_Controller.h"
#include "game/actors/AnimAdsTroll_4_Controller.h"
#include "game/actors/ManAdsScript.h"
#include "game/actors/WomanTroll.h"

void registerPrankComponents() {
    auto& registry = engine::ComponentRegistry::instance();
    registry.add<AnimAdsTroll_1_Controller>();
    registry.add<AnimAdsTroll_2_Controller>();
    registry.add<AnimAdsTroll_3_Controller>();
    registry.add<AnimAdsTroll_4_Controller>();
    registry.add<WomanTroll>();
    registry.add<ManAdsScript>();
}

/*
 * Adds both types to the shared registry, and only when the function is called.
 */
#include "game/actors/HazardsModule.h"

#include "engine/core/ComponentRegistry.h"
#include "game/actors/BorderGround.h"
#include "game/actors/Dumbbell.h"

void registerHazardsComponents() {
    auto& registry = engine::ComponentRegistry::instance();
    registry.add<Dumbbell>();
    registry.add<BorderGround>();
}

/*
 * Adds this layer's component types to the shared registry, one call per type. A new component of
 * the layer needs its header and its own add call here.
 */
#include "game/data/DataModule.h"

#include "engine/core/ComponentRegistry.h"
#include "game/data/MyTime.h"
#include "game/data/NumberListController.h"
#include "game/data/PersistentState.h"
#include "game/data/RealTime.h"
#include "game/data/SaveGame.h"
#include "game/data/TemplateList.h"

void registerDataComponents() {
    auto& registry = engine::ComponentRegistry::instance();
    registry.add<PersistentState>();
    registry.add<TemplateList>();
    registry.add<NumberListController>();
    registry.add<SaveGame>();
    registry.add<MyTime>();
    registry.add<RealTime>();
}

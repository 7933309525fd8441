/*
 * Adds the five actor component types to the engine's shared component registry, so that content
 * can name them. It has to run before such content is loaded.
 */
#include "game/actors/ActorsModule.h"

#include "engine/core/ComponentRegistry.h"
#include "game/actors/BossScript.h"
#include "game/actors/Enemy.h"
#include "game/actors/KnifeController.h"
#include "game/actors/MiniBossScript.h"
#include "game/actors/PeopleHelp.h"

void registerActorsComponents() {
    auto& registry = engine::ComponentRegistry::instance();
    registry.add<Enemy>();
    registry.add<MiniBossScript>();
    registry.add<BossScript>();
    registry.add<KnifeController>();
    registry.add<PeopleHelp>();
}

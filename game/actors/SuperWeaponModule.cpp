/*
 * Adds the glove and TNT projectile types to the one registry that ComponentRegistry::instance()
 * hands out.
 */
#include "game/actors/SuperWeaponModule.h"

#include "engine/core/ComponentRegistry.h"
#include "game/actors/GloveBulletController.h"
#include "game/actors/TNTBulletController.h"

void registerSuperWeaponComponents() {
    auto& registry = engine::ComponentRegistry::instance();
    registry.add<GloveBulletController>();
    registry.add<TNTBulletController>();
}

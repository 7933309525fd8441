#include "game/ui/ShootingBlocker.h"

#include "engine/core/ComponentRegistry.h"
#include "game/level/GameplayController.h"

void ShootingBlocker::onEnable() {
    if (!counted_) {
        counted_ = true;
        ++open_;
    }
    if (GameplayController::instance) GameplayController::instance->IsCanShoot(false);
}

// A panel shown beneath it (the menu, switched on by the level build) turns shooting on
// when it appears; the popup on top still holds the taps.
void ShootingBlocker::lateUpdate() {
    if (GameplayController::instance && GameplayController::instance->isCanShoot)
        GameplayController::instance->IsCanShoot(false);
}

void ShootingBlocker::onDisable() {
    if (!counted_) return;
    counted_ = false;
    if (--open_ == 0 && GameplayController::instance) GameplayController::instance->IsCanShoot(true);
}

void registerShootingBlocker() { engine::ComponentRegistry::instance().add<ShootingBlocker>(); }

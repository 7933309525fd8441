#include "game/ui/ShootingBlocker.h"

#include "engine/core/ComponentRegistry.h"
#include "game/ui/UiLevel.h"

void ShootingBlocker::onEnable() {
    if (!counted_) {
        counted_ = true;
        ++open_;
    }
    if (UiLevel::instance) UiLevel::instance->IsCanShoot(false);
}

// A panel shown beneath it (the menu, switched on by the level build) turns shooting on
// when it appears; the popup on top still holds the taps.
void ShootingBlocker::lateUpdate() {
    if (UiLevel::instance && UiLevel::instance->isCanShoot) UiLevel::instance->IsCanShoot(false);
}

void ShootingBlocker::onDisable() {
    if (!counted_) return;
    counted_ = false;
    if (--open_ == 0 && UiLevel::instance) UiLevel::instance->IsCanShoot(true);
}

void registerShootingBlocker() { engine::ComponentRegistry::instance().add<ShootingBlocker>(); }

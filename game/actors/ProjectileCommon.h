#pragma once
// What every thrown thing (the knife, the glove, the TNT) shares: the collider tag codes it
// branches on, and its small calls into the level and the UI hub.
#include "engine/core/Node.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "game/actors/ActorLevel.h"
#include "game/data/StaticVar.h"
#include "game/ui/UIController.h"

namespace projectile {

// Positions in StaticVar::tagCollider; StaticVar::tagCode gives −1 for a tag not in the list.
enum TagCode : int {
    kGround = 0,
    kBarrie = 1,
    kEnemy = 2,
    kHeadPart = 3,
    kBodyPart = 4,
    kFootPart = 5,
    kHandPart = 6,
    kPeopleHelp = 7,
    kMiniBoss = 8,
    kBox = 9,
    kTrap = 10,
    kGasBox = 11,
    kGlassWall = 12,
    kDumbbellsColumn = 13,
    kThornsTrapButton = 14,
    kDumbbellsColumnBig = 15,
    kPushTrapButton = 16,
    kBorderMap = 17,
    kGroundWall = 18,
    kKey = 19,
};

inline void sound(StaticVar::keySound s) {
    if (auto* ui = UIController::instance) ui->onSound(s);
}

inline void vibrate(int ms) {
    if (auto* ui = UIController::instance) ui->onVibrate(ms);
}

inline engine::Node* levelMap() {
    auto* gc = ActorLevel::instance;
    return gc ? gc->mapLevelCurrent.get() : nullptr;
}

inline void disableColliders(engine::Node& n) {
    for (engine::Collider* c : n.getComponents<engine::Collider>()) c->setEnabled(false);
}

inline void enableMeshCollider(engine::Node& n) {
    if (auto* mc = n.getComponent<engine::MeshCollider>()) mc->setEnabled(true);
}

}  // namespace projectile

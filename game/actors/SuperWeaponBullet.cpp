/*
 * Flies a heavy projectile and carries out what its hits do to the level. shoot sets the velocity
 * and keeps a copy in tempDirection, which later gives hostages, glass and walls the direction of
 * their push, even after stopBullet has removed the body. Key and border volumes are handled as
 * triggers, guarded by landed_, while the hit helpers stop the bullet, stick it or break the
 * target. Several trap reactions are passed straight on to the hazards functions, and the level
 * state is reached through ActorLevel::instance.
 */
#include "game/actors/SuperWeaponBullet.h"

#include "engine/content/Prefab.h"
#include "engine/core/Events.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/actors/ActorLevel.h"
#include "game/actors/HazardReactions.h"
#include "game/actors/MiniBossScript.h"
#include "game/actors/PeopleHelp.h"
#include "game/actors/ProjectileCommon.h"
#include "game/contracts/Hazards.h"
#include "game/data/StaticVar.h"
#include "game/data/TemplateList.h"
#include "game/ui/TweenComponent.h"
#include "game/ui/UIController.h"

using namespace engine;
using namespace projectile;
using keySound = StaticVar::keySound;

namespace {

// Reuses an existing body, so a second call on the same node does not add another.
Rigidbody& bodyOf(Node& n) {
    if (auto* rb = n.getComponent<Rigidbody>()) return *rb;
    return n.addComponent<Rigidbody>();
}

}  // namespace

namespace superweapon {

// blastCentre may be null, meaning there is no blast to push the pieces away from.
void burstBox(Node& box, const vec3* blastCentre) {
    if (Rigidbody* rb = box.getComponent<Rigidbody>()) {
        // Disabled before it is destroyed, so the box's body takes no further part while the
        // pieces get their own.
        rb->setEnabled(false);
        box.world().destroy(rb);
    }
    disableColliders(box);
    Node* pieces = contracts::crate::pieces(&box);
    if (!pieces) return;
    for (auto& piece : pieces->children()) {
        // Each piece flies outward with an upward lean: one straight to the side gets (1, 0.5, 0),
        // about (0.89, 0.45, 0) once normalised, times 30 to 50. A blast centre adds a
        // half-strength push away from it before that normalising, so it bends the direction but
        // not the force.
        vec3 dir = vec3(0, 0.5f, 0) + engine::safeNormalize(piece->position() - pieces->position());
        if (blastCentre) dir += engine::safeNormalize(piece->position() - *blastCentre) * 0.5f;
        piece->addComponent<Rigidbody>().addForce(engine::safeNormalize(dir) * Random::Range(30.f, 50.f),
                                                  ForceMode::Impulse);
    }
}

}  // namespace superweapon

void SuperWeaponBullet::awake() {
    if (!body) body = getComponent<Rigidbody>();
}

void SuperWeaponBullet::shoot(vec3 direction) {
    tempDirection = direction;
    if (Rigidbody* b = body.get()) b->setVelocity(direction);
    // A zero direction would ask the node to look at its own position, which defines no heading,
    // so the old rotation stays.
    if (glm::length(direction) > 1e-6f) node().lookAt(node().position() + direction);
}

void SuperWeaponBullet::stopBullet() {
    if (Rigidbody* b = body.get()) {
        // Out of the simulation at once: the pose must not be written after it sticks.
        b->setEnabled(false);
        world().destroy(b);
    }
    if (Node* model = contracts::projectile::model(&node()))
        if (auto* t = model->getComponent<TweenComponent>()) t->setEnabled(false);
}

void SuperWeaponBullet::stickBullet(Node& touched) { node().setParent(&touched, true); }

void SuperWeaponBullet::destroyBullet() { world().destroy(&node()); }

void SuperWeaponBullet::disableOwnCollider() {
    if (auto* c = node().getComponentInChildren<Collider>()) c->setEnabled(false);
}

vec3 SuperWeaponBullet::contactPoint(const Collision& collision) const {
    // A collision can arrive without contact points; the bullet's own position then stands in.
    return collision.contacts.empty() ? node().position() : collision.contacts[0].point;
}

void SuperWeaponBullet::onTriggerEnter(Collider& other) {
    // Several volumes can be touched before the destroyed bullet is gone; only the first landing
    // counts. Other tags leave landed_ false, so the bullet flies on through those triggers.
    if (landed_) return;
    Node& volume = other.node();
    const int code = StaticVar::tagCode(volume.tag());
    if (code == kKey) {
        landed_ = true;
        stopBullet();
        sound(keySound::GloveHit);
        // The effect is placed under the level map and not under the key, which is switched off
        // just below and would hide it.
        if (auto* templates = TemplateList::instance; templates && templates->hitKeyEffect)
            instantiate(templates->hitKeyEffect, volume.position(), quat(1, 0, 0, 0), levelMap());
        if (auto* gc = ActorLevel::instance) gc->isShotKey = true;
        volume.setActive(false);
        destroyBullet();
    } else if (code == kBorderMap) {
        landed_ = true;
        stopBullet();
        destroyBullet();
    }
}

void SuperWeaponBullet::loseForHostage() {
    auto* gc = ActorLevel::instance;
    // isPlaying becomes 2 at the first hostage hit, so further hits return here and schedule no
    // second loss. A non-zero value also halts the mini-bosses in their update.
    if (!gc || gc->isPlaying == 2) return;
    gc->isPlaying = 2;
    // The fall shows for a second before the lost panel.
    if (auto* ui = UIController::instance) {
        ActionList e;
        e.add([] {
            // The level is looked up again when the delay ends, since the pointer from a second
            // ago may no longer hold.
            if (auto* g = ActorLevel::instance) g->lose();
        });
        ui->delayInvoke(std::move(e), 1.f);
    }
}

void SuperWeaponBullet::hitPeopleHelpLikeKnife(const Collision& collision) {
    Node& touched = collision.node();
    stopBullet();
    stickBullet(touched);
    if (PeopleHelp* people = touched.getComponentInParent<PeopleHelp>()) {
        // The bodies must be switched to dynamic before the push, because a kinematic body ignores
        // impulses. dead() comes last and does nothing on a hostage already dead, and the loss
        // follows even if no PeopleHelp is found.
        people->setRagdolled(true);
        people->forceIsShoot(engine::safeNormalize(tempDirection), contactPoint(collision), collision.rigidbody);
        people->dead();
    }
    loseForHostage();
}

void SuperWeaponBullet::killMiniBossLikeKnife(const Collision& collision, bool withBombSound) {
    Node& touched = collision.node();
    MiniBossScript* boss = touched.getComponentInParent<MiniBossScript>();
    // A mini-boss already dead is left alone, so its fall, explosion and vibration happen once.
    if (!boss || boss->isDead) return;
    boss->dead();
    Node& bossNode = boss->node();
    Rigidbody& rb = bodyOf(bossNode);
    rb.addForce(vec3(0, -20, 0), ForceMode::Impulse);
    // Together the three impulses add up to (0, -10, 25): down and along world z. This one acts 2
    // units ahead of the node, so it also makes the boss tumble.
    rb.addForceAtPosition(vec3(0, 10, 0), bossNode.position() + bossNode.forward() * 2.f, ForceMode::Impulse);
    rb.addForceAtPosition(vec3(0, 0, 1) * 25.f, contactPoint(collision), ForceMode::Impulse);
    if (auto* templates = TemplateList::instance; templates && templates->explosionMiniBoss)
        instantiate(templates->explosionMiniBoss, bossNode.position(), quat(1, 0, 0, 0), &touched);
    vibrate(30);
    if (withBombSound) sound(keySound::Bomb);
    if (auto* gc = ActorLevel::instance) gc->checkNonEnemyAlive();
    // The larger mass is set only after the impulses have been given with the earlier one.
    rb.setMass(100);
}

void SuperWeaponBullet::shatterGlassWall(Node& wall) { hazards::shatterGlassWall(wall, tempDirection); }

void SuperWeaponBullet::dropDumbbellsColumn(Node& column) { hazards::dropDumbbellsColumn(column); }

void SuperWeaponBullet::dropDumbbellsColumnBig(Node& column) {
    // The column's own colliders go off and those of the pieces come on below, so the pieces do
    // not collide with the shape they came from.
    disableColliders(column);
    setActive(contracts::bigColumn::hook(column.parent()), false);
    Node* pieces = contracts::column::pieces(&column);
    if (!pieces) return;
    for (auto& piece : pieces->children()) {
        enableMeshCollider(*piece);
        // Heavier hits than a knife's: the pieces are thrown, not just let go.
        bodyOf(*piece).addForce(vec3(0, 0.2f, 0) + vec3(1, 0, 0) * Random::Range(-5.f, 5.f), ForceMode::Impulse);
    }
}

void SuperWeaponBullet::openThornsTrap(Node& button) { hazards::openThornsTrap(button); }

void SuperWeaponBullet::firePushTrap(Node& button) { hazards::firePushTrap(button); }

void SuperWeaponBullet::knockGroundWall(Node& wall) { hazards::knockGroundWall(wall, tempDirection); }

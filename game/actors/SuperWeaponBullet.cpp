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
#include "game/data/StaticVar.h"
#include "game/data/TemplateList.h"
#include "game/ui/TweenComponent.h"
#include "game/ui/UIController.h"

using namespace engine;
using namespace projectile;
using keySound = StaticVar::keySound;

namespace {

Rigidbody& bodyOf(Node& n) {
    if (auto* rb = n.getComponent<Rigidbody>()) return *rb;
    return n.addComponent<Rigidbody>();
}

}  // namespace

namespace superweapon {

vec3 normalizedOrZero(const vec3& v) {
    const float len = glm::length(v);
    return len > 1e-6f ? v / len : vec3(0.f);
}

void burstBox(Node& box, const vec3* blastCentre) {
    if (Rigidbody* rb = box.getComponent<Rigidbody>()) {
        rb->setEnabled(false);
        box.world().destroy(rb);
    }
    disableColliders(box);
    if (box.childCount() == 0) return;
    Node* pieces = box.child(0);
    for (auto& piece : pieces->children()) {
        vec3 dir = vec3(0, 0.5f, 0) + normalizedOrZero(piece->position() - pieces->position());
        if (blastCentre) dir += normalizedOrZero(piece->position() - *blastCentre) * 0.5f;
        piece->addComponent<Rigidbody>().addForce(normalizedOrZero(dir) * Random::Range(30.f, 50.f),
                                                  ForceMode::Impulse);
    }
}

}  // namespace superweapon

using superweapon::normalizedOrZero;

void SuperWeaponBullet::awake() {
    if (!body) body = getComponent<Rigidbody>();
}

void SuperWeaponBullet::shoot(vec3 direction) {
    tempDirection = direction;
    if (Rigidbody* b = body.get()) b->setVelocity(direction);
    if (glm::length(direction) > 1e-6f) node().lookAt(node().position() + direction);
}

void SuperWeaponBullet::stopBullet() {
    if (Rigidbody* b = body.get()) {
        // Out of the simulation at once: the pose must not be written after it sticks.
        b->setEnabled(false);
        world().destroy(b);
    }
    if (node().childCount() > 0)
        if (auto* t = node().child(0)->getComponent<TweenComponent>()) t->setEnabled(false);
}

void SuperWeaponBullet::stickBullet(Node& touched) { node().setParent(&touched, true); }

void SuperWeaponBullet::destroyBullet() { world().destroy(&node()); }

void SuperWeaponBullet::disableOwnCollider() {
    if (auto* c = node().getComponentInChildren<Collider>()) c->setEnabled(false);
}

vec3 SuperWeaponBullet::contactPoint(const Collision& collision) const {
    return collision.contacts.empty() ? node().position() : collision.contacts[0].point;
}

void SuperWeaponBullet::onTriggerEnter(Collider& other) {
    if (landed_) return;
    Node& volume = other.node();
    const int code = StaticVar::tagCode(volume.tag());
    if (code == kKey) {
        landed_ = true;
        stopBullet();
        sound(keySound::GloveHit);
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
    if (!gc || gc->isPlaying == 2) return;
    gc->isPlaying = 2;
    // The fall shows for a second before the lost panel.
    if (auto* ui = UIController::instance) {
        ActionList e;
        e.add([] {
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
        people->setRagdolled(true);
        people->forceIsShoot(normalizedOrZero(tempDirection), contactPoint(collision), collision.rigidbody);
        people->dead();
    }
    loseForHostage();
}

void SuperWeaponBullet::killMiniBossLikeKnife(const Collision& collision, bool withBombSound) {
    Node& touched = collision.node();
    MiniBossScript* boss = touched.getComponentInParent<MiniBossScript>();
    if (!boss || boss->isDead) return;
    boss->dead();
    Node& bossNode = boss->node();
    Rigidbody& rb = bodyOf(bossNode);
    rb.addForce(vec3(0, -20, 0), ForceMode::Impulse);
    rb.addForceAtPosition(vec3(0, 10, 0), bossNode.position() + bossNode.forward() * 2.f, ForceMode::Impulse);
    rb.addForceAtPosition(vec3(0, 0, 1) * 25.f, contactPoint(collision), ForceMode::Impulse);
    if (auto* templates = TemplateList::instance; templates && templates->explosionMiniBoss)
        instantiate(templates->explosionMiniBoss, bossNode.position(), quat(1, 0, 0, 0), &touched);
    vibrate(30);
    if (withBombSound) sound(keySound::Bomb);
    if (auto* gc = ActorLevel::instance) gc->checkNonEnemyAlive();
    rb.setMass(100);
}

void SuperWeaponBullet::shatterGlassWall(Node& wall) { hazards::shatterGlassWall(wall, tempDirection); }

void SuperWeaponBullet::dropDumbbellsColumn(Node& column) { hazards::dropDumbbellsColumn(column); }

void SuperWeaponBullet::dropDumbbellsColumnBig(Node& column) {
    disableColliders(column);
    if (Node* parent = column.parent(); parent && parent->childCount() > 1) {
        Node* a = parent->child(1);
        Node* b = a->childCount() > 0 ? a->child(0) : nullptr;
        if (b && b->childCount() > 0) b->child(0)->setActive(false);
    }
    if (column.childCount() == 0) return;
    for (auto& piece : column.child(0)->children()) {
        enableMeshCollider(*piece);
        // Heavier hits than a knife's: the pieces are thrown, not just let go.
        bodyOf(*piece).addForce(vec3(0, 0.2f, 0) + vec3(1, 0, 0) * Random::Range(-5.f, 5.f), ForceMode::Impulse);
    }
}

void SuperWeaponBullet::openThornsTrap(Node& button) { hazards::openThornsTrap(button); }

void SuperWeaponBullet::firePushTrap(Node& button) { hazards::firePushTrap(button); }

void SuperWeaponBullet::knockGroundWall(Node& wall) { hazards::knockGroundWall(wall, tempDirection); }

/*
 * Takes a thrown knife from its release to its single landing. shoot() sets the velocity and keeps
 * the direction, which later steers the blood, the push on a body, the glass shards and the
 * falling wall. Trigger and collision callbacks share the landed_ latch, so one knife has one
 * outcome, chosen by the code of the touched tag. Each outcome stops the knife before parenting it
 * to what it hit or destroying it. Characters take the hit through their own components, which are
 * looked up from the touched part towards its parents.
 */
#include "game/actors/KnifeController.h"

#include "engine/content/Prefab.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/actors/ActorLevel.h"
#include "game/actors/Enemy.h"
#include "game/actors/HazardReactions.h"
#include "game/actors/MiniBossScript.h"
#include "game/actors/PeopleHelp.h"
#include "game/actors/ProjectileCommon.h"
#include "game/contracts/Hazards.h"
#include "game/data/StaticVar.h"
#include "game/data/TemplateList.h"
#include "game/ui/HitEffects.h"
#include "game/ui/TweenComponent.h"
#include "game/ui/UIController.h"

using namespace engine;
using namespace projectile;
using keySound = StaticVar::keySound;

namespace {

// An effect template placed at a point, unrotated, under `parent`.
void spawnEffect(const std::shared_ptr<Prefab>& effect, const vec3& at, Node* parent) {
    // Lets callers pass template fields unchecked: an effect that is not set is skipped.
    if (!effect) return;
    instantiate(effect, at, quat(1, 0, 0, 0), parent);
}

Rigidbody& newBody(Node& n) { return n.addComponent<Rigidbody>(); }

}  // namespace

void KnifeController::awake() {
    // A body that is already assigned is kept; the lookup only fills the gap.
    if (!body) body = getComponent<Rigidbody>();
}

// The vector is the velocity itself, so its length is the speed: (0, 0, 90) flies at 90 units per
// second along z. A zero vector skips the turn, as it gives no direction to look in.
void KnifeController::shoot(vec3 direction) {
    tempDirection = direction;
    if (Rigidbody* b = body.get()) b->setVelocity(direction);
    if (glm::length(direction) > 1e-6f) node().lookAt(node().position() + direction);
}

void KnifeController::stopKnife() {
    if (Rigidbody* b = body.get()) {
        // Out of the simulation at once: the pose must not be written after the knife sticks.
        b->setEnabled(false);
        world().destroy(b);
    }
    // The tween on the model does not depend on the body, so it has to be switched off separately
    // or it could go on moving the landed model.
    if (Node* model = contracts::projectile::model(&node()))
        if (auto* t = model->getComponent<TweenComponent>()) t->setEnabled(false);
}

// As a child, the knife follows whatever it hit, such as a ragdoll limb or a falling wall. Call
// stopKnife() first, or the body would still drive the pose.
void KnifeController::stickKnife(Node& touched) { node().setParent(&touched, true); }

void KnifeController::destroyKnife() { world().destroy(&node()); }

// Volumes with other tags leave landed_ false, so the knife flies on through them and can still
// land.
void KnifeController::onTriggerEnter(Collider& other) {
    if (landed_) return;
    Node& volume = other.node();
    int code = StaticVar::tagCode(volume.tag());
    if (code == kKey) {
        landed_ = true;
        stopKnife();
        sound(keySound::GloveHit);
        if (auto* templates = TemplateList::instance)
            spawnEffect(templates->hitKeyEffect, volume.position(), levelMap());
        if (auto* gc = ActorLevel::instance) gc->isShotKey = true;
        // The effect sits under the level map, not under the key, so hiding the key does not hide
        // it.
        volume.setActive(false);
        destroyKnife();
    } else if (code == kBorderMap) {
        landed_ = true;
        stopKnife();
        destroyKnife();
    }
}

void KnifeController::onCollisionEnter(const Collision& collision) {
    // landed_ may already be set by onTriggerEnter: a knife that took a key does not also strike
    // what lies behind it.
    if (landed_ || !collision.collider) return;
    landed_ = true;
    Node& touched = collision.node();
    const int code = StaticVar::tagCode(touched.tag());

    // Lay the blade as it lands, and touch nothing more.
    if (Node* model = contracts::projectile::model(&node())) model->setLocalEulerAngles(vec3(180, 90, 90));
    if (auto* c = node().getComponentInChildren<Collider>()) c->setEnabled(false);
    if (code != -1 && code != kGround && code != kBorderMap) sound(keySound::Hit);

    if (code >= kEnemy && code <= kHandPart) {
        hitEnemy(collision, code);
        return;
    }
    switch (code) {
        case kPeopleHelp:
            hitPeopleHelp(collision);
            break;
        case kMiniBoss:
            hitMiniBoss(collision);
            break;
        case kBox:
            stopKnife();
            burstBox(touched);
            destroyKnife();
            break;
        case kGasBox:
            stopKnife();
            if (auto* gc = ActorLevel::instance) gc->gasBoxExplosion(&touched);
            destroyKnife();
            break;
        case kGlassWall:
            stopKnife();
            shatterGlassWall(touched);
            destroyKnife();
            break;
        case kDumbbellsColumn:
            stopKnife();
            dropDumbbellsColumn(touched);
            destroyKnife();
            break;
        case kThornsTrapButton:
            stopKnife();
            openThornsTrap(touched);
            destroyKnife();
            break;
        case kDumbbellsColumnBig:
            stopKnife();
            dropDumbbellsColumnBig(touched);
            destroyKnife();
            break;
        case kPushTrapButton:
            stopKnife();
            firePushTrap(touched);
            destroyKnife();
            break;
        case kBorderMap:
            stopKnife();
            destroyKnife();
            break;
        case kGroundWall:
            stopKnife();
            // Parented before the push, so the knife goes down with the wall.
            stickKnife(touched);
            knockGroundWall(touched);
            break;
        default:
            // Ground, Barrie, Trap, Key and unknown tags: the knife just stays where it landed.
            stopKnife();
            stickKnife(touched);
            break;
    }
}

void KnifeController::hitEnemy(const Collision& collision, int code) {
    Node& touched = collision.node();
    // Without contact points, the knife's own position stands in. It is read before the knife is
    // stopped and parented.
    const vec3 point = collision.contacts.empty() ? node().position() : collision.contacts[0].point;
    auto* gc = ActorLevel::instance;
    // The effects come before the Enemy check below, so they show even if no Enemy is found above
    // the touched part.
    if (auto* templates = TemplateList::instance) spawnEffect(templates->hitEffect, point, levelMap());
    if (code == kHeadPart && gc) gc->setEffect(gc->effectPool.get(), "BloodHitExplosion", point);
    if (auto* fx = HitEffects::instance) {
        const Enemy* who = touched.getComponentInParent<Enemy>();
        const vec3 normal = collision.contacts.empty() ? vec3(0.f) : collision.contacts[0].normal;
        fx->bloodAt(point, tempDirection, &touched, levelMap(), who ? &who->node() : nullptr, normal);
    }
    stopKnife();
    stickKnife(touched);

    Enemy* enemy = touched.getComponentInParent<Enemy>();
    if (!enemy) return;
    // Without a level controller the damage is 1 for the body and 3 for the head. An enemy with 3
    // HP is then left with 2 after a body hit and gets up again, but dies from one head shot.
    const int damageKnife = gc ? gc->damageKnife : 1;
    const int damageHeadShotKnife = gc ? gc->damageHeadShotKnife : 3;
    if (code == kHeadPart) {
        const bool wasAlive = !enemy->isDead;
        // Clamped at zero: 2 HP less 3 gives 0, not -1. The damage also applies to a corpse, but
        // the head shot bonus needs an enemy that was alive at impact.
        enemy->HP = std::max(enemy->HP - damageHeadShotKnife, 0);
        if (wasAlive) {
            const int r = Random::Range(-8, 8);
            if (gc) gc->setEffect(gc->effectPool.get(), "HeadShotEffect", point + vec3(float(r), 7.f, 0.f));
            sound(keySound::HeadShot);
            if (gc) gc->headShotCount += 1;
            if (auto* fx = HitEffects::instance) fx->headShot(point);
        }
    } else {
        enemy->HP = std::max(enemy->HP - damageKnife, 0);
    }
    // While isMove is true, Enemy::update() rewrites the velocity and rotation each frame and
    // would fight the ragdoll. The get-up routine sets it again for a survivor.
    enemy->isMove = false;
    enemy->setRagdolled(true);
    // The push waits for the end of the frame, so the death or get-up below is decided before the
    // body part moves. The direction is normalized, so the speed of the throw does not change its
    // strength.
    enemy->forceIsShoot(engine::safeNormalize(tempDirection), point, collision.rigidbody);
    if (enemy->HP < 1) {
        // A corpse still takes the knife and the push, but is not counted again.
        if (!enemy->isDead) {
            enemy->dead();
            vibrate(30);
            if (gc) gc->checkNonEnemyAlive();
        }
    } else {
        // Each hit that is survived restarts the wait: with hits at 0 s and 3 s, the enemy rises
        // at 7 s and walks at 7.5 s.
        enemy->delayContinueAnim();
    }
}

void KnifeController::hitPeopleHelp(const Collision& collision) {
    Node& touched = collision.node();
    const vec3 point = collision.contacts.empty() ? node().position() : collision.contacts[0].point;
    stopKnife();
    stickKnife(touched);
    if (PeopleHelp* people = touched.getComponentInParent<PeopleHelp>()) {
        people->setRagdolled(true);
        people->forceIsShoot(engine::safeNormalize(tempDirection), point, collision.rigidbody);
        people->dead();
    }
    auto* gc = ActorLevel::instance;
    if (!gc || gc->isPlaying == 2) return;
    // Set now and not when lose() runs, so a second hit on a hostage within that second returns
    // above and queues nothing. Enemies stop advancing too, since Enemy::update() needs isPlaying
    // to be 0.
    gc->isPlaying = 2;
    // The fall shows for a second before the lost panel.
    if (auto* ui = UIController::instance) {
        ActionList e;
        e.add([] {
            // The level is looked up again because it may have gone during the delay.
            if (auto* g = ActorLevel::instance) g->lose();
        });
        ui->delayInvoke(std::move(e), 1.f);
    }
}

void KnifeController::hitMiniBoss(const Collision& collision) {
    Node& touched = collision.node();
    const vec3 point = collision.contacts.empty() ? node().position() : collision.contacts[0].point;
    stopKnife();
    stickKnife(touched);
    MiniBossScript* boss = touched.getComponentInParent<MiniBossScript>();
    // A boss that is already dead just keeps the knife: no further explosion, impulse or chapter
    // check.
    if (!boss || boss->isDead) return;
    boss->dead();
    Node& bossNode = boss->node();
    Rigidbody* rb = bossNode.getComponent<Rigidbody>();
    if (!rb) rb = &newBody(bossNode);
    rb->addForce(vec3(0, -20, 0), ForceMode::Impulse);
    // Applied 2 units in front of the boss, so this lift tips it backwards while the plain
    // downward push of 20 keeps it from rising.
    rb->addForceAtPosition(vec3(0, 10, 0), bossNode.position() + bossNode.forward() * 2.f, ForceMode::Impulse);
    rb->addForceAtPosition(vec3(0, 0, 1) * 25.f, point, ForceMode::Impulse);
    if (auto* templates = TemplateList::instance)
        spawnEffect(templates->explosionMiniBoss, bossNode.position(), &touched);
    vibrate(30);
    sound(keySound::Bomb);
    if (auto* gc = ActorLevel::instance) gc->checkNonEnemyAlive();
    // Raised after the pushes: an impulse changes speed by impulse over mass, so on a body of mass
    // 100 the push of 25 would give only 0.25.
    rb->setMass(100);
}

void KnifeController::burstBox(Node& box) {
    // The crate's own body and colliders go first, so the pieces do not start out inside a solid
    // box.
    if (Rigidbody* rb = box.getComponent<Rigidbody>()) {
        rb->setEnabled(false);
        world().destroy(rb);
    }
    disableColliders(box);
    Node* pieces = contracts::crate::pieces(&box);
    if (!pieces) return;
    for (auto& piece : pieces->children()) {
        vec3 out = engine::safeNormalize(piece->position() - pieces->position());
        // The added 0.5 lifts the outward direction: a piece offset along x gets (1, 0.5, 0),
        // normalized to about (0.89, 0.45, 0), and a strength of 40 makes that roughly (35.8,
        // 17.9, 0).
        vec3 dir = engine::safeNormalize(vec3(0, 0.5f, 0) + out);
        newBody(*piece).addForce(dir * Random::Range(30.f, 50.f), ForceMode::Impulse);
    }
}

// Uses the direction kept by shoot(), because stopKnife() has already disabled the body and its
// velocity is no longer there to ask for.
void KnifeController::shatterGlassWall(Node& wall) { hazards::shatterGlassWall(wall, tempDirection); }

void KnifeController::dropDumbbellsColumn(Node& column) { hazards::dropDumbbellsColumn(column); }

// Hides the hook, found through the column's parent, and lets the pieces drop with no random push.
// Pieces that already have a body keep it and do not get a second one.
void KnifeController::dropDumbbellsColumnBig(Node& column) {
    disableColliders(column);
    setActive(contracts::bigColumn::hook(column.parent()), false);
    Node* pieces = contracts::column::pieces(&column);
    if (!pieces) return;
    for (auto& piece : pieces->children()) {
        enableMeshCollider(*piece);
        if (!piece->getComponent<Rigidbody>()) newBody(*piece);
    }
}

void KnifeController::openThornsTrap(Node& button) { hazards::openThornsTrap(button); }

void KnifeController::firePushTrap(Node& button) { hazards::firePushTrap(button); }

// Only the direction of the throw counts, since it is normalized there: slow and fast knives push
// the wall equally hard.
void KnifeController::knockGroundWall(Node& wall) { hazards::knockGroundWall(wall, tempDirection); }

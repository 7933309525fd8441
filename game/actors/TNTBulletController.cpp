/*
 * Turns the charge's first contact into one chain: its collider goes off, a flash and sound play,
 * the tag of the touched node picks a reaction, a blast follows around that node, and the charge
 * is removed. Enemy parts go through hitEnemy, other tags to the base class's helpers or to the
 * level. The blast finds its victims through ActorLevel::instance and does nothing without one. It
 * still reads the charge's position, so destroyBullet has to come last.
 */
#include "game/actors/TNTBulletController.h"

#include "engine/content/Prefab.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "game/actors/ActorLevel.h"
#include "game/actors/Enemy.h"
#include "game/actors/MiniBossScript.h"
#include "game/actors/ProjectileCommon.h"
#include "game/contracts/Chapter.h"
#include "game/data/StaticVar.h"
#include "game/data/TemplateList.h"
#include "game/ui/HitEffects.h"
#include "game/ui/UIController.h"

using namespace engine;
using namespace projectile;
using keySound = StaticVar::keySound;

namespace {

void spawn(const std::shared_ptr<Prefab>& effect, const vec3& at, Node* parent) {
    if (effect) instantiate(effect, at, quat(1, 0, 0, 0), parent);
}

// A node without a BoxCollider counts as disabled, so the blast passes over a crate whose collider
// is already gone.
bool boxColliderEnabled(Node& n) {
    auto* box = n.getComponent<BoxCollider>();
    return box && box->enabled();
}

}  // namespace

void TNTBulletController::onCollisionEnter(const Collision& collision) {
    if (landed_ || !collision.collider) return;
    // Set before any reaction runs, so a second contact is ignored. A contact without a collider
    // returns earlier and does not use up the landing.
    landed_ = true;
    Node& touched = collision.node();
    const int code = StaticVar::tagCode(touched.tag());
    // Copied now, before a reaction can move the node. The blast is centred on the node's own
    // position, not on the contact point, so on a long wall the two can lie far apart.
    const vec3 P = touched.position();
    disableOwnCollider();

    // The border swallows the charge without a flash, but its blast still goes off there.
    if (code != -1 && code != kBorderMap) {
        // The flash sits 7 below the charge: one that lands at height 10 flashes at height 3.
        if (auto* templates = TemplateList::instance)
            spawn(templates->explosionTNT, node().position() - vec3(0, 7, 0), levelMap());
        sound(keySound::Bomb);
    }

    const Node* exploded = nullptr;
    // A range test: the tag codes from kEnemy to kHandPart must stay an unbroken run of enemy
    // parts, or another tag would end up in hitEnemy.
    if (code >= kEnemy && code <= kHandPart) {
        hitEnemy(collision, code);
    } else {
        switch (code) {
            case kPeopleHelp:
                hitPeopleHelpLikeKnife(collision);
                break;
            case kMiniBoss:
                stopBullet();
                stickBullet(touched);
                // False because the Bomb sound has already been played above.
                killMiniBossLikeKnife(collision, false);
                break;
            case kBox:
                stopBullet();
                // No blast centre is passed, so the pieces of a crate hit directly are not thrown
                // away from a centre.
                superweapon::burstBox(touched);
                break;
            case kGasBox:
                stopBullet();
                if (auto* gc = ActorLevel::instance) gc->gasBoxExplosion(&touched);
                exploded = &touched;
                break;
            case kGlassWall:
                stopBullet();
                shatterGlassWall(touched);
                break;
            case kDumbbellsColumn:
                stopBullet();
                dropDumbbellsColumn(touched);
                break;
            case kThornsTrapButton:
                stopBullet();
                openThornsTrap(touched);
                break;
            case kDumbbellsColumnBig:
                stopBullet();
                dropDumbbellsColumnBig(touched);
                break;
            case kPushTrapButton:
                stopBullet();
                firePushTrap(touched);
                break;
            case kBorderMap:
                stopBullet();
                break;
            case kGroundWall:
                stopBullet();
                stickBullet(touched);
                knockGroundWall(touched);
                break;
            default:
                stopBullet();
                stickBullet(touched);
                break;
        }
    }

    blast(P, exploded);
    destroyBullet();
}

void TNTBulletController::hitEnemy(const Collision& collision, int code) {
    Node& touched = collision.node();
    const vec3 point = contactPoint(collision);
    auto* gc = ActorLevel::instance;
    sound(keySound::Hit);
    if (code == kHeadPart) {
        if (gc) gc->setEffect(gc->effectPool.get(), "BloodHitExplosion", point);
    } else if (auto* templates = TemplateList::instance) {
        spawn(templates->hitEffect, point, levelMap());
    }
    if (auto* fx = HitEffects::instance) {
        const Enemy* who = touched.getComponentInParent<Enemy>();
        // A hit without contacts gives a zero normal, while `point` falls back to the charge's
        // position.
        const vec3 normal = collision.contacts.empty() ? vec3(0.f) : collision.contacts[0].normal;
        fx->bloodAt(point, tempDirection, &touched, levelMap(), who ? &who->node() : nullptr, normal);
    }
    stopBullet();
    stickBullet(touched);

    Enemy* enemy = touched.getComponentInParent<Enemy>();
    if (!enemy) return;
    // Taken before the death below, so a head hit on a corpse adds no head shot. The corpse is
    // still ragdolled and pushed.
    const bool wasAlive = !enemy->isDead;
    enemy->HP = 0;
    if (code == kHeadPart && wasAlive) {
        const int r = Random::Range(-8, 8);
        if (gc) gc->setEffect(gc->effectPool.get(), "HeadShotEffect", point + vec3(float(r), 7.f, 0.f));
        sound(keySound::HeadShot);
        if (gc) gc->headShotCount += 1;
        if (auto* fx = HitEffects::instance) fx->headShot(point);
    }
    enemy->isMove = false;
    enemy->setRagdolled(true);
    enemy->forceIsShoot(engine::safeNormalize(tempDirection), point, collision.rigidbody);
    if (!enemy->isDead) {
        enemy->dead();
        vibrate(30);
        if (gc) gc->checkNonEnemyAlive();
    }
}

// Distances run from a target's node position to `P`, and the radius itself is outside: an enemy
// at 29.9 dies, one at exactly 30 lives.
void TNTBulletController::blast(const vec3& P, const Node* exploded) {
    auto* gc = ActorLevel::instance;
    if (!gc) return;

    // Enemies of the whole level, not only of this chapter. The dead are skipped, so several
    // blasts in one frame kill each enemy once.
    for (auto& ref : gc->enemyLevel) {
        Enemy* e = ref.get();
        if (!e || e->isDead || glm::distance(e->node().position(), P) >= kEnemyBlastRadius) continue;
        e->HP = 0;
        e->isMove = false;
        e->setRagdolled(true);
        // The push points from the blast centre to the torso: a torso at `P` + (3, 4, 0) is thrown
        // along (0.6, 0.8, 0). An enemy without a torso body dies unpushed.
        if (Rigidbody* torso = e->bodyPart.get()) {
            const vec3 at = torso->node().position();
            e->forceIsShoot(engine::safeNormalize(at - P), at, torso);
        }
        if (!e->isDead) {
            e->dead();
            gc->checkNonEnemyAlive();
        }
    }

    for (auto& ref : gc->miniBossChapter) {
        MiniBossScript* boss = ref.get();
        if (!boss || boss->isDead || glm::distance(boss->node().position(), P) >= kMiniBossBlastRadius) continue;
        boss->HP = 0;
        boss->isMove = false;
        boss->dead();
        Node& n = boss->node();
        Rigidbody* rb = n.getComponent<Rigidbody>();
        if (!rb) rb = &n.addComponent<Rigidbody>();
        rb->addForce(vec3(0, -20, 0), ForceMode::Impulse);
        // Directed away from the charge itself, not from `P`. For a boss at the charge's height on
        // its +x side, the two impulses add up to (20, -20, 0).
        rb->addForceAtPosition(engine::safeNormalize(n.position() - node().position()) * 20.f, n.position(),
                               ForceMode::Impulse);
        if (auto* templates = TemplateList::instance) spawn(templates->explosionMiniBoss, n.position(), &n);
        gc->checkNonEnemyAlive();
        rb->setMass(100);
    }

    Node* chapter = gc->chapterNode(gc->chapterCurrent);
    Node* props = contracts::chapter::hazards(chapter);
    if (!props) return;
    // Only direct children of the hazards node are tested, so a prop nested deeper is not reached.
    for (int i = 0; i < props->childCount(); ++i) {
        Node* n = props->child(i);
        if (n->compareTag("Box")) {
            if (boxColliderEnabled(*n) && glm::distance(n->position(), P) < kBoxBlastRadius)
                superweapon::burstBox(*n, &P);
        } else if (n->compareTag("GasBox") && n != exploded && glm::distance(n->position(), P) < kGasBoxBlastRadius) {
            gc->gasBoxExplosion(n);
        }
    }
}

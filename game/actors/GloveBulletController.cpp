/*
 * Settles what happens when a glove lands. The first solid contact closes the landed_ latch, the
 * tag of the touched node becomes a code, and that code picks one reaction. Each reaction stops
 * the bullet before anything else; enemies, people and the mini boss then keep the glove as a
 * stuck child, while the remaining cases end by destroying it. Enemy and PeopleHelp carry their
 * own death state, and the body is hidden later by an action queued on UIController, so that step
 * does not depend on the glove.
 */
#include "game/actors/GloveBulletController.h"

#include "engine/content/Prefab.h"
#include "engine/core/Events.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "game/actors/ActorLevel.h"
#include "game/actors/Enemy.h"
#include "game/actors/PeopleHelp.h"
#include "game/actors/ProjectileCommon.h"
#include "game/data/StaticVar.h"
#include "game/data/TemplateList.h"
#include "game/ui/UIController.h"

using namespace engine;
using namespace projectile;
using keySound = StaticVar::keySound;

namespace {

// Placed under the level map and not under the glove, so the effect stays when the glove is
// destroyed in the same call.
void gloveHitEffectAt(const vec3& at) {
    if (auto* templates = TemplateList::instance; templates && templates->gloveHitEffect)
        instantiate(templates->gloveHitEffect, at, quat(1, 0, 0, 0), levelMap());
}

}  // namespace

void GloveBulletController::onCollisionEnter(const Collision& collision) {
    // A contact without a collider returns before the latch is set, so it does not use up the
    // landing. Further contacts of the same step stop here.
    if (landed_ || !collision.collider) return;
    landed_ = true;
    Node& touched = collision.node();
    const int code = StaticVar::tagCode(touched.tag());
    const vec3 point = contactPoint(collision);

    // The glove thuds on everything solid but the ground, and shows its hit on the ground too.
    if (code != -1 && code != kBorderMap) {
        if (code != kGround) sound(keySound::GloveHit);
        gloveHitEffectAt(point);
    }
    disableOwnCollider();

    // The range test needs the codes from kEnemy to kHandPart to stay contiguous: a code inserted
    // between them would be handled as an enemy part.
    if (code >= kEnemy && code <= kHandPart) {
        hitEnemy(collision, code);
        return;
    }
    switch (code) {
        case kPeopleHelp:
            hitPeopleHelp(collision);
            break;
        case kMiniBoss:
            stopBullet();
            gloveHitEffectAt(point);
            stickBullet(touched);
            killMiniBossLikeKnife(collision, true);
            break;
        case kBox:
            stopBullet();
            superweapon::burstBox(touched);
            destroyBullet();
            break;
        case kGasBox:
            stopBullet();
            if (auto* gc = ActorLevel::instance) gc->gasBoxExplosion(&touched);
            destroyBullet();
            break;
        case kGlassWall:
            stopBullet();
            shatterGlassWall(touched);
            destroyBullet();
            break;
        case kDumbbellsColumn:
            stopBullet();
            dropDumbbellsColumn(touched);
            destroyBullet();
            break;
        case kThornsTrapButton:
            stopBullet();
            openThornsTrap(touched);
            destroyBullet();
            break;
        case kDumbbellsColumnBig:
            stopBullet();
            dropDumbbellsColumnBig(touched);
            destroyBullet();
            break;
        case kPushTrapButton:
            stopBullet();
            firePushTrap(touched);
            destroyBullet();
            break;
        case kGroundWall:
            // The wall falls as under a knife, but a glove does not stay in it.
            stopBullet();
            stickBullet(touched);
            knockGroundWall(touched);
            destroyBullet();
            break;
        default:
            // Border, ground, barriers, traps, keys and unknown tags: the glove is gone.
            stopBullet();
            destroyBullet();
            break;
    }
}

void GloveBulletController::hitEnemy(const Collision& collision, int code) {
    Node& touched = collision.node();
    stopBullet();
    stickBullet(touched);

    Enemy* enemy = touched.getComponentInParent<Enemy>();
    // Without an Enemy above the touched part, the glove is already stopped and simply stays
    // stuck.
    if (!enemy) return;
    // Read before dead() sets isDead. A glove that hits a corpse still switches the ragdoll on,
    // but adds no head shot, no death and no second vanishing.
    const bool wasAlive = !enemy->isDead;
    // A glove kills outright, whatever the damage upgrades say.
    enemy->HP = 0;
    auto* gc = ActorLevel::instance;
    if (code == kHeadPart && wasAlive) {
        // Shifts the effect sideways so repeated head shots do not overlap exactly: a draw of -3
        // puts it 3 units back along x and 7 above the contact.
        const int r = Random::Range(-8, 8);
        if (gc)
            gc->setEffect(gc->effectPool.get(), "HeadShotEffect", contactPoint(collision) + vec3(float(r), 7.f, 0.f));
        sound(keySound::HeadShot);
        if (gc) gc->headShotCount += 1;
    }
    enemy->isMove = false;
    enemy->setRagdolled(true);
    if (!wasAlive) return;
    enemy->dead();
    vibrate(30);
    // Comes after dead(), which has by then set isDead and raised the level's count of dead
    // enemies.
    if (gc) gc->checkNonEnemyAlive();
    vanishLater(enemy->node());
}

void GloveBulletController::hitPeopleHelp(const Collision& collision) {
    Node& touched = collision.node();
    stopBullet();
    gloveHitEffectAt(contactPoint(collision));
    stickBullet(touched);
    if (PeopleHelp* people = touched.getComponentInParent<PeopleHelp>()) {
        people->setRagdolled(true);
        people->dead();
        vanishLater(people->node());
    }
    // Outside the if: the hit leads here even when no PeopleHelp is found above the touched node.
    loseForHostage();
}

void GloveBulletController::vanishLater(Node& character) {
    UIController* ui = UIController::instance;
    if (!ui) return;
    ActionList e;
    // The action holds a Ref and nothing of the glove, because the character may be gone when the
    // half second is over.
    Ref<Node> who = &character;
    e.add([who] {
        Node* n = who.get();
        if (!n) return;  // the map went first
        if (auto* templates = TemplateList::instance; templates && templates->gloveEnemyEffect) {
            auto* gc = ActorLevel::instance;
            // The position is read when the action runs, so the puff appears where the character
            // is then, not where it was hit.
            instantiate(templates->gloveEnemyEffect, n->position(), quat(1, 0, 0, 0),
                        gc ? gc->mapLevelCurrent.get() : nullptr);
        }
        n->setActive(false);
    });
    ui->delayInvoke(std::move(e), 0.5f);
}

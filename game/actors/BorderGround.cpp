/*
 * Kills an enemy when a collider with one of the listed tags touches this node. The tag decides
 * whether the contact counts, the Enemy is then searched for up the hierarchy, and the level is
 * told last.
 */
#include "game/actors/BorderGround.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/physics/Collision.h"
#include "game/actors/ActorLevel.h"
#include "game/actors/Enemy.h"
#include "game/actors/RagdollHelper.h"

using namespace engine;

void BorderGround::fields(Fields& f) { f("tagCollider", tagCollider); }

void BorderGround::onCollisionEnter(const Collision& collision) {
    if (!collision.collider) return;
    Node& other = collision.node();
    auto it = std::find(tagCollider.begin(), tagCollider.end(), other.tag());
    // Position 0 of the list is ignored just like an unlisted tag, so the order of `tagCollider`
    // matters.
    if (it == tagCollider.end() || it == tagCollider.begin()) return;

    Enemy* enemy = other.getComponentInParent<Enemy>();
    // Several parts of one body can land in turn; once `isDead` is set, later contacts stop here.
    if (!enemy || enemy->isDead) return;
    enemy->HP = 0;
    enemy->dead();
    if (RagdollHelper* ragdoll = enemy->ragdollHelper.get()) ragdoll->setRagdolled(true);
    // Comes after dead(), so the check sees this kill.
    if (auto* gc = ActorLevel::instance) gc->checkNonEnemyAlive();
}

/*
 * Carries out the physical result of a hit on glass, dumbbell columns, trap buttons and ground
 * walls. The functions keep no state: they take the struck node, find its working parts through
 * the contracts lookups or its own components, and return early when those are absent. Glass,
 * columns and buttons lose their colliders first, so a later projectile does not set them off
 * again, whereas a ground wall stays solid and changes its tag instead.
 */
#include "game/actors/HazardReactions.h"

#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/actors/ProjectileCommon.h"
#include "game/contracts/Hazards.h"
#include "game/ui/TweenPositionTo.h"
#include "game/ui/TweenPositionToNoneReset.h"
#include "game/ui/TweenScaleTo.h"
#include "game/ui/TweenScaleToNoneReset.h"

using namespace engine;
using projectile::disableColliders;
using projectile::enableMeshCollider;

namespace hazards {
namespace {

// Enables at most one tween: B is looked for only when the node has no A.
template <class A, class B>
void enableTween(Node* n) {
    if (!n) return;
    if (auto* t = n->getComponent<A>())
        t->setEnabled(true);
    else if (auto* u = n->getComponent<B>())
        u->setEnabled(true);
}

}  // namespace

void shatterGlassWall(Node& wall, const vec3& direction) {
    if (auto* c = wall.getComponent<Collider>()) c->setEnabled(false);
    Node* shards = contracts::glass::shards(&wall);
    if (!shards) return;
    contracts::glass::whole(&wall)->setActive(false);
    shards->setActive(true);
    const vec3 dir = engine::safeNormalize(direction);
    for (auto& shard : shards->children()) {
        enableMeshCollider(*shard);
        // The factor may be negative, so shards fly both ways along the line of the throw: with
        // dir (0, 0, 1), a draw of -4 gives an impulse of (0, 0, -4).
        shard->addComponent<Rigidbody>().addForce(dir * float(Random::Range(-10, 10)), ForceMode::Impulse);
    }
}

void dropDumbbellsColumn(Node& column) {
    disableColliders(column);
    Node* pieces = contracts::column::pieces(&column);
    if (!pieces) return;
    for (auto& piece : pieces->children()) {
        enableMeshCollider(*piece);
        // The push is along world x, however the column is turned and wherever the projectile came
        // from.
        piece->addComponent<Rigidbody>().addForce(vec3(1, 0, 0) * float(Random::Range(-10, 10)), ForceMode::Impulse);
    }
}

void openThornsTrap(Node& button) {
    disableColliders(button);
    Node* rows = contracts::trap::works(button.parent());
    if (!rows) return;
    for (auto& c : rows->children()) {
        for (auto& thorn : c->children()) setActive(contracts::trap::thornBlade(thorn.get()), true);
        // The collider belongs to the row, not to a thorn, so it is enabled once, after the row's
        // blades are shown.
        if (auto* col = c->getComponent<Collider>()) col->setEnabled(true);
    }
}

void firePushTrap(Node& button) {
    if (auto* c = button.getComponent<Collider>()) c->setEnabled(false);
    Node* t = contracts::trap::mechanism(button.parent());
    if (!t) return;
    if (Node* pusher = childAt(t, contracts::trap::kPusher))
        enableTween<TweenPositionTo, TweenPositionToNoneReset>(pusher);
    if (Node* spring = childAt(t, contracts::trap::kSpring)) enableTween<TweenScaleTo, TweenScaleToNoneReset>(spring);
}

void knockGroundWall(Node& wall, const vec3& direction) {
    // From now on the fallen wall is ground: a second projectile just sticks in it.
    wall.setTag("Ground");
    Rigidbody* rb = wall.getComponent<Rigidbody>();
    if (!rb) return;
    // Forces do not move a kinematic body, so it must become dynamic before the impulse.
    if (rb->isKinematic()) rb->setIsKinematic(false);
    // Pushing 20 units above the wall's position makes it topple and not just slide: 40000 along z
    // there is a turning impulse of 800000 about x.
    rb->addForceAtPosition(engine::safeNormalize(direction) * 40000.f, wall.position() + vec3(0, 20, 0),
                           ForceMode::Impulse);
}

}  // namespace hazards

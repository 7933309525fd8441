#include "game/actors/HazardReactions.h"

#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/actors/ProjectileCommon.h"
#include "game/ui/HitEffects.h"
#include "game/ui/TweenPositionTo.h"
#include "game/ui/TweenPositionToNoneReset.h"
#include "game/ui/TweenScaleTo.h"
#include "game/ui/TweenScaleToNoneReset.h"

using namespace engine;
using projectile::disableColliders;
using projectile::enableMeshCollider;

namespace hazards {
namespace {

vec3 normalizedOrZero(const vec3& v) {
    const float l = glm::length(v);
    return l > 1e-6f ? v / l : vec3(0.f);
}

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
    if (wall.childCount() < 2) return;
    wall.child(0)->setActive(false);
    Node* shards = wall.child(1);
    shards->setActive(true);
    const vec3 dir = normalizedOrZero(direction);
    for (auto& shard : shards->children()) {
        enableMeshCollider(*shard);
        shard->addComponent<Rigidbody>().addForce(dir * float(Random::Range(-10, 10)), ForceMode::Impulse);
    }
    if (auto* fx = HitEffects::instance) fx->glassBroken(wall);
}

void dropDumbbellsColumn(Node& column) {
    disableColliders(column);
    if (column.childCount() == 0) return;
    for (auto& piece : column.child(0)->children()) {
        enableMeshCollider(*piece);
        piece->addComponent<Rigidbody>().addForce(vec3(1, 0, 0) * float(Random::Range(-10, 10)), ForceMode::Impulse);
    }
}

void openThornsTrap(Node& button) {
    disableColliders(button);
    Node* parent = button.parent();
    if (!parent || parent->childCount() < 2) return;
    for (auto& c : parent->child(1)->children()) {
        for (auto& thorn : c->children())
            if (thorn->childCount() > 0) thorn->child(0)->setActive(true);
        if (auto* col = c->getComponent<Collider>()) col->setEnabled(true);
    }
}

void firePushTrap(Node& button) {
    if (auto* c = button.getComponent<Collider>()) c->setEnabled(false);
    Node* parent = button.parent();
    if (!parent || parent->childCount() < 2 || parent->child(1)->childCount() < 1) return;
    Node* t = parent->child(1)->child(0);
    if (t->childCount() > 1) enableTween<TweenPositionTo, TweenPositionToNoneReset>(t->child(1));
    if (t->childCount() > 2) enableTween<TweenScaleTo, TweenScaleToNoneReset>(t->child(2));
}

void knockGroundWall(Node& wall, const vec3& direction) {
    // From now on the fallen wall is ground: a second projectile just sticks in it.
    wall.setTag("Ground");
    Rigidbody* rb = wall.getComponent<Rigidbody>();
    if (!rb) return;
    if (rb->isKinematic()) rb->setIsKinematic(false);
    rb->addForceAtPosition(normalizedOrZero(direction) * 40000.f, wall.position() + vec3(0, 20, 0), ForceMode::Impulse);
}

}  // namespace hazards

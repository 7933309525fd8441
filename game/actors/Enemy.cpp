#include "game/actors/Enemy.h"

#include "engine/anim/Animator.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tween.h"
#include "game/actors/ActorLevel.h"
#include "game/actors/RagdollHelper.h"
#include "game/contracts/Chapter.h"
#include "game/data/TemplateList.h"
#include "game/ui/UIController.h"

using namespace engine;

namespace {

// Enemies at or above this vertical scale are the big model and take HP_Enemy_2.
constexpr float kBigEnemyScale = 160.f;
constexpr float kAttackDistance = 5.f;
// The ground of every map is at height 0 and the deadly ground in its pits at -14: a walking
// root below this has left the map.
constexpr float kFallenOutHeight = -40.f;

}  // namespace

void Enemy::fields(Fields& f) {
    ClipTimingHelper::fields(f);
    f("EnemyType", EnemyType);
    f("targetNode", targetNode);
    f("soulNode", soulNode);
    f("rootBody", rootBody);
    f("ragdollHelper", ragdollHelper);
    f("speedMove", speedMove);
    f("animationKeyIdle", animationKeyIdle);
    f("animationKeyWalk", animationKeyWalk);
    f("animationKeyAttack", animationKeyAttack);
    f("HP", HP);
    f("headPart", headPart);
    f("bodyPart", bodyPart);
    f("tagCollider", tagCollider);
}

void Enemy::awake() {
    ClipTimingHelper::awake();
    // A template that forgot the link still has its switch somewhere below the enemy.
    if (!ragdollHelper) ragdollHelper = getComponentInChildren<RagdollHelper>(true);
    bindInvoke("delayDeadPushTrap", [this] { delayDeadPushTrap(); });
}

void Enemy::start() {
    if (auto* gc = ActorLevel::instance) {
        speedMove = gc->DataHPEnemyLv.Speed;
        HP = node().localScale().y < kBigEnemyScale ? gc->DataHPEnemyLv.HP_Enemy_1 : gc->DataHPEnemyLv.HP_Enemy_2;
    }
    loadAnimClipDuration();
    setAnim(anim.get(), std::string(enumName(animationKeyIdle)), true, 0, false, "", false);
    if (Node* point = contracts::chapter::cameraPointOf(node())) {
        vec3 p = point->position();
        vec3 own = node().position();
        if (glm::length(vec3(p.x - own.x, 0, p.z - own.z)) > 1e-4f) node().lookAt(vec3(p.x, own.y, p.z));
    }
}

void Enemy::update() {
    auto* gc = ActorLevel::instance;
    // A body that got up over the void (thrown past the end of the road) falls for ever and
    // could never be reached again, so the chapter would never clear: it dies on the way down.
    if (!isDead && node().position().y < kFallenOutHeight) {
        HP = 0;
        isMove = false;
        dead();
        setRagdolled(true);
        if (gc) gc->checkNonEnemyAlive();
        return;
    }
    if (!isMove || !gc || gc->isPlaying != 0 || isDead) return;
    Node* target = targetNode.get();
    if (target) directionMove = engine::safeNormalize(target->position() - node().position());
    if (glm::length(directionMove) > 0.1f) {
        if (Rigidbody* body = rootBody.get()) {
            vec3 v = body->velocity();
            body->setVelocity(vec3(directionMove.x * speedMove, v.y, directionMove.z * speedMove));
        }
        vec3 flat(directionMove.x, 0, directionMove.z);
        if (glm::length(flat) > 1e-4f) node().setRotation(lookRotation(glm::normalize(flat)));
    }
    if (!isDead && target && glm::distance(node().position(), target->position()) < kAttackDistance) {
        // isMove goes false first, so the attack (and the lost level) happens once.
        isMove = false;
        setAnim(anim.get(), std::string(enumName(animationKeyAttack)), false, 0, false, "", false);
        gc->lose();
    }
}

void Enemy::onDisable() {
    // Routines stop by themselves; tweens belong to the nodes, so stop them here.
    Tween::cancel(node(), true);
}

void Enemy::setRagdolled(bool value) {
    if (RagdollHelper* r = ragdollHelper.get()) r->setRagdolled(value);
}

vec3 Enemy::headCentre() const {
    Node* head = headPart.get();
    if (!head) return node().position();
    if (auto* zone = head->getComponent<Collider>()) return head->transformPoint(zone->center());
    return head->position();
}

void Enemy::forceIsShoot(vec3 direction, vec3 pos, Rigidbody* partTargetShoot) {
    // Not kept: several pushes may be under way at once.
    (void)startRoutine(forceIsShootRoutine(direction, pos, partTargetShoot));
}

Routine Enemy::forceIsShootRoutine(vec3 direction, vec3 pos, Ref<Rigidbody> partTargetShoot) {
    co_await endOfFrame();
    if (Rigidbody* part = partTargetShoot.get())
        part->addForceAtPosition(engine::safeNormalize(direction) * 500.f * (part->mass() * 0.25f), pos,
                                 ForceMode::Impulse);
    co_await waitSeconds(0.05);
    if (Rigidbody* torso = bodyPart.get()) torso->addForce(vec3(0, 1400, 0), ForceMode::Impulse);
}

void Enemy::delayContinueAnim() {
    if (delayContinueAnimHandle) stopRoutine(delayContinueAnimHandle);
    delayContinueAnimHandle = startRoutine(delayContinueAnimRoutine());
}

Routine Enemy::delayContinueAnimRoutine() {
    co_await waitSeconds(4.0);
    if (isDead) {
        delayContinueAnimHandle = {};
        co_return;
    }
    // The get-up states of the controller lead back into walking by themselves.
    setRagdolled(false);
    co_await waitSeconds(0.5);
    if (!isDead) {
        isMove = true;
        if (Node* target = targetNode.get())
            directionMove = engine::safeNormalize(target->position() - node().position());
    }
    delayContinueAnimHandle = {};
}

void Enemy::dead() {
    if (isDead) return;
    isDead = true;
    if (Rigidbody* body = rootBody.get()) {
        // Out of the simulation now; the component itself goes at the end of the frame.
        body->setEnabled(false);
        world().destroy(body);
    }
    if (auto* own = getComponent<Collider>()) own->setEnabled(false);
    setMeshRenderer();
    if (auto* ui = UIController::instance) ui->onSound(StaticVar::keySound::EnemyDead);
    if (delayContinueAnimHandle) stopRoutine(delayContinueAnimHandle);
    if (auto* gc = ActorLevel::instance) {
        gc->countEnemyLevelDead += 1;
        gc->setProcessLevel();
    }
}

void Enemy::setMeshRenderer() {
    auto* templates = TemplateList::instance;
    if (!templates || !templates->deadMaterial) return;
    // Our meshes have no separate skinned kind: the skinned ones are those of the animated
    // model, so the soul marker beside it keeps its look.
    Node* model = anim ? &anim->node() : &node();
    for (MeshRenderer* r : model->getComponentsInChildren<MeshRenderer>(true))
        for (auto& m : r->materials) m = templates->deadMaterial;
}

void Enemy::delayDeadPushTrap() {
    if (isDead) return;
    setRagdolled(true);
    dead();
    if (auto* gc = ActorLevel::instance) gc->checkNonEnemyAlive();
}

void Enemy::onTriggerEnter(Collider& other) {
    // Only thorns react through a trigger; the other traps are solid.
    if (tagCollider.size() > 0 && other.node().compareTag(tagCollider[0]) && !isDead) {
        HP = 0;
        dead();
        isMove = false;
        setRagdolled(true);
        if (auto* gc = ActorLevel::instance) gc->checkNonEnemyAlive();
    }
}

void Enemy::onCollisionEnter(const Collision& collision) { reactToTrap(collision.node()); }

void Enemy::reactToTrap(Node& other) {
    if (tagCollider.size() > 1 && other.compareTag(tagCollider[1])) {
        if (isDead) return;
        other.setLayer(14);  // a spent dumbbell
        HP = 0;
        dead();
        isMove = false;
        setRagdolled(true);
        if (auto* gc = ActorLevel::instance) gc->checkNonEnemyAlive();
    } else if (tagCollider.size() > 2 && other.compareTag(tagCollider[2])) {
        Animator* a = anim.get();
        // Already knocked down (animator off): the pusher has nothing more to do.
        if (!a || !a->enabled()) return;
        isMove = false;
        a->setEnabled(false);
        if (Rigidbody* body = rootBody.get()) body->setFreezeRotation(false);
        if (!isDead) {
            setMeshRenderer();
            invoke("delayDeadPushTrap", 0.5f);
        }
    }
}

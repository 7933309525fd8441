#pragma once
// Enemy: a hostile character of a level. It stands idle until its chapter starts, then walks
// at the player's camera point and loses the level when it gets within 5 units. Hits make it
// fall as a ragdoll (RagdollHelper); one that survives gets up 4 s later and walks on, one at
// 0 HP dies and reports it to the level controller, which decides when the chapter is clear.
//
// Scene shape it relies on: the enemy sits in a container whose parent is the chapter node;
// the chapter's child 4, child 0 is the camera point it faces on its first frame.
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/actors/ClipTimingHelper.h"
#include "game/data/StaticVar.h"

namespace engine {
class Rigidbody;
}
class RagdollHelper;

class Enemy : public ClipTimingHelper {
public:
    ENGINE_COMPONENT(Enemy)
    using animationKeyEnemy = StaticVar::animationKeyEnemy;

    Enemy() : ClipTimingHelper(ClipTimingStyle::enemy()) {}

    // ---- fields (content names are the field names)
    StaticVar::enemyType EnemyType = StaticVar::enemyType::Enemy_1;
    engine::Ref<engine::Node> targetNode;
    engine::Ref<engine::Node> soulNode;
    engine::Ref<engine::Rigidbody> rootBody;
    engine::Ref<RagdollHelper> ragdollHelper;
    bool isDead = false;
    float speedMove = 0;
    engine::vec3 directionMove{0.f};
    bool isMove = false;
    animationKeyEnemy animationKeyIdle = animationKeyEnemy::Idle;
    animationKeyEnemy animationKeyWalk = animationKeyEnemy::Walk;
    animationKeyEnemy animationKeyAttack = animationKeyEnemy::Attack_1;
    int HP = 3;
    int enemyChapter = -1;
    engine::Ref<engine::Node> headPart;
    engine::Ref<engine::Rigidbody> bodyPart;
    std::vector<std::string> tagCollider{"ThornsTrap", "Dumbbell", "PushTrap"};
    engine::RoutineHandle delayContinueAnimHandle;  // the pending get-up

    void fields(engine::Fields& f) override;
    void awake() override;
    void start() override;
    void update() override;
    void onDisable() override;
    void onCollisionEnter(const engine::Collision& collision) override;
    void onTriggerEnter(engine::Collider& other) override;

    // ---- operations
    // The push of a hit, at the end of this frame (after the ragdoll switch of the same frame
    // has taken effect). Callers set `ragdolled` first. Several may run at once.
    void forceIsShoot(engine::vec3 direction, engine::vec3 pos, engine::Rigidbody* partTargetShoot);
    // Gets up 4 s from now unless dead by then; a later call restarts the wait.
    void delayContinueAnim();
    // Counts the death once. Switching to ragdoll and the chapter check are the caller's.
    void dead();
    void setMeshRenderer();
    void delayDeadPushTrap();

    // The ragdoll switch, when there is one.
    void setRagdolled(bool value);

    // Where a head shot lands: the middle of the head's hit zone (its collider), in world
    // space; the head node itself without one, the enemy's own position without a head.
    engine::vec3 headCentre() const;

private:
    engine::Routine forceIsShootRoutine(engine::vec3 direction, engine::vec3 pos,
                                        engine::Ref<engine::Rigidbody> partTargetShoot);
    engine::Routine delayContinueAnimRoutine();
    // Thorns, dumbbells and the push trap, by position in tagCollider.
    void reactToTrap(engine::Node& other);
};

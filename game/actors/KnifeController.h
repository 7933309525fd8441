#pragma once
// KnifeController: a thrown knife. It flies in a straight line until it touches something,
// and the tag of that thing decides everything (its code is the tag's position in
// StaticVar::tagCollider): damage to an enemy, more on the head; a dead hostage and a lost
// level; a falling mini-boss; boxes and glass that burst; traps it switches on; walls it
// knocks over; a key it collects. Then it either sticks where it landed or is destroyed.
//
// Template shape: a Rigidbody on the root; child 0 is the visible blade (it may carry a tween
// component, stopped on landing); at least one collider on the root or below it.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class Rigidbody;
class Collider;
struct Collision;
}  // namespace engine

class KnifeController : public engine::Component {
public:
    ENGINE_COMPONENT(KnifeController)

    engine::Ref<engine::Rigidbody> body;
    engine::vec3 tempDirection{0.f};  // the launch velocity, for the direction of the pushes

    void awake() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onCollisionEnter(const engine::Collision& collision) override;

    // Launches the knife: its velocity is `direction` (the length is the speed) and it turns
    // to look along it.
    void shoot(engine::vec3 direction);

    // The two steps every landing uses. Stop: no more body, the blade's tween halted.
    void stopKnife();
    // Stick: the knife becomes a child of what it hit and moves with it.
    void stickKnife(engine::Node& touched);
    void destroyKnife();

private:
    bool landed_ = false;  // a knife handles one landing only
    void hitEnemy(const engine::Collision& collision, int code);
    void hitPeopleHelp(const engine::Collision& collision);
    void hitMiniBoss(const engine::Collision& collision);
    void burstBox(engine::Node& box);
    void shatterGlassWall(engine::Node& wall);
    void dropDumbbellsColumn(engine::Node& column);
    void dropDumbbellsColumnBig(engine::Node& column);
    void openThornsTrap(engine::Node& button);
    void firePushTrap(engine::Node& button);
    void knockGroundWall(engine::Node& wall);
};

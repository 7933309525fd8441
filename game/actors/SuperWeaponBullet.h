#pragma once
// SuperWeaponBullet: what the glove and the TNT charge share with a knife. They fly the same
// way (a velocity given by `shoot`), collect keys and vanish at the map's border through the
// same trigger handling, and most hazards react to them exactly as to a knife. The two
// projectiles differ only in what their first contact does (GloveBulletController,
// TNTBulletController).
//
// Template shape (as a knife's): a Rigidbody on the root; child 0 the visible model, which may
// carry a tween component (stopped on landing); a collider on the root or below it.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class Rigidbody;
class Collider;
struct Collision;
}  // namespace engine

class SuperWeaponBullet : public engine::Component {
public:
    engine::Ref<engine::Rigidbody> body;
    engine::vec3 tempDirection{0.f};  // the launch velocity, for the direction of the pushes

    void awake() override;
    // "Key" collects the key and "BorderMap" ends the flight; nothing explodes or dies here.
    void onTriggerEnter(engine::Collider& other) override;

    // Launches the projectile: its velocity is `direction` (the length is the speed) and it
    // turns to look along it.
    void shoot(engine::vec3 direction);

protected:
    bool landed_ = false;  // a projectile handles one landing only

    // Stop: no more body, and the model's tween halted.
    void stopBullet();
    // Stick: the projectile becomes a child of what it hit and moves with it.
    void stickBullet(engine::Node& touched);
    void destroyBullet();
    // The first collider of the projectile (root first), switched off so it touches nothing more.
    void disableOwnCollider();

    // The reactions a knife would cause, for the tags where these projectiles behave alike.
    void hitPeopleHelpLikeKnife(const engine::Collision& collision);
    // The mini-boss falls with a new heavy body and explodes; `withBombSound` false when the
    // projectile's own blast already played it.
    void killMiniBossLikeKnife(const engine::Collision& collision, bool withBombSound);
    void shatterGlassWall(engine::Node& wall);
    void dropDumbbellsColumn(engine::Node& column);
    // Every piece of a big column falls with its own body and a small kick sideways.
    void dropDumbbellsColumnBig(engine::Node& column);
    void openThornsTrap(engine::Node& button);
    void firePushTrap(engine::Node& button);
    void knockGroundWall(engine::Node& wall);
    // Hands the hostage's death to the level: lost, with the lost panel a second later (once).
    static void loseForHostage();

    // The first contact point, or the projectile's position when the contact had none.
    engine::vec3 contactPoint(const engine::Collision& collision) const;
};

namespace superweapon {

// A box bursts: its own body and colliders go, and its pieces (children of child 0) fly out
// and up with a new body each and an impulse of a random size in [30, 50]. Caught in a blast
// centred at `blastCentre`, they are also thrown away from that centre.
void burstBox(engine::Node& box, const engine::vec3* blastCentre = nullptr);

}  // namespace superweapon

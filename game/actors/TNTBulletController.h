#pragma once
// TNTBulletController: the charge of the TNT super weapon. Its first contact is a direct hit
// (much as a knife's, but deadly to any enemy), then a blast around the node it touched that
// kills the enemies of the whole level within 30 and the mini-bosses of the chapter within
// 20, bursts the chapter's boxes within 20 and sets off its gas boxes within 30. Hostages are
// safe from the blast; only a direct hit on one loses the level. The charge never remains.
#include "game/actors/SuperWeaponBullet.h"

class TNTBulletController : public SuperWeaponBullet {
public:
    ENGINE_COMPONENT(TNTBulletController)

    static constexpr float kEnemyBlastRadius = 30.f;
    static constexpr float kMiniBossBlastRadius = 20.f;
    static constexpr float kBoxBlastRadius = 20.f;
    static constexpr float kGasBoxBlastRadius = 30.f;

    void onCollisionEnter(const engine::Collision& collision) override;

private:
    void hitEnemy(const engine::Collision& collision, int code);
    // `P` is the position of the touched node; `exploded` the gas box the direct hit already
    // set off (it is gone at the end of this frame and must not go off twice).
    void blast(const engine::vec3& P, const engine::Node* exploded);
};

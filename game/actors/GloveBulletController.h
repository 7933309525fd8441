#pragma once
// GloveBulletController: the glove of the glove super weapon. It flies like a knife, but any
// enemy it touches dies at once whatever its hit points, and half a second later the body
// vanishes in a puff (the glove, stuck in it, goes with it). It pushes nobody. On anything it
// cannot stick in usefully (ground, barriers, traps, unknown tags) the glove is simply gone.
#include "game/actors/SuperWeaponBullet.h"

class Enemy;

class GloveBulletController : public SuperWeaponBullet {
public:
    ENGINE_COMPONENT(GloveBulletController)

    void onCollisionEnter(const engine::Collision& collision) override;

private:
    void hitEnemy(const engine::Collision& collision, int code);
    void hitPeopleHelp(const engine::Collision& collision);
    // The puff at the character's feet and the character hidden, 0.5 s from now.
    static void vanishLater(engine::Node& character);
};

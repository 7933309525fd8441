#pragma once
// Registers the super-weapon projectiles with the component registry: GloveBulletController
// and TNTBulletController.
void registerSuperWeaponComponents();

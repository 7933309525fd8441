#pragma once
// Registers the actors with the component registry: Enemy,
// MiniBossScript, BossScript, KnifeController, PeopleHelp.
void registerActorsComponents();

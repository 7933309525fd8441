#pragma once
// Registers the actors and the player's hand with the component registry: Enemy,
// MiniBossScript, BossScript, KnifeController, PeopleHelp, HandControll, SkillsGun.
void registerActorsComponents();

#pragma once
// What the hand holds (the hand prefab's WeaponsPoint, written by tools/gen_weapons), the boss
// rocket, and the boss carrier the rocket strikes.
#include "engine/core/Node.h"

namespace contracts::weapons {

constexpr int kKnives = 0;    // one model per knife key, named by the key
constexpr int kLauncher = 1;  // the boss rocket launcher
constexpr int kSupers = 2;    // super weapons: see kGloves, kTnt

constexpr int kGloves = 0;  // under kSupers
constexpr int kTnt = 1;     // under kSupers

inline engine::Node* knives(engine::Node* weaponsPoint) { return engine::childAt(weaponsPoint, kKnives); }
inline engine::Node* launcher(engine::Node* weaponsPoint) { return engine::childAt(weaponsPoint, kLauncher); }
inline engine::Node* supers(engine::Node* weaponsPoint) { return engine::childAt(weaponsPoint, kSupers); }

}  // namespace contracts::weapons

namespace contracts::rocket {

constexpr int kBody = 0;
constexpr int kFlame = 1;  // hidden until fired
constexpr int kTrail = 2;  // hidden until fired

inline engine::Node* flame(engine::Node* rocket) { return engine::childAt(rocket, kFlame); }
inline engine::Node* trail(engine::Node* rocket) { return engine::childAt(rocket, kTrail); }

}  // namespace contracts::rocket

namespace contracts::bossCarrier {

constexpr int kBoss = 0;
// Under the boss: where the mini-bosses leave the carrier, and where the rocket strikes.
constexpr int kSpace = 0;
constexpr int kTargetPoint = 1;

inline engine::Node* boss(engine::Node* carrier) { return engine::childAt(carrier, kBoss); }
inline engine::Node* targetPoint(engine::Node* carrier) { return engine::childAt(boss(carrier), kTargetPoint); }

}  // namespace contracts::bossCarrier

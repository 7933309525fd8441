#pragma once
// A level's map prefab (Prefabs/Maps/*, written by tools/gen_maps): its environment, the
// chapters the camera stops at one after another, and on boss maps the carrier that brings the
// mini-bosses in.
#include "engine/core/Node.h"

namespace contracts::map {

constexpr int kEnvironment = 0;
constexpr int kChapters = 1;     // one child per chapter, in play order; normal maps end with the finish
constexpr int kBossCarrier = 2;  // boss maps only, hidden until the first mini-boss wave

inline engine::Node* chapters(engine::Node* map) { return engine::childAt(map, kChapters); }
inline engine::Node* bossCarrier(engine::Node* map) { return engine::childAt(map, kBossCarrier); }

}  // namespace contracts::map

// The scene's map holder (GameplayController::mapPos): the level's map is its child 0.
namespace contracts::mapHolder {
inline engine::Node* map(engine::Node* holder) { return engine::childAt(holder, 0); }
}  // namespace contracts::mapHolder

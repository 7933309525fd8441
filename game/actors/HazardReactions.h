#pragma once
// What a thrown knife or a super-weapon projectile does to the level's hazards when it lands
// on them. The objects' child layouts are part of the map content: a glass wall's child 0 is
// the whole pane and child 1 its shards; a column's child 0 holds its pieces; a trap button's
// parent holds the trap at child 1.
#include "engine/core/Math.h"

namespace engine {
class Node;
}

namespace hazards {

// The pane goes, the shards fly along `direction` with a random push.
void shatterGlassWall(engine::Node& wall, const engine::vec3& direction);
// Every piece gets a body and a random sideways push.
void dropDumbbellsColumn(engine::Node& column);
// The thorns come out and their trigger volumes switch on.
void openThornsTrap(engine::Node& button);
// The pusher's move and grow tweens start.
void firePushTrap(engine::Node& button);
// Knocked over along `direction`; from then on it is ground.
void knockGroundWall(engine::Node& wall, const engine::vec3& direction);

}  // namespace hazards

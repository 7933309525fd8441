#pragma once
// The hazard prefabs of the maps (Prefabs/Hazards/*, written by tools/gen_maps): what breaks,
// falls or fires, by position. The hazard code is handed the node that was hit (the crate, the
// pane's root, the column, the trap's button) and finds the rest from there.
#include "engine/core/Node.h"

namespace contracts::crate {
constexpr int kPieces = 0;  // each piece gets a body when the crate bursts
inline engine::Node* pieces(engine::Node* crate) { return engine::childAt(crate, kPieces); }
}  // namespace contracts::crate

namespace contracts::gasBox {
constexpr int kBlastCentre = 0;
inline engine::Node* blastCentre(engine::Node* box) { return engine::childAt(box, kBlastCentre); }
}  // namespace contracts::gasBox

// Glass wall and glass ground.
namespace contracts::glass {
constexpr int kWhole = 0;   // the pane, hidden when it shatters
constexpr int kShards = 1;  // hidden until then, each shard with a disabled mesh collider
inline engine::Node* whole(engine::Node* glass) { return engine::childAt(glass, kWhole); }
inline engine::Node* shards(engine::Node* glass) { return engine::childAt(glass, kShards); }
}  // namespace contracts::glass

// The small column is itself the column; the big one is a rack whose child 0 is the column.
namespace contracts::column {
constexpr int kPieces = 0;  // the dumbbells
inline engine::Node* pieces(engine::Node* column) { return engine::childAt(column, kPieces); }
}  // namespace contracts::column

namespace contracts::bigColumn {
constexpr int kColumn = 0;
constexpr int kRack = 1;
// The hook that holds the column: the rack's child 0 -> child 0, hidden when it lets go.
inline engine::Node* hook(engine::Node* rackRoot) { return engine::childAt(rackRoot, {kRack, 0, 0}); }
}  // namespace contracts::bigColumn

// Thorn and push traps: the button is hit; its parent is the trap.
namespace contracts::trap {
constexpr int kButton = 0;
constexpr int kWorks = 1;  // thorn trap: the rows of thorns; push trap: child 0 the mechanism

inline engine::Node* works(engine::Node* trap) { return engine::childAt(trap, kWorks); }
// A thorn's child 0 is its blade, shown when the trap fires.
inline engine::Node* thornBlade(engine::Node* thorn) { return engine::childAt(thorn, 0); }

// The push trap's mechanism, its pusher that slides across the road and its spring that grows.
constexpr int kPusher = 1;
constexpr int kSpring = 2;
inline engine::Node* mechanism(engine::Node* trap) { return engine::childAt(works(trap), 0); }
}  // namespace contracts::trap

// A thrown projectile (knife, glove, TNT): child 0 the model, spinning in flight.
namespace contracts::projectile {
constexpr int kModel = 0;
inline engine::Node* model(engine::Node* projectile) { return engine::childAt(projectile, kModel); }
}  // namespace contracts::projectile

#pragma once
// A chapter's flag: where the camera stands, what it faces, and where it leaves from. The
// finish's flag has an end point and a gathering point instead of an exit.
#include "engine/core/Node.h"

namespace contracts::flag {

constexpr int kStand = 0;       // children: a boss map's facing reference, or drift points
constexpr int kLook = 1;        // child 0 on boss maps: where the carrier enters
constexpr int kExit = 2;        // child 0 when present: the run's waypoints ("PointRun")
constexpr int kEnd = 2;         // finish only: where the camera ends the level
constexpr int kPrankPoint = 3;  // a chapter with a prank scene: see PrankPoint.h
constexpr int kGathering = 3;   // finish only: where the rescued hostages run to

inline engine::Node* stand(engine::Node* flag) { return engine::childAt(flag, kStand); }
inline engine::Node* look(engine::Node* flag) { return engine::childAt(flag, kLook); }
inline engine::Node* exit(engine::Node* flag) { return engine::childAt(flag, kExit); }
inline engine::Node* end(engine::Node* flag) { return engine::childAt(flag, kEnd); }
inline engine::Node* gathering(engine::Node* flag) { return engine::childAt(flag, kGathering); }

// Boss maps: the stand point's child 0, a point behind the camera the mini-bosses come from.
inline engine::Node* facingReference(engine::Node* flag) { return engine::childAt(stand(flag), 0); }
inline engine::Node* carrierEntry(engine::Node* flag) { return engine::childAt(look(flag), 0); }
inline engine::Node* runWaypoints(engine::Node* flag) { return engine::childAt(exit(flag), 0); }

}  // namespace contracts::flag

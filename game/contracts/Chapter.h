#pragma once
// One chapter of a map (and the finish area, which has the same first five children): the
// scenery, who stands there, the hazards, and the flag with the camera's points.
#include "engine/core/Node.h"
#include "game/contracts/Flag.h"

namespace contracts::chapter {

constexpr int kScenery = 0;     // roads (children named "RoadRandom*" have variants) and props
constexpr int kEnemies = 1;     // placeholders outside the last chapter, swapped for the level's models
constexpr int kHostages = 2;    // at the finish: the start points of the rescued hostages' run
constexpr int kHazards = 3;     // crates, glass, columns, traps
constexpr int kFlag = 4;        // see Flag.h
constexpr int kMiniBosses = 5;  // boss maps only

inline engine::Node* scenery(engine::Node* chapter) { return engine::childAt(chapter, kScenery); }
inline engine::Node* enemies(engine::Node* chapter) { return engine::childAt(chapter, kEnemies); }
inline engine::Node* hostages(engine::Node* chapter) { return engine::childAt(chapter, kHostages); }
inline engine::Node* hazards(engine::Node* chapter) { return engine::childAt(chapter, kHazards); }
inline engine::Node* flag(engine::Node* chapter) { return engine::childAt(chapter, kFlag); }
inline engine::Node* miniBosses(engine::Node* chapter) { return engine::childAt(chapter, kMiniBosses); }

// The chapter that holds a node of one of its containers (an enemy, a hostage, a hazard).
inline engine::Node* ofMember(const engine::Node& member) {
    engine::Node* container = member.parent();
    return container ? container->parent() : nullptr;
}

// Where the camera stands for the chapter that holds `member`.
inline engine::Node* cameraPointOf(const engine::Node& member) {
    return contracts::flag::stand(flag(ofMember(member)));
}

}  // namespace contracts::chapter

#pragma once
// ActorLevel: the level as the actors see it (an upward call, see game/data/CrossCalls.h).
// Enemies, hostages, projectiles and the prank scene sit below the level controller and never
// include its header; what they read and write of the level is here. GameplayController is the
// one implementation: it sets `instance` when it becomes the scene's level controller and
// clears it in onDestroy, so a null `instance` means "no level in this scene".
//
// The fields are the level's own (content binds them on GameplayController by these names);
// they live here because actors write them during play.
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/data/CrossCalls.h"

namespace engine {
class Component;
class Node;
}  // namespace engine

class Enemy;
class MiniBossScript;

// One row of "Data/EnemyHPDataLevel". `level` is the level asked for, even when the row was
// clamped to the last one.
struct DataHPEnemy {
    int level = 0;
    int HP_Enemy_2 = 0;  // big enemies (local scale y of 160 or more)
    int HP_Enemy_1 = 0;  // small enemies
    float Speed = 0.f;
    bool operator==(const DataHPEnemy&) const = default;
};

class ActorLevel : public Upward<ActorLevel> {
public:
    // Play state (see GameplayController): 0 playing, 2 lost; a hostage hit or an enemy that
    // reaches the camera sets 2 before calling lose().
    int isPlaying = -2;
    engine::Ref<engine::Node> mapLevelCurrent;
    engine::Ref<engine::Node> camFollowPos;    // the camera rig the prank scene swings around
    engine::Ref<engine::Node> blackBGFadeAds;  // the fade over the prank scene's cut
    engine::Ref<engine::Node> effectPool;      // hit effects, taken with setEffect
    int chapterCurrent = 0;
    std::vector<engine::Ref<Enemy>> enemyLevel;
    std::vector<engine::Ref<MiniBossScript>> miniBossChapter;
    int countEnemyLevelDead = 0;
    DataHPEnemy DataHPEnemyLv;  // hit points and speed of this level's enemies
    int damageKnife = 1;
    int damageHeadShotKnife = 3;
    bool isShotKey = false;  // a key was shot this level
    int headShotCount = 0;

    // After any death or removal: moves to the next chapter (or wins) once none is left.
    virtual void checkNonEnemyAlive() = 0;
    // The progress bar after countEnemyLevelDead changed.
    virtual void setProcessLevel() = 0;
    virtual void lose() = 0;
    virtual void gasBoxExplosion(engine::Node* collision) = 0;
    virtual engine::Node* setEffect(engine::Node* pool, const std::string& nameEffect, const engine::vec3& pos) = 0;
    // Chapter `chapter` of the current map; null when the map lacks it.
    virtual engine::Node* chapterNode(int chapter) const = 0;
    // The prank scene hands the chapter change it interrupted back to the level: the camera
    // path to the next chapter (or to the finish when `finish`), run as a routine of `runner`.
    virtual void resumeChapterAfterPrank(engine::Component& runner, int chapter, bool finish) = 0;
    // The hand plays `clip` in a loop.
    virtual void handLoop(const std::string& clip) = 0;
    // The shop's full-screen blocker, up while a prank scene plays over the level.
    virtual void blockShopTaps(bool blocked) = 0;

protected:
    ~ActorLevel() = default;
};

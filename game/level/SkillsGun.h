#pragma once
// SkillsGun: moves an object along an arc (Jump) or along a straight line with a swelling
// scale (Throw), for scene authors. A new move of a kind stops the one of that kind still
// running. Progress runs from 0 to just above 1; the callback runs on arrival.
#include "engine/core/Component.h"
#include "engine/core/Events.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

class SkillsGun : public engine::Component {
public:
    ENGINE_COMPONENT(SkillsGun)

    float JumpProgress = 0;
    float ThrowProgress = 0;
    bool isStartJump = false;
    bool isStartThrow = false;
    engine::RoutineHandle jumpRoutine;
    engine::RoutineHandle throwRoutine;

    // type 0 bends the path vertically (up when climbing or level, down when descending);
    // any other type bends it sideways. The target is destroyed on arrival unless isDontDestroy.
    void Jump(engine::Node* target, engine::vec3 destination, float maxOffset, float time, int type,
              engine::ActionList e = {}, float delayTime = 0, bool isDontDestroy = false);
    // The target grows by up to maxOffset of its scale half-way, shrinks back, and is
    // destroyed on arrival.
    void Throw(engine::Node* target, engine::vec3 destination, float maxOffset, float time, engine::ActionList e = {});

private:
    engine::Routine jumpMove(engine::Ref<engine::Node> target, engine::vec3 destination, float maxOffset, float time,
                             int type, engine::ActionList e, float delayTime, bool isDontDestroy);
    engine::Routine throwMove(engine::Ref<engine::Node> target, engine::vec3 destination, float maxOffset, float time,
                              engine::ActionList e);
};

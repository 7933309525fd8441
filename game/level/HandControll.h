#pragma once
// HandControll: the first-person hand. Every throw, run, win and rocket shot of the level asks
// it to play a named state ("Idle", "Run", "ThrowKnife", "ThrowBomb", "Skill", "Win",
// "ShootRocket"), optionally followed by a second one once the first clip has played. The
// latest request always wins. `anim` is set in the scene.
#include <string>

#include "engine/core/Object.h"
#include "game/actors/ClipTimingHelper.h"

class HandControll : public ClipTimingHelper {
public:
    ENGINE_COMPONENT(HandControll)

    static inline HandControll* instance = nullptr;

    HandControll() : ClipTimingHelper(ClipTimingStyle::handControll()) {}

    // The holder of the glove models, one child per glove skin named by its key; the shop
    // shows the chosen one.
    engine::Ref<engine::Node> glovePointList;

    // The hand's own animator plays the request (see ClipTimingHelper::setAnimHand).
    void play(const std::string& nameAnimation, bool loop, float delay, bool isNextAnim = false,
              const std::string& nextAnimation = "", bool loopNextAnimation = false, float delayNextAnim = 0.f);

    void fields(engine::Fields& f) override;
    void awake() override;
    void start() override;
    void onDestroy() override;
};

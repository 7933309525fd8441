/*
 * Keeps at most one registered hand, reachable through the static pointer, and passes each play
 * request to the inherited helper together with this hand's own animator.
 */
#include "game/level/HandControll.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"

void HandControll::fields(engine::Fields& f) {
    ClipTimingHelper::fields(f);
    f("glovePointList", glovePointList);
}

void HandControll::play(const std::string& nameAnimation, bool loop, float delay, bool isNextAnim,
                        const std::string& nextAnimation, bool loopNextAnimation, float delayNextAnim) {
    setAnimHand(anim.get(), nameAnimation, loop, delay, isNextAnim, nextAnimation, loopNextAnimation, delayNextAnim);
}

void HandControll::awake() {
    if (instance && instance != this) {
        world().destroy(&node());
        return;
    }
    instance = this;
    ClipTimingHelper::awake();
}

// A duplicate rejected in awake() never became the instance, so it loads no clip durations.
void HandControll::start() {
    if (instance != this) return;
    loadAnimClipDuration();
}

void HandControll::onDestroy() {
    // Destroying a duplicate must leave the surviving hand registered.
    if (instance == this) instance = nullptr;
}

/*
 * Plays a clip on a skeletal player of the same node and raises the completion event afterwards.
 * Completion comes from a timer set to the duration that playOnce returns, not from a signal by
 * the player.
 */
#include "game/ui/EnabledObjectEvents.h"

using namespace engine;

SkeletalClipPlayer* EnabledObjectEvents::animxGraphic() const {
    for (auto* p : node().getComponents<SkeletalClipPlayer>())
        if (p->onUi()) return p;
    return nullptr;
}

SkeletalClipPlayer* EnabledObjectEvents::animxAnimation() const {
    for (auto* p : node().getComponents<SkeletalClipPlayer>())
        if (!p->onUi()) return p;
    return nullptr;
}

void EnabledObjectEvents::setAnimationGraphic(const std::string& nameAnimation) {
    playAndFinish(animxGraphic(), nameAnimation);
}

void EnabledObjectEvents::setAnimation(const std::string& nameAnimation) {
    playAndFinish(animxAnimation(), nameAnimation);
}

void EnabledObjectEvents::playAndFinish(SkeletalClipPlayer* player, const std::string& nameAnimation) {
    if (!player) return;
    float duration = player->playOnce(0, nameAnimation);
    // A 1.5 s clip completes after 1.6 s. An unknown clip has a negative duration, which counts as
    // 0, so completion still comes after 0.1 s.
    finish((duration < 0 ? 0.f : duration) + 0.1f);
}

void EnabledObjectEvents::finish(float time) { startRoutine(completeAfter(time)); }

Routine EnabledObjectEvents::completeAfter(float seconds) {
    co_await waitSeconds(seconds);
    raiseComplete();
}

#pragma once
// EnabledObjectEvents: raises onStart whenever its object is enabled, and onComplete when a
// 2D skeletal clip it was asked to play has run (or after a given time).
#include <string>

#include "engine/core/Routine.h"
#include "game/ui/TweenComponent.h"

// A 2D skeletal animation on a node, on the UI or in the world. A component that implements
// this (besides engine::Component) is what setAnimationGraphic / setAnimation drive.
class SkeletalClipPlayer {
public:
    virtual ~SkeletalClipPlayer() = default;
    virtual bool onUi() const = 0;
    // Plays `clip` once on `track`; returns its duration in seconds, or a negative number when
    // the clip is unknown.
    virtual float playOnce(int track, const std::string& clip) = 0;
};

class EnabledObjectEvents : public TweenComponent {
public:
    ENGINE_COMPONENT(EnabledObjectEvents)

    void tweenPlay() override { raiseStart(); }
    void setAnimationGraphic(const std::string& nameAnimation);  // the UI animation
    void setAnimation(const std::string& nameAnimation);         // the world animation
    void finish(float time);

private:
    SkeletalClipPlayer* animxGraphic() const;
    SkeletalClipPlayer* animxAnimation() const;
    void playAndFinish(SkeletalClipPlayer* player, const std::string& nameAnimation);
    engine::Routine completeAfter(float seconds);
};

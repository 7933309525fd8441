#pragma once
// TweenComponent: the base of the small components that animate one property of their own
// object whenever it is enabled (fades, fills, moves, turns, scales, shakes). Designers set
// the timing here and the values on each component; the tween engine does the rest.
//
// A component plays when its object is enabled and, with autoPlay, also at creation (so an
// object enabled at creation starts twice in that frame, with the same values). Disabling
// the object stops every tween on it and leaves the property where it was.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Events.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/ui/BoundCall.h"

class TweenComponent : public engine::Component {
public:
    bool autoPlay = false;                               // "autoPlay"
    float waitTime = 0;                                  // "waitTime": seconds before the tween starts
    float tweenTime = 2;                                 // "tweenTime": duration
    engine::LoopType loopType = engine::LoopType::None;  // "loopType": "None", "Restart"/"Loop", "PingPong"
    engine::Ease easeType = engine::Ease::Linear;        // "easeType": an easing name, e.g. "OutBack"
    bool ignoreTimescale = false;                        // "ignoreTimescale": real time
    // "hideOnComplete": the object hides itself when the tween completes, so a pooled effect made
    // of tweens goes back to its pool.
    bool hideOnComplete = false;

    // Raised when the tween starts (after the delay) and when it completes. Content binds
    // calls under "onStart" / "onComplete"; code adds actions.
    engine::ActionList onStart;
    engine::ActionList onComplete;
    std::vector<engine::BoundCall> onStartCalls;
    std::vector<engine::BoundCall> onCompleteCalls;

    void fields(engine::Fields& f) override;
    void awake() override;
    void onEnable() override;
    void onDisable() override;

    virtual void tweenPlay() = 0;

protected:
    // Finding what the component animates, once (graphics, the image, the rect).
    virtual void onCreate() {}
    // Right before the play that enabling triggers.
    virtual void beforeEnabledPlay() {}

    void raiseStart();
    void raiseComplete();
    // A value tween on this object with the common settings and the three callbacks.
    engine::TweenHandle playValue(float from, float to, std::function<void(float)> step, std::function<void()> atStart);
};

// Registers every tween component of the game with the component registry.
void registerTweenComponents();

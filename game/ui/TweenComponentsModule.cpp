/*
 * Makes the tween components, and two helpers for object and tween events, known to the component
 * registry. The bases TweenComponent and TweenVectorComponent are abstract, so they are left out.
 */
#include "engine/core/ComponentRegistry.h"
#include "game/ui/EnabledObjectEvents.h"
#include "game/ui/TweenAlphaTo.h"
#include "game/ui/TweenComponent.h"
#include "game/ui/TweenEventSample.h"
#include "game/ui/TweenFillAmountTo.h"
#include "game/ui/TweenLocalRotationToNoneReset.h"
#include "game/ui/TweenPositionTo.h"
#include "game/ui/TweenPositionToNoneReset.h"
#include "game/ui/TweenRectPositionTo.h"
#include "game/ui/TweenRectPositionToNoneReset.h"
#include "game/ui/TweenRotationTo.h"
#include "game/ui/TweenRotationToNoneReset.h"
#include "game/ui/TweenScaleTo.h"
#include "game/ui/TweenScaleToNoneReset.h"
#include "game/ui/TweenShake.h"

// A new component needs its include above and its own add line here; deriving from TweenComponent
// does not register it by itself.
void registerTweenComponents() {
    auto& r = engine::ComponentRegistry::instance();
    r.add<TweenAlphaTo>();
    r.add<TweenFillAmountTo>();
    r.add<TweenPositionToNoneReset>();
    r.add<TweenRectPositionToNoneReset>();
    r.add<TweenRotationToNoneReset>();
    r.add<TweenLocalRotationToNoneReset>();
    r.add<TweenScaleToNoneReset>();
    r.add<TweenShake>();
    r.add<TweenPositionTo>();
    r.add<TweenRectPositionTo>();
    r.add<TweenRotationTo>();
    r.add<TweenScaleTo>();
    r.add<EnabledObjectEvents>();
    r.add<TweenEventSample>();
}

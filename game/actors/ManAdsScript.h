#pragma once
// ManAdsScript: the man of a prank scene, hidden at the scene point until the scene calls him
// in. Only the scene controllers move him.
#include "game/actors/ClipTimingHelper.h"
#include "game/data/StaticVar.h"

class ManAdsScript : public ClipTimingHelper {
public:
    ENGINE_COMPONENT(ManAdsScript)
    using animationKeyManTroll = StaticVar::animationKeyManTroll;

    ManAdsScript() : ClipTimingHelper(ClipTimingStyle::manAdsScript()) {}

    void start() override;
    void onDisable() override;

    void play(animationKeyManTroll key, bool loop = false);
    // One state once, then another looping once the first has played.
    void playThen(animationKeyManTroll key, animationKeyManTroll next);
};

/*
 * Plays the man's clips by enum name through the inherited setAnim, looping the idle from start
 * on; disabling him cancels the tweens on his node and stops his routines.
 */
#include "game/actors/ManAdsScript.h"

#include "engine/tween/Tween.h"

using namespace engine;

void ManAdsScript::start() {
    loadAnimClipDuration();
    play(animationKeyManTroll::Idle, true);
}

void ManAdsScript::onDisable() {
    Tween::cancel(node(), true);
    stopAllRoutines();
}

void ManAdsScript::play(animationKeyManTroll key, bool loop) {
    setAnim(anim.get(), std::string(enumName(key)), loop, 0, false, "", false);
}

void ManAdsScript::playThen(animationKeyManTroll key, animationKeyManTroll next) {
    setAnim(anim.get(), std::string(enumName(key)), false, 0, true, std::string(enumName(next)), true);
}

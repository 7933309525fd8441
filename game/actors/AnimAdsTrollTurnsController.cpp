/*
 * Plays a prank scene in two turns of choosing. introEnd fills optionList and opens the first
 * panel; the chosen action's actionEnd opens the second, and the next actionEnd sends the scene
 * back to the level. turnChoose decides both which panel is current and where actionEnd leads. The
 * action routines here each end in actionEnd, without which the scene would stay where it is.
 */
#include "game/actors/AnimAdsTrollTurnsController.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "game/actors/WomanTroll.h"
#include "game/contracts/Prank.h"

using namespace engine;
using Woman = StaticVar::animationKeyWomanTroll;

void AnimAdsTrollTurnsController::fields(Fields& f) {
    // Without the base call the cameras and the effect templates would not be bound.
    AnimAdsTrollController::fields(f);
    f("adsChooseOptionPanelTurn1", adsChooseOptionPanelTurn1);
    f("adsChooseOptionPanelTurn2", adsChooseOptionPanelTurn2);
}

Node* AnimAdsTrollTurnsController::currentPanel() const {
    return turnChoose == 2 ? adsChooseOptionPanelTurn2.get() : adsChooseOptionPanelTurn1.get();
}

void AnimAdsTrollTurnsController::introEnd() {
    turnChoose = 1;
    // Rebuilt at every intro, so the scene can run again in a later chapter or level.
    optionList.clear();
    for (int i = 0; i < optionCount(); ++i) optionList.push_back(i);
    // Option 1 is dropped when the scene asks for it and she has no skirt: 0, 1, 2, 3 becomes 0,
    // 2, 3.
    if (dropsSkirtOption() && !hasSkirt()) std::erase(optionList, 1);
    setOptionPanelTurn1();
    setActive(adsChooseOptionPanelTurn1.get(), true);
}

void AnimAdsTrollTurnsController::setOptionPanelTurn1() {
    Node* panel = adsChooseOptionPanelTurn1.get();
    hideAllOptions(panel);
    pickTurn1(panel);
    pickTurn1(panel);
}

void AnimAdsTrollTurnsController::setOptionPanelTurn2() {
    // Set before anything else, because currentPanel and the next actionEnd go by it.
    turnChoose = 2;
    if (WomanTroll* w = woman()) {
        w->setFace(w->defaultFaceTexture);
        w->play(Woman::Idle);
    }
    Node* panel = adsChooseOptionPanelTurn2.get();
    hideAllOptions(panel);
    refillTurn2();
    if (wearsT_Shirt()) {
        const int preferred = preferredOption();
        // Removed before the draw, so pickRandom cannot land on the button already shown. With 0,
        // 2, 3 left and 2 preferred, the draw is between 0 and 3.
        std::erase(optionList, preferred);
        showOption(panel, preferred);
        pickRandom(optionList, panel);
    } else {
        pickRandom(optionList, panel);
        pickRandom(optionList, panel);
    }
    setActive(panel, true);
}

void AnimAdsTrollTurnsController::actionEnd() {
    if (turnChoose == 1)
        setOptionPanelTurn2();
    else
        (void)startRoutine(delayContinueRun());
}

Routine AnimAdsTrollTurnsController::tickleRoutine(int prop, int reaction, bool idleAtCry) {
    co_await endOfFrame();
    co_await waitSeconds(0.5);

    setActive(scenePoint(prop), true);
    co_await waitSeconds(0.5);

    if (WomanTroll* w = woman()) w->setFace(w->trollFaceTexture);
    womanPlays(reaction);
    sound(StaticVar::keySound::WomenShriekLong);
    co_await waitSeconds(1.0);

    setActive(scenePoint(prop), false);
    if (WomanTroll* w = woman()) w->setFace(w->cryFaceTexture);
    // Without `idleAtCry` no new state is asked for, and only her face changes.
    if (idleAtCry) womanPlays(static_cast<int>(Woman::Idle));
    co_await waitSeconds(1.5);

    actionEnd();
}

Routine AnimAdsTrollTurnsController::slapTroll() {
    co_await endOfFrame();
    co_await waitSeconds(0.5);

    setActive(scenePoint(contracts::prankPoint::scene1::kSlapHand), true);
    co_await waitSeconds(1.0);

    if (WomanTroll* w = woman()) w->setFace(w->trollFaceTexture);
    womanPlays(static_cast<int>(Woman::SlapHit));
    effectUnder(slapEffect,
                contracts::prankPoint::slapEffectAnchor(scenePoint(contracts::prankPoint::scene1::kSlapHand)));
    sound(StaticVar::keySound::Slap);
    co_await waitSeconds(0.25);

    sound(StaticVar::keySound::WomenShriek);
    // The hand goes 0.25 s after the hit; with the 0.75 s below, the troll face stays for one
    // second.
    setActive(scenePoint(contracts::prankPoint::scene1::kSlapHand), false);
    co_await waitSeconds(0.75);

    if (WomanTroll* w = woman()) w->setFace(w->cryFaceTexture);
    womanPlays(static_cast<int>(Woman::TickleArmpit));
    co_await waitSeconds(1.0);

    actionEnd();
}

Routine AnimAdsTrollTurnsController::dropRope() {
    co_await endOfFrame();
    co_await waitSeconds(1.0);

    effectAt(smokeEffect, 1);
    sound(StaticVar::keySound::Smoke);
    co_await waitSeconds(0.2);

    womanPlays(static_cast<int>(Woman::DropRope));
    // The ropes vanish in the same step as her clip starts, 0.2 s into the smoke.
    if (WomanTroll* w = woman())
        for (auto& rope : w->ropes) setActive(rope.get(), false);
    co_await waitSeconds(1.0);

    effectAt(pokeEffect, 2);
    sound(StaticVar::keySound::WomenShriek);
    co_await waitSeconds(1.5);

    actionEnd();
}

Routine AnimAdsTrollTurnsController::ghostSkin() {
    co_await endOfFrame();
    co_await waitSeconds(1.0);

    effectAt(smokeEffect, 2);
    co_await waitSeconds(0.2);

    // Only the face changes, with no clip. After a first turn, setOptionPanelTurn2 puts the
    // default face back.
    if (WomanTroll* w = woman()) w->setFace(w->ghostFaceTexture);
    sound(StaticVar::keySound::GhostSmile);
    co_await waitSeconds(2.5);

    actionEnd();
}

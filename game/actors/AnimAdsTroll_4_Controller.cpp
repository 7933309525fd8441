/*
 * Plays a rock-paper-scissors game and then either a turn of prank options or a slap for the man.
 * introEnd() opens the sign panel, a bound button reaches chooseRPS(), and that draws the outcome
 * before setRPS() stages it. On a win setRPS() fills and shows the option panel, whose choice
 * comes back through actionFor(); on a loss it calls continueRun() itself. The routines are timed
 * by fixed waits and look panels and actors up again after them, testing the man and the woman for
 * null.
 */
#include "game/actors/AnimAdsTroll_4_Controller.h"

#include <algorithm>

#include "engine/content/Prefab.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tween.h"
#include "game/actors/ManAdsScript.h"
#include "game/actors/WomanTroll.h"
#include "game/contracts/Prank.h"
#include "game/data/NumberListController.h"

using namespace engine;
using Man = StaticVar::animationKeyManTroll;
using Woman = StaticVar::animationKeyWomanTroll;
namespace rps = contracts::rpsPanel;

void AnimAdsTroll_4_Controller::fields(Fields& f) {
    AnimAdsTrollController::fields(f);
    f("adsChooseOptionPanel", adsChooseOptionPanel);
    f("danceEffect", danceEffect);
    f("RPS_Panel", RPS_Panel);
    f("winloseRPS_Panel", winloseRPS_Panel);
}

void AnimAdsTroll_4_Controller::awake() {
    if (instance && instance != this) {
        world().destroy(&node());
        return;
    }
    instance = this;
    AnimAdsTrollController::awake();
    // Binds one name per sign button. `i` is captured by value, so each binding keeps its own
    // number after the loop has ended.
    for (int i = 0; i <= 2; ++i) bindInvoke("chooseRPS_" + std::to_string(i), [this, i] { chooseRPS(i); });
}

void AnimAdsTroll_4_Controller::onDestroy() {
    if (instance == this) instance = nullptr;
}

Node* AnimAdsTroll_4_Controller::currentPanel() const { return adsChooseOptionPanel.get(); }

void AnimAdsTroll_4_Controller::introEnd() { (void)startRoutine(showRPSPanel()); }

// Used before the game, before the prank is offered and after a loss, so that no sign or banner is
// carried over from one stage to the next.
void AnimAdsTroll_4_Controller::hideResult() {
    Node* result = winloseRPS_Panel.get();
    StaticVar::setActiveChildNode(childAt(result, rps::kPlayerSigns), -1);
    StaticVar::setActiveChildNode(childAt(result, rps::kWomanSigns), -1);
    setActive(childAt(result, rps::kWin), false);
    setActive(childAt(result, rps::kLose), false);
}

// Opens the panel with its signs and prompt hidden and reveals them a second later, which holds
// back the choice until then.
Routine AnimAdsTroll_4_Controller::showRPSPanel() {
    hideResult();
    setActive(RPS_Panel.get(), true);
    setActive(childAt(RPS_Panel.get(), rps::kSigns), false);
    setActive(childAt(RPS_Panel.get(), rps::kPrompt), false);
    co_await waitSeconds(1.0);

    setActive(childAt(RPS_Panel.get(), rps::kSigns), true);
    setActive(childAt(RPS_Panel.get(), rps::kPrompt), true);
}

void AnimAdsTroll_4_Controller::chooseRPS(int optionIndex) {
    // Only 0 to 2 are signs; other numbers would index the sign images out of range.
    if (optionIndex < 0 || optionIndex > 2) return;
    // The sign buttons stay up for a moment after a press; a second press must not play a
    // second game (and end the scene twice).
    if (isRunning(rpsRoutine_)) return;
    // The result comes from weights and not from the signs: index 0, a win, has 80 of 100. The
    // static draw stands in when no NumberListController exists.
    const int r = NumberListController::instance
                      ? NumberListController::instance->getRandomNumber(kRPSWeights, kRPSModulus)
                      : StaticVar::randomNumber(kRPSWeights, kRPSModulus);
    const bool isWin = r == 0;
    // Her sign is derived from the result. For sign 0, a win gives her (0 + 2) % 3 = 2, which 0
    // beats, and a loss gives her 1, which beats 0. The handle kept here is what blocks a second
    // press.
    rpsRoutine_ = startRoutine(setRPS(isWin, optionIndex, womanSign(optionIndex, isWin)));
}

// Stages a game that is already decided: the player's sign, her shuffle, her final sign, the
// banner, then the branch for win or loss. `isWin` and `womanChoose` must agree, since neither is
// checked against the other here.
Routine AnimAdsTroll_4_Controller::setRPS(bool isWin, int characterChoose, int womanChoose) {
    co_await waitSeconds(0.5);

    setActive(rps::sign(winloseRPS_Panel.get(), rps::kPlayerSigns, characterChoose), true);
    co_await waitSeconds(0.25);

    setActive(childAt(RPS_Panel.get(), rps::kPrompt), false);
    setActive(childAt(RPS_Panel.get(), rps::kSigns), false);
    co_await waitSeconds(0.25);

    // Her shuffle runs through the signs before it stops on hers.
    for (int i = 0; i <= characterChoose + 7; ++i) {
        Node* sign = rps::sign(winloseRPS_Panel.get(), rps::kWomanSigns, i % 3);
        setActive(sign, true);
        sound(StaticVar::keySound::RollingDot);
        // Each step lasts 0.15 s and there are characterChoose + 8 of them, so sign 0 gives 8
        // steps (1.2 s) and sign 2 gives 10 (1.5 s). The step ends with the sign hidden, leaving
        // none lit when the loop is over.
        co_await waitSeconds(0.1);
        setActive(sign, false);
        co_await waitSeconds(0.05);
    }

    {
        auto herSign = [this, womanChoose] { return rps::sign(winloseRPS_Panel.get(), rps::kWomanSigns, womanChoose); };
        // Her sign flashes twice and is then switched on a third time to stay.
        for (int blink = 0; blink < 2; ++blink) {
            setActive(herSign(), true);
            sound(StaticVar::keySound::RollingDot);
            co_await waitSeconds(0.05);
            setActive(herSign(), false);
            co_await waitSeconds(0.05);
        }
        setActive(herSign(), true);
        sound(StaticVar::keySound::RollingDot);
    }
    co_await waitSeconds(0.5);

    setActive(childAt(winloseRPS_Panel.get(), isWin ? rps::kWin : rps::kLose), true);
    sound(StaticVar::keySound::ConfettiExplosion);
    co_await waitSeconds(0.5);

    // A win does not end the scene: the routine stops after opening the option panel, and the run
    // goes on through actionEnd() once an action has played.
    if (isWin) {
        if (ManAdsScript* m = man()) m->play(Man::Victory);
        womanPlays(key(Woman::Crying));
        co_await waitSeconds(2.0);
        setActive(RPS_Panel.get(), false);
        co_await waitSeconds(1.5);
        if (ManAdsScript* m = man()) m->play(Man::Idle);
        womanPlays(key(Woman::Idle));
        co_await waitSeconds(1.0);
        // The game is over once the prank is offered: its signs and banner make way.
        hideResult();
        setOptionPanel();
        setActive(adsChooseOptionPanel.get(), true);
        co_return;
    }

    womanPlays(key(Woman::Dance));
    co_await waitSeconds(1.0);
    setActive(RPS_Panel.get(), false);
    co_await waitSeconds(1.0);
    womanPlays(key(Woman::Idle));
    co_await waitSeconds(0.5);
    // The hand is on show for 1.5 s before the hit, and it is hidden again before the run
    // continues.
    setActive(scenePoint(contracts::prankPoint::scene4::kSlapHand), true);
    co_await waitSeconds(1.5);
    sound(StaticVar::keySound::Slap);
    if (ManAdsScript* m = man()) m->play(Man::SlapHit);
    sound(StaticVar::keySound::EnemyDead);
    // The effect hangs on the hand's anchor, so it has to be spawned while the hand is still
    // shown.
    effectUnder(slapEffect,
                contracts::prankPoint::slapEffectAnchor(scenePoint(contracts::prankPoint::scene4::kSlapHand)));
    co_await waitSeconds(1.5);
    setActive(scenePoint(contracts::prankPoint::scene4::kSlapHand), false);
    if (ManAdsScript* m = man()) m->play(Man::Idle);
    hideResult();  // nothing of the game stays on screen when play goes on
    co_await waitSeconds(1.5);
    // A loss has no option to choose, so the run is resumed directly from here.
    continueRun();
}

// Clears the panel, then draws twice from one candidate list. Without a skirt and a shirt the list
// is {0, 1, 2}, which still covers both draws.
void AnimAdsTroll_4_Controller::setOptionPanel() {
    Node* panel = adsChooseOptionPanel.get();
    hideAllOptions(panel);
    // The butt slap (5) is never on offer here.
    std::vector<int> candidates{0, 1, 2, 3, 4};
    // Erasing goes by value, not by position, so the order of these two checks does not matter.
    if (!hasSkirt()) std::erase(candidates, 4);
    if (!hasT_Shirt()) std::erase(candidates, 3);
    pickRandom(candidates, panel);
    pickRandom(candidates, panel);
}

std::optional<Routine> AnimAdsTroll_4_Controller::actionFor(int option) {
    switch (option) {
        case 0:
            return actionPokeHand();
        case 1:
            return actionSlap();
        case 2:
            return actionDance();
        case 3:
            return removeT_Shirt();
        case 4:
            return removeSkirt();
        case 5:
            return slapButt();
        default:
            return std::nullopt;
    }
}

// There is a single turn in this scene, so the first finished action resumes the run.
void AnimAdsTroll_4_Controller::actionEnd() { continueRun(); }

// She turns and poses, the man pokes, and she flies off. The waits line up the effect and the
// shriek with his poke, so changing one of them shifts everything after it.
Routine AnimAdsTroll_4_Controller::actionPokeHand() {
    co_await endOfFrame();
    co_await waitSeconds(0.3);

    womanPlays(key(Woman::SexyPose));
    (void)startRoutine(turnWoman(200.f));
    co_await waitSeconds(0.2);

    if (ManAdsScript* m = man()) m->playThen(Man::PokeHand, Man::Idle);
    co_await waitSeconds(0.5);

    effectAt(pokeEffect, 2);
    sound(StaticVar::keySound::WomenShriek);
    co_await waitSeconds(0.4);

    if (WomanTroll* w = woman()) {
        Node& n = w->node();
        // The move takes 1.5 s, but her node is switched off 0.75 s after it starts, so she
        // vanishes partway up.
        Tween::move(n, n.position() + n.forward() * 20.f + vec3(0.f, 100.f, 0.f), 1.5f).ease(Ease::OutSine);
    }
    co_await waitSeconds(0.75);

    if (WomanTroll* w = woman()) w->node().setActive(false);
    actionEnd();
}

// The man's slap throws her as a ragdoll, and the scene then waits out the length of her hit clip
// before it ends.
Routine AnimAdsTroll_4_Controller::actionSlap() {
    co_await waitSeconds(0.5);

    if (ManAdsScript* m = man()) m->playThen(Man::Slap, Man::Idle);
    co_await waitSeconds(0.25);

    womanPlays(key(Woman::SlapHit));
    // The real clip length; a model without the clip reads -1 and the waits shrink with it.
    const float d = woman() ? woman()->getDurationClipByName(enumName(Woman::SlapHit)) : -1.f;
    co_await waitSeconds(0.25);

    effectAt(slapEffect, 1);
    sound(StaticVar::keySound::Slap);
    if (WomanTroll* w = woman()) {
        // The ragdoll is switched on before the push, so that the force meets a body already
        // released from its animation.
        w->setRagdolled(true);
        const Node& n = w->node();
        // Mostly sideways: 1000 along her right, 300 up and 50 backwards.
        const vec3 direction = n.right() * 1000.f + vec3(0.f, 300.f, 0.f) - n.forward() * 50.f;
        // Without a head body the push is aimed at her node's position and is passed a null body.
        Rigidbody* head = w->headPart.get();
        w->forceIsShoot(direction, head ? head->node().position() : n.position(), head);
    }
    co_await waitSeconds(0.1);

    sound(StaticVar::keySound::WomenShriek);
    // The 0.1 s already waited is taken off: a 2 s clip gives 0.1 + 1.9, plus the closing second,
    // so 3 s from the hit to the end.
    co_await waitSeconds(d - 0.1);
    co_await waitSeconds(1.0);

    actionEnd();
}

Routine AnimAdsTroll_4_Controller::actionDance() {
    co_await waitSeconds(0.3);

    // The effect is kept by reference so that it can be hidden once the four seconds of dancing
    // are over.
    Ref<Node> effect = effectAt(danceEffect, 1);
    if (ManAdsScript* m = man()) m->play(Man::Victory);
    womanPlays(key(Woman::Dance));
    sound(StaticVar::keySound::WomenShriekLong);
    co_await waitSeconds(4.0);

    setActive(effect.get(), false);
    actionEnd();
}

Routine AnimAdsTroll_4_Controller::removeT_Shirt() {
    return garmentRoutine(true, 3, key(Woman::StandingPose), -1, key(Woman::Crying));
}

Routine AnimAdsTroll_4_Controller::removeSkirt() {
    return garmentRoutine(false, 3, key(Woman::StandingPose), -1, key(Woman::Crying));
}

// Like the poke, it turns her first, but she stays on stage: a pain clip plays out and she is left
// crying when the scene ends.
Routine AnimAdsTroll_4_Controller::slapButt() {
    co_await endOfFrame();
    womanPlays(key(Woman::SexyPose));
    (void)startRoutine(turnWoman(180.f));
    co_await waitSeconds(0.1);

    if (ManAdsScript* m = man()) m->playThen(Man::SlapButt, Man::Idle);
    co_await waitSeconds(0.45);

    effectAt(pokeEffect, 2);
    sound(StaticVar::keySound::Slap);
    co_await waitSeconds(0.15);

    womanPlays(key(Woman::PainGesture));
    const float d = woman() ? woman()->getDurationClipByName(enumName(Woman::PainGesture)) : -1.f;
    sound(StaticVar::keySound::WomenShriek);
    // The pause follows the clip, plus 0.2 s; a missing clip makes it -1 + 0.2, below zero, so
    // crying follows at once.
    co_await waitSeconds(d + 0.2);

    womanPlays(key(Woman::Crying));
    co_await waitSeconds(0.75);

    actionEnd();
}

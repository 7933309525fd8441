/*
 * Runs what the prank scenes have in common: the intro, the option press, the garment and turning
 * actions, and the return to the level. moveToPeopleAds starts the intro, which finds the woman
 * and the man, cuts to the prank camera and ends in introEnd. A button press goes through
 * chooseOption to the scene's actionFor, that action finishes with actionEnd, and delayContinueRun
 * gives the chapter back to the level. The steps are timed routines on this component that share
 * pointAds, womanTroll and manAdsScript. After a wait they look objects up again, since the scene
 * may have changed meanwhile.
 */
#include "game/actors/AnimAdsTrollController.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/content/Prefab.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/tween/Tween.h"
#include "game/actors/ActorLevel.h"
#include "game/actors/ManAdsScript.h"
#include "game/actors/WomanTroll.h"
#include "game/contracts/Chapter.h"
#include "game/contracts/Prank.h"
#include "game/ui/HitEffects.h"
#include "game/ui/UIController.h"

using namespace engine;

namespace {

// Does nothing in a scene without a level, so the routines below can call it without a test of
// their own.
void handLoop(const char* clip) {
    if (ActorLevel* level = ActorLevel::instance) level->handLoop(clip);
}

}  // namespace

void AnimAdsTrollController::fields(Fields& f) {
    f("mainCamPers", mainCamPers);
    f("camAdsPers", camAdsPers);
    f("smokeEffect", smokeEffect);
    f("pokeEffect", pokeEffect);
    f("slapEffect", slapEffect);
}

void AnimAdsTrollController::awake() {
    // All six names are bound whatever the scene offers; a press on an option it lacks ends in
    // chooseOption. `i` is captured by value, so each handler keeps its own number.
    for (int i = 0; i <= 5; ++i) bindInvoke("chooseOption_" + std::to_string(i), [this, i] { chooseOption(i); });
}

// Cuts a running scene at its current wait; the steps after that wait do not run.
void AnimAdsTrollController::onDisable() { stopAllRoutines(); }

// ---------------------------------------------------------------- helpers

Node* AnimAdsTrollController::scenePoint(int i) const { return childAt(pointAds.get(), i); }

WomanTroll* AnimAdsTrollController::woman() const { return womanTroll.get(); }
ManAdsScript* AnimAdsTrollController::man() const { return manAdsScript.get(); }

void AnimAdsTrollController::womanPlays(int key) const {
    // The key is tested before the cast because kNone (-1) is no state of hers; callers pass it to
    // leave a clip out.
    if (WomanTroll* w = woman(); w && key >= 0) w->play(static_cast<StaticVar::animationKeyWomanTroll>(key));
}

Node* AnimAdsTrollController::effectUnder(const Template& effect, Node* parent) {
    // An unset template or a missing anchor costs only the effect; the action that asked for it
    // plays on.
    if (!effect || !parent) return nullptr;
    return instantiate(effect, parent->position(), quat(1, 0, 0, 0), parent);
}

Node* AnimAdsTrollController::effectAt(const Template& effect, int anchor) const {
    return effectUnder(effect, contracts::prankPoint::anchor(pointAds.get(), anchor));
}

void AnimAdsTrollController::showOption(Node* panel, int option) {
    setActive(contracts::optionPanel::button(panel, option), true);
}

void AnimAdsTrollController::hideAllOptions(Node* panel) {
    // Hides the buttons and leaves the panel itself as it was. Call it before picking, since it
    // would also hide the options just picked.
    if (Node* buttons = contracts::optionPanel::buttons(panel))
        for (int i = 0; i < buttons->childCount(); ++i) buttons->child(i)->setActive(false);
}

int AnimAdsTrollController::pickRandom(std::vector<int>& list, Node* panel) {
    if (list.empty()) return -1;
    // With three options left, a draw of 50 gives 50 % 3 = 2, the last entry. The split is
    // slightly uneven: 34 of the 100 draws lead to index 0 and 33 to each of the others.
    const size_t at = static_cast<size_t>(Random::Range(0, 100)) % list.size();
    const int option = list[at];
    // Taken out so that a second pick from the same list shows a different button.
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(at));
    showOption(panel, option);
    return option;
}

// Tells whether she has the garment at all, even when it is hidden; wearsT_Shirt also asks whether
// it is shown.
bool AnimAdsTrollController::hasSkirt() const {
    WomanTroll* w = woman();
    return w && w->Skirt;
}

bool AnimAdsTrollController::hasT_Shirt() const {
    WomanTroll* w = woman();
    return w && w->T_Shirt;
}

// hasT_Shirt has to come first: it proves that both the woman and the shirt exist before they are
// dereferenced.
bool AnimAdsTrollController::wearsT_Shirt() const { return hasT_Shirt() && woman()->T_Shirt->activeSelf(); }

void AnimAdsTrollController::sound(StaticVar::keySound key) {
    if (UIController* ui = UIController::instance) ui->onSound(key);
}

// ---------------------------------------------------------------- entry and exit

void AnimAdsTrollController::moveToPeopleAds(std::string typeFuncDone_, Node* /*chapter*/, int oldChapter,
                                             Node* pointAds_) {
    // The routine takes no arguments and reads these members after its waits, so they are set
    // before it starts.
    currentChapter = oldChapter;
    pointAds = pointAds_;
    typeFuncDone = std::move(typeFuncDone_);
    // A second call restarts the intro. Two running side by side would both move the camera and
    // both reach introEnd.
    if (introRoutine_) stopRoutine(introRoutine_);
    introRoutine_ = startRoutine(moveToPeopleAdsRoutine());
}

Routine AnimAdsTrollController::moveToPeopleAdsRoutine() {
    co_await waitSeconds(0.1);

    {
        ActorLevel* gc = ActorLevel::instance;
        Node* chapter = gc ? gc->chapterNode(currentChapter) : nullptr;
        Node* standing = childAt(contracts::chapter::hostages(chapter), contracts::womanTroll::kInHostages);
        // Assigned even when nobody is found, so a woman from an earlier chapter is not carried
        // into this scene.
        womanTroll = standing ? standing->getComponent<WomanTroll>() : nullptr;
        if (!womanTroll)
            log::warn("{}: no woman in chapter {}; the scene plays without her", typeName(), currentChapter);
        if (WomanTroll* w = woman()) w->setFace(w->defaultFaceTexture);
    }
    co_await waitSeconds(1.0);

    handLoop("Run");
    if (ActorLevel* gc = ActorLevel::instance; gc && gc->camFollowPos && pointAds) {
        const vec3 target = pointAds->position();
        // The move lasts as long as the wait below, so the hand goes back to "Idle" as the camera
        // arrives; the turn is over halfway there.
        Tween::move(*gc->camFollowPos, target, 1.f);
        Tween::turnToward(*gc->camFollowPos, target, 0.5f);
    }
    co_await waitSeconds(1.0);

    handLoop("Idle");
    co_await waitSeconds(0.1);

    if (UIController* ui = UIController::instance) {
        ui->offMusic(StaticVar::keyMusic::InGame);
        setActive(ui->inGamePanel.get(), false);
    }
    // Raised 0.1 s before the cameras are swapped, so the fade is already up when the cut comes.
    if (ActorLevel* gc = ActorLevel::instance) setActive(gc->blackBGFadeAds.get(), true);
    co_await waitSeconds(0.1);

    setActive(mainCamPers.get(), false);
    setActive(camAdsPers.get(), true);
    // The prank is a scene of its own: nothing of the fight before lies in its picture.
    if (HitEffects* fx = HitEffects::instance) fx->putAwayLevelEffects();
    if (WomanTroll* w = woman()) {
        Node* marks = contracts::womanTroll::marks(w->statusEmojiTroll.get());
        if (marks)
            for (auto& mark : marks->children()) mark->setActive(false);
    }
    co_await waitSeconds(0.25);

    womanPlays(static_cast<int>(StaticVar::animationKeyWomanTroll::DwarfIdle));
    {
        Node* manNode = contracts::prankPoint::man(pointAds.get());
        // man() answers for this scene only from here on. At a point without him it is null, and
        // his walk is passed over while the waits still run.
        manAdsScript = manNode ? manNode->getComponent<ManAdsScript>() : nullptr;
        setActive(manNode, true);
    }
    co_await waitSeconds(0.1);

    if (ManAdsScript* m = man()) {
        m->play(StaticVar::animationKeyManTroll::Walk);
        if (Node* walkTo = scenePoint(contracts::prankPoint::kManTarget)) {
            Tween::move(m->node(), walkTo->position(), 1.f);
            Tween::turnToward(m->node(), walkTo->position(), 0.5f);
        }
    }
    co_await waitSeconds(1.0);

    if (ManAdsScript* m = man()) m->play(StaticVar::animationKeyManTroll::Idle);
    co_await waitSeconds(0.25);

    introEnd();
}

void AnimAdsTrollController::chooseOption(int option) {
    std::optional<Routine> action = actionFor(option);
    // Leaving here starts neither routine, so an option the scene lacks does not raise the blocker
    // or close the panel.
    if (!action) return;
    (void)startRoutine(std::move(*action));
    (void)startRoutine(delayDisableButtonChoose());
}

Routine AnimAdsTrollController::delayDisableButtonChoose() {
    // The blocker swallows a second press until the panel is gone.
    if (ActorLevel* level = ActorLevel::instance) level->blockShopTaps(true);
    co_await waitSeconds(1.0);

    // Only the buttons on show get the trigger; the 0.7 s after it leaves their animation time to
    // play before the panel goes.
    if (Node* buttons = contracts::optionPanel::buttons(currentPanel()))
        for (int i = 0; i < buttons->childCount(); ++i)
            if (Node* b = buttons->child(i); b->activeSelf())
                if (auto* a = b->getComponent<Animator>()) a->setTrigger("Disabled");
    co_await waitSeconds(0.7);

    // The panel is asked for again here, 1.7 s after the press. An action must therefore last
    // longer than that before its actionEnd changes the current panel, or the new panel would be
    // hidden instead. garmentRoutine takes 4.7 s.
    setActive(currentPanel(), false);
    if (ActorLevel* level = ActorLevel::instance) level->blockShopTaps(false);
}

void AnimAdsTrollController::continueRun() { (void)startRoutine(delayContinueRun()); }

Routine AnimAdsTrollController::delayContinueRun() {
    co_await waitSeconds(1.0);

    ActorLevel* gc = ActorLevel::instance;
    if (gc) setActive(gc->blackBGFadeAds.get(), true);
    setActive(camAdsPers.get(), false);
    setActive(mainCamPers.get(), true);
    if (ManAdsScript* m = man()) m->node().setActive(false);

    // The routine runs here, on the scene's object; false: no checkpoint test a second time.
    if (gc) {
        // The tag given to moveToPeopleAds decides how the level goes on: towards the next
        // chapter, or to the finish with `true`. Any other tag resumes nothing, though the music
        // and the game panel below still come back.
        if (typeFuncDone == kJumpNextChapter)
            gc->resumeChapterAfterPrank(*this, currentChapter, false);
        else if (typeFuncDone == kJumpChapterFinish)
            gc->resumeChapterAfterPrank(*this, currentChapter, true);
        else
            log::warn("{}: unknown resume tag \"{}\"; the level does not go on", typeName(), typeFuncDone);
    }

    if (UIController* ui = UIController::instance) {
        ui->onMusic(StaticVar::keyMusic::InGame);
        setActive(ui->inGamePanel.get(), true);
    }
}

// ---------------------------------------------------------------- shared actions

Routine AnimAdsTrollController::garmentRoutine(bool shirt, int anchor, int startAnim, int trollAnim, int cryAnim) {
    co_await endOfFrame();
    womanPlays(startAnim);
    co_await waitSeconds(1.0);

    effectAt(smokeEffect, anchor);
    sound(StaticVar::keySound::Smoke);
    co_await waitSeconds(0.2);

    // The garment goes 0.2 s after the smoke starts, so the smoke covers its disappearance.
    if (WomanTroll* w = woman()) setActive(shirt ? w->T_Shirt.get() : w->Skirt.get(), false);
    co_await waitSeconds(1.0);

    if (WomanTroll* w = woman()) w->setFace(w->trollFaceTexture);
    womanPlays(trollAnim);
    sound(StaticVar::keySound::WomenShriek);
    co_await waitSeconds(1.0);

    womanPlays(cryAnim);
    if (WomanTroll* w = woman()) w->setFace(w->cryFaceTexture);
    co_await waitSeconds(1.5);

    actionEnd();
}

Routine AnimAdsTrollController::turnWoman(float degrees) {
    WomanTroll* w = woman();
    if (!w) co_return;
    // Kept here rather than read back each frame: Euler angles read from a quaternion fold
    // past 90 degrees, and the turn would stall there.
    float y = w->node().localEulerAngles().y;
    // Counts frames, not seconds: 90 degrees are 3 per frame, which takes half a second at 60
    // frames per second and a full second at 30.
    for (int i = 0; i < 30; ++i) {
        y += degrees / 30.f;
        // Only the heading is kept; a tilt about x or z is set to 0 on the first frame.
        if (WomanTroll* now = woman()) now->node().setLocalEulerAngles(vec3(0.f, y, 0.f));
        co_await nextFrame();
    }
}

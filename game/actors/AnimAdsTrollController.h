#pragma once
// AnimAdsTrollController: what the four prank scenes (AnimAdsTroll_1_Controller ..
// AnimAdsTroll_4_Controller) share. A scene takes over from the level controller at a chapter
// checkpoint: the camera leaves the level, the man walks up to the woman of the finished
// chapter, the player picks what he does to her, and the scene hands back by restarting the
// level controller's chapter routine (without the checkpoint test).
//
// Scene point `pointAds` (the checkpoint node of the chapter flag):
//   child 0 -> child 0  the man (ManAdsScript), hidden until he enters
//   child 1             where he walks to
//   child 2             effect anchors (children 0..3)
//   children 3..5       props some actions show and hide
// The woman is child 0 of the chapter's child 2 (its hostages).
//
// The level controller's play state stays at -2 for the whole scene: the option buttons are
// the only input.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/data/StaticVar.h"

namespace engine {
class Prefab;
}
class ManAdsScript;
class WomanTroll;

class AnimAdsTrollController : public engine::Component {
public:
    using Template = std::shared_ptr<engine::Prefab>;

    // Resume tags: the chapter routine of the level controller a scene restarts at its end.
    static constexpr const char* kJumpNextChapter = "jumpNextChapterRoutine";
    static constexpr const char* kJumpChapterFinish = "jumpChapterFinishRoutine";

    // ---- fields
    engine::Ref<engine::Node> mainCamPers;
    engine::Ref<engine::Node> camAdsPers;
    Template smokeEffect, pokeEffect, slapEffect;
    std::string typeFuncDone;
    int currentChapter = -1;
    engine::Ref<engine::Node> pointAds;
    engine::Ref<ManAdsScript> manAdsScript;
    engine::Ref<WomanTroll> womanTroll;

    void fields(engine::Fields& f) override;
    // Binds "chooseOption_0".."chooseOption_5" for the option buttons.
    void awake() override;
    void onDisable() override;

    // ---- operations
    // Called by the level controller once it has set its play state to -2.
    void moveToPeopleAds(std::string typeFuncDone, engine::Node* chapter, int oldChapter, engine::Node* pointAds);
    // The option buttons: the action of `option` and, beside it, delayDisableButtonChoose.
    void chooseOption(int option);
    void continueRun();

    engine::Routine moveToPeopleAdsRoutine();
    engine::Routine delayDisableButtonChoose();
    engine::Routine delayContinueRun();

protected:
    // Step 10 of the intro, the scene's own.
    virtual void introEnd() = 0;
    // The action routine of `option`; none when this scene has no such option.
    virtual std::optional<engine::Routine> actionFor(int option) = 0;
    // What follows an action once it has played.
    virtual void actionEnd() = 0;
    // The panel the player is choosing on now.
    virtual engine::Node* currentPanel() const = 0;

    // ---- helpers for the scenes
    engine::Node* scenePoint(int i) const;  // child i of `pointAds`, or null
    // Creates `effect` at child `anchor` of the scene point's child 2, as that anchor's child.
    engine::Node* effectAt(const Template& effect, int anchor) const;
    // Creates `effect` at `parent`'s position, as its child.
    static engine::Node* effectUnder(const Template& effect, engine::Node* parent);
    // Takes list[(0..99) mod size], removes it from the list and shows that option's button
    // (child `option` of the panel's child 0). Returns the option, or -1 on an empty list.
    static int pickRandom(std::vector<int>& list, engine::Node* panel);
    static void showOption(engine::Node* panel, int option);
    static void hideAllOptions(engine::Node* panel);
    bool hasSkirt() const;
    bool hasT_Shirt() const;
    bool wearsT_Shirt() const;  // the shirt exists and is shown
    static void sound(StaticVar::keySound key);
    // A woman's state as the number the clip helpers take; kNone: no state.
    static constexpr int kNone = -1;
    static constexpr int key(StaticVar::animationKeyWomanTroll k) { return static_cast<int>(k); }
    WomanTroll* woman() const;
    ManAdsScript* man() const;
    // The woman plays `key` once (-1: nothing).
    void womanPlays(int key) const;

    // The garment trick: smoke at `anchor`, the shirt (or skirt) gone, a troll face, then a
    // cry face. `startAnim`, `trollAnim` and `cryAnim` are the woman's states played at the
    // start, with the troll face and with the cry face (-1: none). Ends with actionEnd().
    engine::Routine garmentRoutine(bool shirt, int anchor, int startAnim, int trollAnim, int cryAnim);
    // The woman turns `degrees` about the vertical axis over 30 frames.
    engine::Routine turnWoman(float degrees);

private:
    engine::RoutineHandle introRoutine_;
};

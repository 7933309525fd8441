#pragma once
// AnimAdsTrollTurnsController: the prank scenes played in two turns of two choices (scenes 1
// to 3). Each turn has its own panel; child 0 of a panel holds one button per option, in
// option order. `optionList` holds the options not yet offered in this run of the scene.
#include <vector>

#include "game/actors/AnimAdsTrollController.h"

class AnimAdsTrollTurnsController : public AnimAdsTrollController {
public:
    engine::Ref<engine::Node> adsChooseOptionPanelTurn1;
    engine::Ref<engine::Node> adsChooseOptionPanelTurn2;
    int turnChoose = 1;
    std::vector<int> optionList;

    void fields(engine::Fields& f) override;

    void setOptionPanelTurn1();
    void setOptionPanelTurn2();

    // Actions some of the scenes share; each ends with actionEnd().
    engine::Routine slapTroll();
    engine::Routine dropRope();
    engine::Routine ghostSkin();

protected:
    void introEnd() override;
    void actionEnd() override;
    engine::Node* currentPanel() const override;

    // The scene's options, before the garment check.
    virtual int optionCount() const = 0;
    // Offered in turn 2 first while the woman still wears her shirt.
    virtual int preferredOption() const = 0;
    // Scenes 2 and 3 never offer the skirt (option 1) to a woman without one.
    virtual bool dropsSkirtOption() const { return true; }
    // One random pick of turn 1 (scene 2 keeps its rope back).
    virtual int pickTurn1(engine::Node* panel) { return pickRandom(optionList, panel); }
    // Turn 2's chance to refill a list that ran short (scene 3).
    virtual void refillTurn2() {}

    // A prop (child `prop` of the scene point) tickles her; she plays `reaction`.
    engine::Routine tickleRoutine(int prop, int reaction, bool idleAtCry);
};

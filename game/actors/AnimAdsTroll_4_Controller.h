#pragma once
// AnimAdsTroll_4_Controller: prank scene 4. The man first plays rock-paper-scissors against
// the woman; only a win earns one turn of choices, a loss ends with him slapped.
//
// Signs are numbered 0..2 in button order (rock, paper, scissors): sign (b + 1) mod 3 beats
// sign b, and there is no draw. `winloseRPS_Panel`: child 0 the player's sign images, child 1
// the woman's, child 2 the win banner, child 3 the loss banner. `RPS_Panel`'s children 1 and
// 2 are shown once the choice can be made.
#include <vector>

#include "game/actors/AnimAdsTrollController.h"

class AnimAdsTroll_4_Controller : public AnimAdsTrollController {
public:
    ENGINE_COMPONENT(AnimAdsTroll_4_Controller)
    static inline AnimAdsTroll_4_Controller* instance = nullptr;

    // The draw of chooseRPS: 0 (the player wins) with 80 %, 1 with 20 %.
    static constexpr int kRPSWeights[2] = {80, 20};
    static constexpr int kRPSModulus = 100;

    engine::Ref<engine::Node> adsChooseOptionPanel;
    Template danceEffect;
    engine::Ref<engine::Node> RPS_Panel;
    engine::Ref<engine::Node> winloseRPS_Panel;

    void fields(engine::Fields& f) override;
    // Also binds "chooseRPS_0".."chooseRPS_2".
    void awake() override;
    void onDestroy() override;

    void chooseRPS(int optionIndex);
    void setOptionPanel();
    engine::Routine setRPS(bool isWin, int characterChoose, int womanChoose);
    // The sign the woman shows against `optionIndex`.
    static int womanSign(int optionIndex, bool isWin) { return isWin ? (optionIndex + 2) % 3 : (optionIndex + 1) % 3; }

    engine::Routine actionPokeHand();
    engine::Routine actionSlap();
    engine::Routine actionDance();
    engine::Routine removeT_Shirt();
    engine::Routine removeSkirt();
    engine::Routine slapButt();

protected:
    void introEnd() override;
    std::optional<engine::Routine> actionFor(int option) override;
    void actionEnd() override;
    engine::Node* currentPanel() const override;

private:
    // Hides the signs of both sides and both banners of the result panel.
    void hideResult();
    engine::Routine showRPSPanel();
    engine::RoutineHandle rpsRoutine_;
};

#pragma once
// AnimAdsTroll_3_Controller: prank scene 3, two turns of two choices.
#include "game/actors/AnimAdsTrollTurnsController.h"

class AnimAdsTroll_3_Controller : public AnimAdsTrollTurnsController {
public:
    ENGINE_COMPONENT(AnimAdsTroll_3_Controller)
    static inline AnimAdsTroll_3_Controller* instance = nullptr;

    void awake() override;
    void onDestroy() override;

    // The scene's actions (slapTroll, dropRope and ghostSkin are shared with the other scenes).
    engine::Routine removeT_Shirt();
    engine::Routine removeSkirt();
    engine::Routine pencilTroll();
    engine::Routine chickenFeatherTroll();

protected:
    std::optional<engine::Routine> actionFor(int option) override;
    int optionCount() const override;
    int preferredOption() const override;
    void refillTurn2() override;
};

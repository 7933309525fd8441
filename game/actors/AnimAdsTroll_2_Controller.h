#pragma once
// AnimAdsTroll_2_Controller: prank scene 2, two turns of two choices.
#include "game/actors/AnimAdsTrollTurnsController.h"

class AnimAdsTroll_2_Controller : public AnimAdsTrollTurnsController {
public:
    ENGINE_COMPONENT(AnimAdsTroll_2_Controller)
    static inline AnimAdsTroll_2_Controller* instance = nullptr;

    void awake() override;
    void onDestroy() override;

    // The scene's actions (slapTroll, dropRope and ghostSkin are shared with the other scenes).
    engine::Routine removeT_Shirt();
    engine::Routine removeSkirt();
    engine::Routine chickenFeatherTroll();

protected:
    std::optional<engine::Routine> actionFor(int option) override;
    int optionCount() const override;
    int preferredOption() const override;
    int pickTurn1(engine::Node* panel) override;
};

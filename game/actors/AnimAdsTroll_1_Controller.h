#pragma once
// AnimAdsTroll_1_Controller: prank scene 1, two turns of two choices.
#include "game/actors/AnimAdsTrollTurnsController.h"

class AnimAdsTroll_1_Controller : public AnimAdsTrollTurnsController {
public:
    ENGINE_COMPONENT(AnimAdsTroll_1_Controller)
    static inline AnimAdsTroll_1_Controller* instance = nullptr;

    void awake() override;
    void onDestroy() override;

    // The scene's actions (slapTroll, dropRope and ghostSkin are shared with the other scenes).
    engine::Routine pencilTroll();
    engine::Routine chickenFeatherTroll();
    engine::Routine removeT_Shirt();

protected:
    std::optional<engine::Routine> actionFor(int option) override;
    int optionCount() const override;
    int preferredOption() const override;
    bool dropsSkirtOption() const override { return false; }
};

#pragma once
// AnimAdsTroll_2_Controller: prank scene 2, two turns of two choices.
#include "game/actors/AnimAdsTrollTurnsController.h"

class AnimAdsTroll_2_Controller : public AnimAdsTrollTurnsController {
public:
    ENGINE_COMPONENT(AnimAdsTroll_2_Controller)
    static inline AnimAdsTroll_2_Controller* instance = nullptr;

    void awake() override;
    void onDestroy() override;

protected:
    std::optional<engine::Routine> actionFor(int option) override;
    int optionCount() const override;
    int preferredOption() const override;
    int pickTurn1(engine::Node* panel) override;
};

#pragma once
// AnimAdsTroll_1_Controller: prank scene 1, two turns of two choices.
#include "game/actors/AnimAdsTrollTurnsController.h"

class AnimAdsTroll_1_Controller : public AnimAdsTrollTurnsController {
public:
    ENGINE_COMPONENT(AnimAdsTroll_1_Controller)
    static inline AnimAdsTroll_1_Controller* instance = nullptr;

    void awake() override;
    void onDestroy() override;

protected:
    std::optional<engine::Routine> actionFor(int option) override;
    int optionCount() const override;
    int preferredOption() const override;
    bool dropsSkirtOption() const override { return false; }
};

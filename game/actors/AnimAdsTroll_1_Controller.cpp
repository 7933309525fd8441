/*
 * Turns option numbers 0 to 3 into the actions of a prank scene: actionFor() builds the routine,
 * and an unknown number yields nullopt. The pencil and the feather share tickleRoutine() and
 * differ in the prop they pass. The live component is published through `instance`, which is null
 * until awake() has run.
 */
#include "game/actors/AnimAdsTroll_1_Controller.h"

#include <algorithm>

#include "engine/core/World.h"
#include "game/contracts/Prank.h"

using engine::Routine;
using Woman = StaticVar::animationKeyWomanTroll;

void AnimAdsTroll_1_Controller::awake() {
    if (instance && instance != this) {
        // A second copy removes its node and returns before the base awake(), leaving the first
        // one in charge.
        world().destroy(&node());
        return;
    }
    instance = this;
    AnimAdsTrollTurnsController::awake();
}

void AnimAdsTroll_1_Controller::onDestroy() {
    // A rejected copy passes through here too; the comparison keeps it from clearing the live
    // pointer.
    if (instance == this) instance = nullptr;
}

int AnimAdsTroll_1_Controller::optionCount() const { return 4; }
// Must stay the number that actionFor() maps to removeT_Shirt().
int AnimAdsTroll_1_Controller::preferredOption() const { return 2; }

Routine AnimAdsTroll_1_Controller::pencilTroll() {
    return tickleRoutine(contracts::prankPoint::scene1::kPencil, key(Woman::TickleFeet), false);
}
Routine AnimAdsTroll_1_Controller::chickenFeatherTroll() {
    return tickleRoutine(contracts::prankPoint::scene1::kFeather, key(Woman::TickleFeet), false);
}
Routine AnimAdsTroll_1_Controller::removeT_Shirt() { return garmentRoutine(true, 1, kNone, kNone, kNone); }

std::optional<Routine> AnimAdsTroll_1_Controller::actionFor(int option) {
    switch (option) {
        case 0:
            return pencilTroll();
        case 1:
            return chickenFeatherTroll();
        case 2:
            return removeT_Shirt();
        case 3:
            return slapTroll();
        default:
            return std::nullopt;
    }
}

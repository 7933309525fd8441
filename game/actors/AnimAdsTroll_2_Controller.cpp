/*
 * Supplies a five-option prank scene with its actions and its own draw for turn 1. pickTurn1()
 * takes options out of the shared `optionList`, so a drawn one is not in the list for later picks,
 * and actionFor() turns the chosen number into a routine. Numbers here, in actionFor() and in the
 * panel's button order have to agree.
 */
#include "game/actors/AnimAdsTroll_2_Controller.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "game/contracts/Prank.h"

using engine::Routine;
using Woman = StaticVar::animationKeyWomanTroll;

void AnimAdsTroll_2_Controller::awake() {
    // The check comes before the base awake(), so a duplicate sets nothing up.
    if (instance && instance != this) {
        world().destroy(&node());
        return;
    }
    instance = this;
    AnimAdsTrollTurnsController::awake();
}

void AnimAdsTroll_2_Controller::onDestroy() {
    if (instance == this) instance = nullptr;
}

int AnimAdsTroll_2_Controller::optionCount() const { return 5; }
// Option 2 is the rope, the one pickTurn1() holds back.
int AnimAdsTroll_2_Controller::preferredOption() const { return 2; }

// The rope is kept for later: drawing it hands the turn the first option left instead.
int AnimAdsTroll_2_Controller::pickTurn1(engine::Node* panel) {
    // -1 means nothing was left to offer; it also keeps the modulo below from dividing by zero.
    if (optionList.empty()) return -1;
    const size_t at = static_cast<size_t>(engine::Random::Range(0, 100)) % optionList.size();
    // With {0, 1, 2, 3, 4} and a draw of 7, `at` is 7 % 5 = 2, which is the rope, so index 0 is
    // taken: option 0 is shown and {1, 2, 3, 4} remains.
    const size_t take = optionList[at] == 2 ? 0 : at;
    const int option = optionList[take];
    optionList.erase(optionList.begin() + static_cast<std::ptrdiff_t>(take));
    showOption(panel, option);
    return option;
}

Routine AnimAdsTroll_2_Controller::removeT_Shirt() {
    return garmentRoutine(true, 0, kNone, key(Woman::Troll), key(Woman::Idle));
}
Routine AnimAdsTroll_2_Controller::removeSkirt() {
    return garmentRoutine(false, 1, kNone, key(Woman::Troll), key(Woman::Idle));
}
Routine AnimAdsTroll_2_Controller::chickenFeatherTroll() {
    return tickleRoutine(contracts::prankPoint::scene2::kFeather, key(Woman::Troll), true);
}

std::optional<Routine> AnimAdsTroll_2_Controller::actionFor(int option) {
    switch (option) {
        case 0:
            return removeT_Shirt();
        case 1:
            return removeSkirt();
        case 2:
            return dropRope();
        case 3:
            return chickenFeatherTroll();
        case 4:
            return ghostSkin();
        default:
            return std::nullopt;
    }
}

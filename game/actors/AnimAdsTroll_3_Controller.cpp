/*
 * Supplies a four-option prank scene in which two options remove garments and two are tickling
 * props. actionFor() maps the numbers to routines, and refillTurn2() tops up the shared
 * `optionList` when it has shrunk to a single entry. As in the other scenes, the first component
 * to wake owns `instance` and a later one destroys its node.
 */
#include "game/actors/AnimAdsTroll_3_Controller.h"

#include <algorithm>

#include "engine/core/World.h"
#include "game/contracts/Prank.h"

using engine::Routine;
using Woman = StaticVar::animationKeyWomanTroll;

void AnimAdsTroll_3_Controller::awake() {
    if (instance && instance != this) {
        world().destroy(&node());
        return;
    }
    instance = this;
    AnimAdsTrollTurnsController::awake();
}

void AnimAdsTroll_3_Controller::onDestroy() {
    // Guards against a destroyed duplicate wiping the pointer of the component still in use.
    if (instance == this) instance = nullptr;
}

int AnimAdsTroll_3_Controller::optionCount() const { return 4; }
// Option 0 is the shirt in this scene's numbering.
int AnimAdsTroll_3_Controller::preferredOption() const { return 0; }

// Without a skirt the list runs down to one option after turn 1; one comes back so the second
// turn still offers two.
void AnimAdsTroll_3_Controller::refillTurn2() {
    // An empty list, or one with two or more entries, is left as it is.
    if (optionList.size() != 1) return;
    // The two props are the spares, and the one added differs from the one left: {3} becomes {3,
    // 2} and {2} becomes {2, 3}.
    optionList.push_back(optionList.front() == 2 ? 3 : 2);
}

Routine AnimAdsTroll_3_Controller::removeT_Shirt() { return garmentRoutine(true, 1, kNone, key(Woman::Troll), kNone); }
Routine AnimAdsTroll_3_Controller::removeSkirt() { return garmentRoutine(false, 1, kNone, key(Woman::Troll), kNone); }
Routine AnimAdsTroll_3_Controller::pencilTroll() {
    return tickleRoutine(contracts::prankPoint::scene3::kPencil, key(Woman::Troll), false);
}
Routine AnimAdsTroll_3_Controller::chickenFeatherTroll() {
    return tickleRoutine(contracts::prankPoint::scene3::kFeather, key(Woman::Troll), false);
}

std::optional<Routine> AnimAdsTroll_3_Controller::actionFor(int option) {
    switch (option) {
        case 0:
            return removeT_Shirt();
        case 1:
            return removeSkirt();
        case 2:
            return pencilTroll();
        case 3:
            return chickenFeatherTroll();
        default:
            return std::nullopt;
    }
}

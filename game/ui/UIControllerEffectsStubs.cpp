// Placeholder bodies for the hub's popup, motion and effect operations until
// UIControllerEffects.cpp lands. Delete this file when it does.
#include "game/ui/UIController.h"

using engine::Node;
using engine::Routine;
using engine::vec2;
using engine::vec3;

// The popup and fly bodies do not touch the node at all: its scale and visibility stay as the
// caller left them, so a caller that needs a panel shown or hidden gets neither from these calls.
void UIController::popupScale(Node*, vec3, float) {}
void UIController::popupScale(Node*, vec3) {}
void UIController::popupScale(Node*) {}
void UIController::popupScalePause(Node*) {}
void UIController::popupScaleHorizontal(Node*) {}
void UIController::popupScaleVertical(Node*) {}
void UIController::popupScaleVertical(Node*, float) {}
void UIController::popupScaleOff(Node*) {}
void UIController::popupScaleOff(Node*, vec3) {}
void UIController::popupScaleOff(Node*, vec3, float) {}
void UIController::popupScaleHorizontalOff(Node*) {}
void UIController::popupScaleVerticalOff(Node*) {}
void UIController::fly(Node*) {}

void UIController::ShakePosition(Node*) {}
void UIController::ShakePosition(Node*, vec3) {}
void UIController::ShakePosition(Node*, vec2) {}
void UIController::ShakePosition(Node*, vec3, float) {}
void UIController::ShakePosition(Node*, vec2, float) {}
void UIController::ShakePosition(Node*, vec3, float, float) {}
void UIController::ShakePosition(Node*, vec2, float, float) {}
void UIController::ShakeRotation(Node*) {}
void UIController::ShakeRotation(Node*, vec3) {}
void UIController::ShakeRotation(Node*, vec2) {}
void UIController::ShakeRotation(Node*, vec3, float) {}
void UIController::ShakeRotation(Node*, vec2, float) {}
void UIController::shakeCamera(vec3, float, float) {}

void UIController::tweenValueTo(Node*, engine::Ease, float, float, float, float, const std::string&) {}

// The ActionList is dropped without being run, so nothing chained to the end of the motion
// happens, and the routines below are not started from here.
void UIController::Jump(Node*, vec3, float, float, int, engine::ActionList, float, bool, bool) {}
void UIController::Jump1(Node*, vec3, float, float, int, engine::ActionList, float, bool, bool) {}
void UIController::Throw(Node*, vec3, float, float, engine::ActionList) {}

// The result is null for every name and position, so a caller has to test it before using the
// node.
Node* UIController::setEffect(const std::string&, vec3) { return nullptr; }
void UIController::objectFlyToTarget(Node*, float, vec3, Node*, vec3, float, int, int, float) {}
void UIController::objectFlyToTargetCanvas(Node*, float, vec3, Node*, vec3, float, int, int, float) {}
void UIController::objectFlyToTargetDone(std::tuple<int, int, Node*>) {}
// Empty for every pair of arguments: a loop over the result runs zero times, while reading element
// 0 would be out of range.
std::vector<int> UIController::caculatorEffectCoun(int, int) { return {}; }
// The Text keeps what it showed, and neither ActionList is run.
void UIController::delayCountNumber(float, engine::Text*, int, int, int, engine::ActionList, engine::ActionList) {}

// The co_return makes this a coroutine that hands back a Routine; with empty braces the function
// would flow off its end without a return value, which is undefined behaviour.
Routine UIController::jumpRoutine(engine::Ref<Node>, vec3, float, float, int, engine::ActionList, float, bool, bool) {
    co_return;
}
Routine UIController::jump1Routine(engine::Ref<Node>, vec3, float, float, int, engine::ActionList, float, bool) {
    co_return;
}
Routine UIController::throwRoutine(engine::Ref<Node>, vec3, float, float, engine::ActionList) { co_return; }
// The nodes come by value as Ref where objectFlyToTarget takes raw pointers: a coroutine copies
// such parameters into its own frame.
Routine UIController::objectFlyToTargetRoutine(engine::Ref<Node>, float, vec3, engine::Ref<Node>, vec3, float, int,
                                               int, float, bool) {
    co_return;
}
Routine UIController::delayCountNumberRoutine(float, engine::Ref<engine::Text>, int, int, int, engine::ActionList,
                                              engine::ActionList) {
    co_return;
}

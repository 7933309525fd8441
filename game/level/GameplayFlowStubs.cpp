// Placeholder bodies for the end-of-level and chapter operations until their own sources land
// (GameplayOutcome.cpp, GameplayChapters.cpp). Delete this file when they do.
#include "game/level/GameplayController.h"

using engine::Routine;

// ---- win, lose, continue and level rewards
void GameplayController::win() {}
// An empty body satisfies the linker and leaves the game state untouched, so a level ended through
// these calls simply stays as it is.
void GameplayController::lose() {}
void GameplayController::setContinue() {}
void GameplayController::clickContinue() {}
// Zero is the neutral result: a caller that adds it to a total gains nothing.
int GameplayController::caculatorCoinWin(int, int) { return 0; }
// Returns a value-initialised gift, with no draw made.
KnifeGift GameplayController::randomGift(bool) { return {}; }
void GameplayController::setKnifeAvata(engine::Node*, const std::string&) {}
void GameplayController::earnProcessGift() {}
void GameplayController::earnPlusCoinEnd() {}
void GameplayController::replay(bool) {}
void GameplayController::nextLevel(bool) {}
void GameplayController::showInter() {}
// The overloads are separate symbols, so each one that is called needs its own body.
void GameplayController::showInter(float) {}
void GameplayController::showInter(engine::ActionList) {}
void GameplayController::setLasCoint() {}
void GameplayController::showInterSpendCoin() {}
void GameplayController::showBanner() {}
void GameplayController::hideBanner() {}
// The co_return makes this a coroutine. With an empty body it would be an ordinary function that
// ends without returning its Routine.
Routine GameplayController::setProcessGift() { co_return; }
Routine GameplayController::moveArrowRoutine(engine::Ref<engine::Node>, engine::Ref<engine::Node>,
                                             engine::Ref<engine::Node>, int, engine::Ref<engine::Text>, int,
                                             engine::Ref<engine::Node>) {
    co_return;
}
Routine GameplayController::plusCointRoutine(int, engine::Ref<engine::Text>) { co_return; }
Routine GameplayController::setContinueRoutine() { co_return; }
Routine GameplayController::earnPlusCoinEndRoutine() { co_return; }
Routine GameplayController::loseRoutine() { co_return; }

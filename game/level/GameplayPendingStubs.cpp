// Placeholder bodies for the super-weapon offer, the economy screens and the campaign path
// until their own sources land (GameplaySuperWeapon.cpp, GameplayEconomy.cpp,
// GameplayCampaign.cpp). Delete the matching part of this file when they do.
#include "game/level/GameplayController.h"
#include "game/level/GameplayLinks.h"

using engine::Routine;

// ---- super weapon
void GameplayController::checkOpenSuperWeapon() {}
void GameplayController::openSuperWeapon() {}
void GameplayController::watchGetSuperWeapon() {}
Routine GameplayController::spinGetSuperWeapon() { co_return; }
void GameplayController::noThanksGetSuperWeapon() {}

// ---- upgrades, bank, offers and special chest
void GameplayController::setUIUpgrade() {}
void GameplayController::upgradeLevelKnifeDamage(bool) {}
void GameplayController::upgradeLevelCoinBonus(bool) {}
void GameplayController::setUIBank() {}
void GameplayController::changeBank(int) {}
void GameplayController::openEarnBank() {}
void GameplayController::earnBank10Percent() {}
void GameplayController::earnBank30Percent(int) {}
void GameplayController::earnBank50Percent() {}
void GameplayController::earnBank100Percent() {}
void GameplayController::doneEarnBank() {}
void GameplayController::openOneTimeOfferPanel() {}
void GameplayController::earnOneTimeOffer() {}
void GameplayController::noOneTimeOffer() {}
void GameplayController::setSpecialChessPanel() {}
void GameplayController::earnSpecialChess(engine::Node*) {}
void GameplayController::watchKeySpecialChess() {}

// ---- campaign path and prank-scene checkpoints
void GameplayController::setProcessCampaignMenu() {}
bool GameplayController::checkPointCameraMovePeopleAds_Troll(engine::Node*, int, bool) { return false; }
void GameplayController::setEnemyByAds() {}
void GameplayController::Even_SessionStart() { links::evenSessionStart(); }

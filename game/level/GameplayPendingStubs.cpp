// Placeholder bodies for the super-weapon offer, the economy screens and the campaign path
// until their own sources land (GameplaySuperWeapon.cpp, GameplayEconomy.cpp,
// GameplayCampaign.cpp). Delete the matching part of this file when they do.
#include "game/level/GameplayController.h"
#include "game/level/GameplayLinks.h"

using engine::Routine;

// ---- campaign path and prank-scene checkpoints
void GameplayController::Even_SessionStart() { links::evenSessionStart(); }

/*
 * Fills `childSpace` from the node's children at start when it is unset, and cancels the node's
 * tweens on disable.
 */
#include "game/actors/BossScript.h"

#include "engine/core/Fields.h"
#include "engine/tween/Tween.h"
#include "game/contracts/Weapons.h"

using namespace engine;

void BossScript::fields(Fields& f) { f("childSpace", childSpace); }

void BossScript::start() {
    if (!childSpace) childSpace = childAt(&node(), contracts::bossCarrier::kSpace);
}

void BossScript::onDisable() { Tween::cancel(node(), true); }

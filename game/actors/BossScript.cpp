#include "game/actors/BossScript.h"

#include "engine/core/Fields.h"
#include "engine/tween/Tween.h"

using namespace engine;

void BossScript::fields(Fields& f) { f("childSpace", childSpace); }

void BossScript::start() {
    if (!childSpace && node().childCount() > 0) childSpace = node().child(0);
}

void BossScript::onDisable() { Tween::cancel(node(), true); }

/*
 * Keeps the first instance across scene loads and has it start the data services if hooks are set;
 * a duplicate destroys its node before reaching either step.
 */
#include "game/data/PersistentState.h"

#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "game/data/DataHooks.h"
#include "game/data/JsonRead.h"
#include "game/data/SaveGame.h"

void PersistentState::awake() {
    if (instance) {
        world().destroy(&node());
        return;
    }
    instance = this;
    world().dontDestroyOnLoad(&node());
    if (DataHooks* hooks = DataHooks::instance) hooks->startServices(world());
}

void PersistentState::start() { level = SaveGame::savedLevel(); }

void PersistentState::onDestroy() {
    if (instance == this) instance = nullptr;
}

#include "game/GameModule.h"

#include "game/data/DataModule.h"

void registerGameComponents() {
    registerDataComponents();
}

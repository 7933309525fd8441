#pragma once
// LevelShop: the shop as the level controller sees it (an upward call, see
// game/data/CrossCalls.h). ShopController implements it and fills `instance` beside its own.
#include <string>
#include <utility>
#include <vector>

#include "game/data/CrossCalls.h"

class LevelShop : public Upward<LevelShop> {
public:
    // The equipped glove skin on the hand.
    virtual void setGloveCurrent() = 0;
    // The knives of rarity `rare` not owned yet, as (index in the rarity table, key).
    virtual std::vector<std::pair<int, std::string>> checkKnifeUnlock(int rare) const = 0;
    // The shop's pages re-read the save record (a knife was given).
    virtual void loadSkin() = 0;
    // The shop's full-screen touch blocker.
    virtual void blockTaps(bool blocked) = 0;

protected:
    ~LevelShop() = default;
};

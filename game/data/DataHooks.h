#pragma once
// DataHooks: what the save store and the clocks tell the layers above them (an upward call, see
// game/data/CrossCalls.h). The data layer sits below the UI hub, the level controller and the
// services, so it reaches them through this interface instead of their headers. The game
// registers its implementation with its components (GameModule); each call does nothing while
// the controller it is meant for is not in the scene. Tests of the data layer register their
// own to see what was said.
#include <string>
#include <vector>

#include "game/data/CrossCalls.h"
#include "game/data/Parameter.h"

namespace engine {
class World;
}

class DataHooks : public Upward<DataHooks> {
public:
    // UIController::setNoticationText: a short notice to the player.
    virtual void showNotice(const std::string& text) = 0;
    // UIController::setDiamond: the coin counters re-read the balance.
    virtual void refreshDiamond() = 0;
    // GameplayController::setUIUpgrade: upgrade buttons depend on the balance.
    virtual void refreshUpgrades() = 0;
    // UIController::logEvent(name, parameters).
    virtual void logEvent(const std::string& name, const std::vector<Parameter>& parameters) = 0;
    // The service hub and bridge, made by the persistent state when the first scene has none.
    virtual void startServices(engine::World& world) = 0;

protected:
    ~DataHooks() = default;
};

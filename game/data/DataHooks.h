#pragma once
// What the save store and the clocks tell the rest of the game.
//
// The data layer sits below the UI hub, the level controller and analytics, so it reaches them
// through these slots instead of their headers. Each of those controllers fills its slot when it
// becomes `instance` and clears it in onDestroy; an empty slot means "that controller is not in
// the scene", and the call is skipped, exactly as a missing instance would be.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Events.h"
#include "game/data/Parameter.h"

namespace engine {
class World;
}

struct DataHooks {
    // UIController::setNoticationText: a short notice to the player.
    std::function<void(const std::string& text)> showNotice;
    // UIController::setDiamond: the coin counters re-read the balance.
    std::function<void()> refreshDiamond;
    // GameplayController::setUIUpgrade: upgrade buttons depend on the balance.
    std::function<void()> refreshUpgrades;
    // UIController::logEvent(name, parameters).
    std::function<void(const std::string& name, const std::vector<Parameter>& parameters)> logEvent;
    // The open-app hook (analytics' Even_OpenApp), run once when a start falls on a new
    // calendar day (never on the first start ever), after MyTime has set isFirstLoginNewDay
    // and written FirstLoginDay. Any number of listeners: add one with
    // dataHooks().openAppNewDay.add(...); a listener that may outlive its object captures a
    // weak handle (engine::Ref), as listeners are not removed one by one.
    engine::ActionList openAppNewDay;
    // The window's frame pacing (vertical sync count, target frame rate).
    std::function<void(int vSyncCount, int targetFrameRate)> setFramePacing;
    // The service hub and bridge, made by the persistent state when the first scene has none.
    std::function<void(engine::World&)> startServices;
};

DataHooks& dataHooks();

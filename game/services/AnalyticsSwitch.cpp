/*
 * Holds no state of its own: refresh reads the service's flag anew and shows exactly one of the
 * two looks, when the row is enabled and right after a toggle.
 */
#include "game/services/AnalyticsSwitch.h"

#include "engine/core/Node.h"
#include "game/contracts/UiWidgets.h"
#include "game/services/AnalyticsService.h"

void AnalyticsSwitch::awake() {
    bindInvoke("toggle", [this] { toggle(); });
}

void AnalyticsSwitch::onEnable() { refresh(); }

void AnalyticsSwitch::toggle() {
    AnalyticsService::setEnabled(!AnalyticsService::enabled());
    refresh();
}

void AnalyticsSwitch::refresh() {
    const bool on = AnalyticsService::enabled();
    setActive(contracts::onOffSwitch::offLook(&node()), !on);
    setActive(contracts::onOffSwitch::onLook(&node()), on);
}

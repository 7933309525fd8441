#include "game/services/AnalyticsSwitch.h"

#include "engine/core/Node.h"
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
    if (node().childCount() > 1) node().child(1)->setActive(!on);
    if (node().childCount() > 2) node().child(2)->setActive(on);
}

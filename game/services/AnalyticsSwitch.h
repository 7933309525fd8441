#pragma once
// AnalyticsSwitch: the "Analytics" row of the settings panel. Its "toggle" (bound to the row's
// button in content) flips the player's analytics switch (AnalyticsService::setEnabled); child
// 1 of the row shows while analytics is off, child 2 while it is on, as in the sound rows.
#include "engine/core/Component.h"

class AnalyticsSwitch : public engine::Component {
public:
    ENGINE_COMPONENT(AnalyticsSwitch)

    void awake() override;
    void onEnable() override;
    void toggle();
    void refresh();
};

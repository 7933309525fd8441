#pragma once
// ShootingBlocker: on a popup that covers the level. While it is shown, taps do not throw
// (the level controller's isCanShoot stays off); when the last open blocker closes, shooting
// comes back on. It is a scene control in the sense of IsCanShoot, so every way a popup
// closes (a button, a granted or refused ad, the game hiding it) gives the taps back.
#include "engine/core/Component.h"

class ShootingBlocker : public engine::Component {
public:
    ENGINE_COMPONENT(ShootingBlocker)

    void onEnable() override;
    void lateUpdate() override;
    void onDisable() override;

    // How many blockers are shown right now.
    static int openCount() { return open_; }

private:
    static inline int open_ = 0;
    bool counted_ = false;
};

void registerShootingBlocker();

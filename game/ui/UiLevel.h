#pragma once
// UiLevel: the level as the UI hub sees it (an upward call, see game/data/CrossCalls.h).
// GameplayController implements it and fills `instance` beside its own.
#include <vector>

#include "engine/core/Object.h"
#include "game/data/CrossCalls.h"

namespace engine {
class Camera;
}

class UiLevel : public Upward<UiLevel> {
public:
    // Perspective cameras fitted to the screen by UIController::setupCamPer.
    engine::Ref<engine::Camera> cameraInGame;
    std::vector<engine::Ref<engine::Camera>> cameraAds;
    // Taps throw; a popup with a ShootingBlocker holds them while it is up.
    bool isCanShoot = false;
    virtual void IsCanShoot(bool isCanShoot) = 0;
    // The black fade over a prank scene has played out: it stops swallowing touches.
    virtual void hideBlackBGFadeAds() = 0;

protected:
    ~UiLevel() = default;
};

#pragma once
// UiShop: the shop screens as the UI hub sees them (an upward call, see game/data/CrossCalls.h):
// the hub's menu buttons open and close them. The shop layer sets `instance` when it registers
// its components; each call does nothing while that screen is not in the scene.
#include "game/data/CrossCalls.h"

class UiShop : public Upward<UiShop> {
public:
    // The skin shop's panel.
    virtual void showShop(bool shown) = 0;
    // The face photo screen.
    virtual void openFaceCustom() = 0;

protected:
    ~UiShop() = default;
};

#pragma once
// HouseBanner: the banner of LocalAdNetwork, drawn at the bottom of the screen while the ad
// wrapper shows it. It is sized as a phone banner (50 points tall, 32 on a phone held sideways;
// the short side of the screen is 320 points) and reserves its strip (UiSystem::reservedBottom),
// so the game's canvases lay out above it and no control ever sits under it. Destroying it gives the strip back.
//
// Shape (built by build()): a canvas, child "Strip" (the full-width background) with child
// "Banner" (the 320 x 50 house ad: child "Text").
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class World;
}

class HouseBanner : public engine::Component {
public:
    ENGINE_COMPONENT(HouseBanner)
    static constexpr int kSortingOrder = 31000;  // under the full-screen house ads

    static HouseBanner& build(engine::World& world);
    // The strip's height in screen pixels for a screen of that size.
    static float heightFor(engine::vec2 screen);

    void lateUpdate() override;
    void onDestroy() override;
};

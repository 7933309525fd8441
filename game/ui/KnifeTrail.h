#pragma once
// KnifeTrail: a pooled streak of fading dots behind a flying projectile.
//
// At 200 units a second a knife covers several units between two frames, so the trail lays
// its dots along the whole way it flew since the last frame, `spacing` apart, instead of one
// puff per frame where the knife happens to be. It starts a little way out from the camera
// (near the lens a dot would fill the screen) and stops when the projectile lands (it has
// no physics body any more) or is gone; once its last dot has faded it hides itself, which
// hands it back to its pool.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class ParticleSystem;
}

class KnifeTrail : public engine::Component {
public:
    ENGINE_COMPONENT(KnifeTrail)

    float spacing = 1.2f;      // world units between two dots
    float nearCamera = 10.f;   // no dots closer to the camera than this
    int maxDotsPerFrame = 12;  // a long stall does not flood the system

    void fields(engine::Fields& f) override;
    void onEnable() override;
    void lateUpdate() override;

    void follow(engine::Node& projectile);
    bool following() const { return following_; }

private:
    engine::ParticleSystem* particles();
    engine::Ref<engine::Node> target_;
    bool following_ = false;
    bool hasLast_ = false;
    engine::vec3 last_{0.f};
    float carry_ = 0;  // distance flown since the last dot
};

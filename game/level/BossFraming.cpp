#include "game/level/BossFraming.h"

#include "engine/core/Node.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tween.h"

namespace bossframing {

engine::vec3 centreOf(const engine::Node& boss) {
    engine::vec3 lo(0.f), hi(0.f);
    bool any = false;
    for (engine::MeshRenderer* r : boss.getComponentsInChildren<engine::MeshRenderer>()) {
        const engine::Bounds b = r->worldBounds();
        lo = any ? glm::min(lo, b.min) : b.min;
        hi = any ? glm::max(hi, b.max) : b.max;
        any = true;
    }
    return any ? (lo + hi) * 0.5f : boss.position();
}

void turnToward(engine::Node& rig, const engine::Node& boss, float time) {
    engine::Tween::turnToward(rig, centreOf(boss), time).ease(engine::Ease::InOutQuad);
}

}  // namespace bossframing

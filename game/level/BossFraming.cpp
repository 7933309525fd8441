#include "game/level/BossFraming.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tween.h"
#include "game/actors/Enemy.h"
#include "game/actors/MiniBossScript.h"
#include "game/contracts/Weapons.h"

namespace bossframing {

engine::Bounds boundsOf(const engine::Node& boss) {
    engine::Bounds all{boss.position(), boss.position()};
    bool any = false;
    for (engine::MeshRenderer* r : boss.getComponentsInChildren<engine::MeshRenderer>()) {
        const engine::Bounds b = r->worldBounds();
        all = any ? engine::Bounds{glm::min(all.min, b.min), glm::max(all.max, b.max)} : b;
        any = true;
    }
    return all;
}

engine::vec3 centreOf(const engine::Node& boss) { return boundsOf(boss).center(); }

void turnToward(engine::Node& rig, const engine::Node& boss, float time) {
    engine::Tween::turnToward(rig, centreOf(boss), time).ease(engine::Ease::InOutQuad);
}

float closingFactor(float fieldOfView, float aspect, float width, float height, float distance, float aboveAxis) {
    const float wide = std::tan(glm::radians(fieldOfView) * 0.5f);
    if (distance <= 1e-3f || aspect <= 1e-3f || wide <= 0.f) return 1.f;
    // The half-height tangent of a picture the boss would fill: its width at 60% of the
    // picture's, its height at 70%, and all of it (its middle off the axis plus half its
    // height) inside 90%. Closing in by k is the same as narrowing the tangent by k.
    const float byWidth = width / (2.f * distance * 0.6f * aspect);
    const float byHeight = height / (2.f * distance * 0.7f);
    const float byOffset = (std::abs(aboveAxis) + height * 0.5f) / (distance * 0.9f);
    return std::clamp(std::max({byWidth, byHeight, byOffset}) / wide, 0.2f, 1.f);
}

namespace {

// The boss's drawn size in its own frame (x across, y up), in world units.
engine::vec3 localSize(const engine::Node& boss) {
    const engine::mat4 toBoss = glm::inverse(boss.localToWorld());
    engine::vec3 lo(0.f), hi(0.f);
    bool any = false;
    for (engine::MeshRenderer* r : boss.getComponentsInChildren<engine::MeshRenderer>()) {
        if (!r->mesh) continue;
        const engine::Bounds b = r->mesh->bounds();
        const engine::mat4 m = toBoss * r->node().localToWorld();
        for (int i = 0; i < 8; ++i) {
            const engine::vec3 c((i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y, (i & 4) ? b.max.z : b.min.z);
            const engine::vec3 p = engine::vec3(m * engine::vec4(c, 1.f));
            lo = any ? glm::min(lo, p) : p;
            hi = any ? glm::max(hi, p) : p;
            any = true;
        }
    }
    return any ? (hi - lo) * boss.lossyScale() : engine::vec3(0.f);
}

}  // namespace

void closeIn(engine::Node& rig, const engine::Camera& camera, engine::Node& boss, float time) {
    const engine::vec3 eye = camera.node().position();
    const engine::vec3 to = centreOf(boss) - eye;
    const float flat = glm::length(engine::vec2(to.x, to.z));
    if (flat < 1e-3f) return;

    // The boss turns its face to the camera, about the vertical.
    const engine::vec3 face = boss.rotation() * engine::vec3(0, 0, 1);
    const float now = std::atan2(face.x, face.z), want = std::atan2(-to.x, -to.z);
    engine::Tween::rotate(boss, glm::angleAxis(want - now, engine::vec3(0, 1, 0)) * boss.rotation(), time)
        .ease(engine::Ease::InOutQuad);

    // The camera keeps its pitch through the rig's turn: how far the boss sits over that line.
    const float pitch = std::asin(std::clamp(camera.node().forward().y, -1.f, 1.f));
    const float distance = glm::length(to);
    const float above = distance * std::sin(std::atan2(to.y, flat) - pitch);
    const engine::vec3 size = localSize(boss);
    const float k = closingFactor(camera.fieldOfView, camera.aspect(), size.x, size.y, distance, above);
    // Once it faces the camera it hovers, rising and sinking a little, until it is shot down.
    if (engine::Node* body = contracts::bossCarrier::boss(&boss))
        engine::Tween::moveLocal(*body, body->localPosition() + engine::vec3(0, 0.03f * size.y, 0), 0.9f)
            .ease(engine::Ease::InOutSine)
            .loop(engine::LoopType::PingPong)
            .delay(time);
    if (k >= 0.999f) return;
    // A little under that line, never under where the eye was: the boss then sits in the
    // upper half of the picture, clear of the fire button.
    const engine::vec3 along = to * (1.f - k);
    const float under = std::min(0.25f * size.y, std::max(0.f, along.y));
    engine::Tween::move(rig, rig.position() + along - engine::vec3(0, under, 0), time).ease(engine::Ease::InOutQuad);
}

int hideWrecksBehind(const engine::Camera& camera, const engine::Node& boss, engine::Node& map) {
    const engine::vec3 eye = camera.node().position(), ahead = camera.node().forward();
    const float bossDistance = glm::distance(eye, centreOf(boss));
    int hidden = 0;
    auto hideIfBehind = [&](engine::Node& wreck) {
        const engine::Bounds b = boundsOf(wreck);
        if (glm::distance(eye, b.center()) >= bossDistance) return;
        for (int i = 0; i < 8; ++i) {
            const engine::vec3 c((i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y, (i & 4) ? b.max.z : b.min.z);
            if (glm::dot(c - eye, ahead) >= 0.f) return;  // some of it may be in the picture now
        }
        bool any = false;
        for (engine::MeshRenderer* r : wreck.getComponentsInChildren<engine::MeshRenderer>())
            if (r->enabled()) {
                r->setEnabled(false);
                any = true;
            }
        hidden += any;
    };
    for (MiniBossScript* m : map.getComponentsInChildren<MiniBossScript>())
        if (m->isDead) hideIfBehind(m->node());
    for (Enemy* e : map.getComponentsInChildren<Enemy>())
        if (e->isDead) hideIfBehind(e->node());
    return hidden;
}

}  // namespace bossframing

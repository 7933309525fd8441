/*
 * Tints the shards of broken glass toward white as they catch the light. collect records each
 * shard's own material and colour once; update then works out a glint from the light, the shard's
 * broad face and the camera, and blends from the recorded colour. When the duration is over, the
 * same loop restores the colours and the component is destroyed.
 */
#include "game/ui/GlassGlint.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "game/contracts/Hazards.h"

using engine::vec3;

namespace {

// The axis along which the shard is thinnest, in the world: its broad face looks that way.
vec3 faceNormal(const engine::Node& n) {
    // Judges by the node's scale alone, so the mesh's own proportions do not count: a scale of (1,
    // 0.1, 2) gives the y axis.
    const vec3 s = n.localScale();
    vec3 local(0, 0, 1);
    if (std::abs(s.x) <= std::abs(s.y) && std::abs(s.x) <= std::abs(s.z))
        local = vec3(1, 0, 0);
    else if (std::abs(s.y) <= std::abs(s.z))
        local = vec3(0, 1, 0);
    const vec3 w = n.transformDirection(local);
    const float len = glm::length(w);
    return len > 1e-6f ? w / len : vec3(0, 0, 1);
}

// Takes the first active light of whatever kind, or a fixed downward slant when there is none.
vec3 sunDirection() {
    for (engine::Light* l : engine::Light::all())
        if (l && l->isActiveAndEnabled()) return l->direction();
    return glm::normalize(vec3(-0.4f, -0.8f, 0.45f));
}

}  // namespace

void GlassGlint::fields(engine::Fields& f) {
    f("duration", duration);
    f("flashTime", flashTime);
    f("sharpness", sharpness);
}

void GlassGlint::collect() {
    // Set before the early return, so glass without shards is not searched again every frame.
    collected_ = true;
    engine::Node* shards = contracts::glass::shards(&node());
    if (!shards) return;
    for (auto& c : shards->children()) {
        auto* r = c->getComponent<engine::MeshRenderer>();
        engine::Material* m = r ? r->materialInstance(0) : nullptr;
        if (!m) continue;
        shards_.push_back({c.get(), m->color, 0.f});
    }
}

void GlassGlint::start() {
    if (!collected_) collect();
}

void GlassGlint::update() {
    if (!collected_) collect();
    age_ += world().time().deltaTime;
    const bool over = age_ >= duration;
    const engine::Camera* cam = engine::Camera::main();
    const vec3 light = sunDirection();
    const float flash = flashTime > 0 ? std::max(0.f, 1.f - age_ / flashTime) : 0.f;
    // The last half second dims every glint, so the end is not a jump.
    const float tail = std::clamp((duration - age_) / 0.5f, 0.f, 1.f);
    for (Shard& s : shards_) {
        engine::Node* n = s.node.get();
        auto* r = n ? n->getComponent<engine::MeshRenderer>() : nullptr;
        engine::Material* m = r ? r->materialInstance(0) : nullptr;
        if (!m) continue;
        float g = 0;
        if (!over && cam) {
            vec3 toEye = cam->node().position() - n->position();
            const float d = glm::length(toEye);
            toEye = d > 1e-4f ? toEye / d : vec3(0, 0, -1);
            vec3 nrm = faceNormal(*n);
            // Either broad face may shine, so the normal is turned to the side the camera is on.
            if (glm::dot(nrm, toEye) < 0) nrm = -nrm;
            const vec3 reflected = light - 2.f * glm::dot(light, nrm) * nrm;
            // Full when the mirrored light runs straight to the eye, and it drops fast: with
            // sharpness 24, a dot of 0.9 leaves about 0.08.
            const float spec = std::pow(std::max(0.f, glm::dot(reflected, toEye)), sharpness);
            g = std::clamp(spec * 1.5f + flash * 0.8f, 0.f, 1.f) * tail;
        }
        s.glint = g;
        const engine::Color white(1.f, 1.f, 1.f, std::max(s.base.a, 0.95f));
        m->color = engine::Color(s.base.r + (white.r - s.base.r) * g, s.base.g + (white.g - s.base.g) * g,
                                 s.base.b + (white.b - s.base.b) * g, s.base.a + (white.a - s.base.a) * g);
    }
    // On this last pass g stayed 0 in the loop, so each shard still there already has its recorded
    // colour back.
    if (over) world().destroy(this);
}

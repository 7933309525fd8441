/*
 * Lays particles at even distances along a moving node's path by placing its own node at each spot
 * and emitting one there. follow() starts a run, and lateUpdate() lays dots while the target has
 * an enabled Rigidbody. After that the node stays active only until its particles are gone.
 */
#include "game/ui/KnifeTrail.h"

#include "engine/core/Fields.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"

using engine::vec3;

void KnifeTrail::fields(engine::Fields& f) {
    f("spacing", spacing);
    f("nearCamera", nearCamera);
    f("maxDotsPerFrame", maxDotsPerFrame);
}

engine::ParticleSystem* KnifeTrail::particles() { return getComponent<engine::ParticleSystem>(); }

void KnifeTrail::onEnable() {
    following_ = false;
    hasLast_ = false;
    carry_ = 0;
}

void KnifeTrail::follow(engine::Node& projectile) {
    node().setPosition(projectile.position());
    if (!node().activeSelf()) node().setActive(true);  // resets the state: set it after
    target_ = &projectile;
    following_ = true;
    hasLast_ = false;
    carry_ = 0;
}

void KnifeTrail::lateUpdate() {
    engine::ParticleSystem* ps = particles();
    engine::Node* knife = target_.get();
    if (following_) {
        // A knife that has landed lost its body (or the body is switched off on the way out).
        auto* body = knife ? knife->getComponent<engine::Rigidbody>() : nullptr;
        if (!knife || !body || !body->enabled()) following_ = false;
    }
    if (following_ && ps) {
        const vec3 now = knife->position();
        const engine::Camera* cam = engine::Camera::main();
        const vec3 eye = cam ? cam->node().position() : now;
        // The first frame after follow() only records a position, as there is no earlier point to
        // measure from.
        if (hasLast_) {
            const vec3 step = now - last_;
            const float len = glm::length(step);
            int laid = 0;
            // The distance left from the last frame shortens the way to the first dot. With
            // spacing 1.2, carry_ 0.5 and a step of 2, dots fall at 0.7 and 1.9, and the new
            // carry_ is 2 - 1.9 = 0.1.
            float at = spacing - carry_;
            while (len > 1e-4f && at <= len && laid < maxDotsPerFrame) {
                const vec3 p = last_ + step * (at / len);
                if (glm::distance(p, eye) >= nearCamera) {
                    node().setPosition(p);
                    ps->emit(1);
                    ++laid;
                }
                at += spacing;
            }
            carry_ = len > 1e-4f ? len - (at - spacing) : carry_;
        }
        last_ = now;
        hasLast_ = true;
        return;
    }
    if (!ps || ps->particles().empty()) node().setActive(false);
}

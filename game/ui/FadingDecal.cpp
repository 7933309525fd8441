/*
 * Shows a splat on a target and drives its growth, fade and hiding from one age. place and wrap
 * choose the size, growth axes and shape; settle then stores the pose in the target's space, shows
 * the node and applies the first look. After that lateUpdate advances the age, rebuilds the world
 * pose from the target and calls applyLook, until the node is hidden.
 */
#include "game/ui/FadingDecal.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

using engine::quat;
using engine::vec3;

void FadingDecal::fields(engine::Fields& f) {
    f("lifetime", lifetime);
    f("fadeTime", fadeTime);
    f("growTime", growTime);
    f("startScale", startScale);
    f("cells", cells);
    f("flat", flat);
    f("wrapped", wrapped);
}

void FadingDecal::onEnable() {
    age_ = 0;
    alpha_ = 1.f;
}

void FadingDecal::place(engine::Node* target, const vec3& position, const quat& rotation, float size, int kind,
                        float stretch) {
    full_ = vec3(size * stretch, size, size);
    grows_ = vec3(1.f);
    wrapped_ = false;
    settle(target, position, rotation, kind);
}

void FadingDecal::wrap(engine::Node* target, const vec3& axisPoint, const quat& rotation, float radius, float length,
                       int kind) {
    if (!wrapped) {
        // The flat quad has to lie on the surface, so it moves from the axis out by the radius,
        // along the same -z the strip faces.
        place(target, axisPoint + rotation * vec3(0, 0, -radius), rotation, length, kind);
        return;
    }
    // Grows along the limb only: a strip that spread out of the limb would stand off it.
    full_ = vec3(radius, length, radius);
    grows_ = vec3(0, 1, 0);
    wrapped_ = true;
    settle(target, axisPoint, rotation, kind);
}

void FadingDecal::settle(engine::Node* target, const vec3& position, const quat& rotation, int kind) {
    target_ = target;
    // Kept apart from target_, because a target that is gone reads as null there, just like a
    // splat placed without one.
    followsTarget_ = target != nullptr;
    const int n = std::max(1, cells);
    // The remainder of a negative number is negative in C++, hence the added n * n. With cells 2,
    // kind -1 becomes 3 and kind 5 becomes 1.
    kind_ = ((kind % (n * n)) + n * n) % (n * n);
    age_ = 0;
    if (target) {
        localPos_ = target->inverseTransformPoint(position);
        localRot_ = glm::inverse(target->rotation()) * rotation;
    } else {
        localPos_ = position;
        localRot_ = rotation;
    }
    if (engine::Node* f = flat.get()) f->setActive(!wrapped_);
    if (engine::Node* w = wrapped.get()) w->setActive(wrapped_);
    node().setPosition(position);
    node().setRotation(rotation);
    if (!node().activeSelf()) node().setActive(true);
    applyLook();
}

void FadingDecal::lateUpdate() {
    engine::Node* target = target_.get();
    if (followsTarget_ && (!target || !target->activeInHierarchy())) {
        // What it stuck to went with its level, or is put away: a splat left showing would
        // hang in the air where the body was.
        node().setActive(false);
        return;
    }
    age_ += world().time().deltaTime;
    if (age_ >= lifetime) {
        node().setActive(false);
        return;
    }
    if (target) {
        node().setPosition(target->transformPoint(localPos_));
        node().setRotation(target->rotation() * localRot_);
    }
    applyLook();
}

void FadingDecal::applyLook() {
    const float grow = growTime > 0 ? std::clamp(age_ / growTime, 0.f, 1.f) : 1.f;
    // Eases out: a splat lands fast and spreads slowly.
    const float eased = 1.f - (1.f - grow) * (1.f - grow);
    // Halfway through growTime eased is 0.75, so a startScale of 0.3 gives s = 0.825. Axes with 0
    // in grows_ stay at full size throughout.
    const float s = startScale + (1.f - startScale) * eased;
    node().setLocalScale(full_ * (vec3(1.f) + (s - 1.f) * grows_));
    const float fadeStart = lifetime - fadeTime;
    // With lifetime 6 and fadeTime 1.5 the fade starts at 4.5 s, and alpha_ is 0.5 at 5.25 s.
    alpha_ = fadeTime > 0 && age_ > fadeStart ? std::clamp(1.f - (age_ - fadeStart) / fadeTime, 0.f, 1.f) : 1.f;
    for (engine::MeshRenderer* r : node().getComponentsInChildren<engine::MeshRenderer>()) {
        engine::Material* m = r->materialInstance(0);
        if (!m) continue;
        // Must be read before the first write below, or each frame would fade an already faded
        // alpha. The first material found sets it for all renderers.
        if (baseAlpha_ < 0) baseAlpha_ = m->color.a;
        m->color.a = baseAlpha_ * alpha_;
        const int n = std::max(1, cells);
        m->tiling = engine::vec2(1.f / float(n));
        // Kind 3 with n = 2 is column 1, row 1, so the offset is (0.5, 0.5).
        m->offset = engine::vec2(float(kind_ % n), float(kind_ / n)) / float(n);
    }
}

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
}

void FadingDecal::onEnable() {
    age_ = 0;
    alpha_ = 1.f;
}

void FadingDecal::place(engine::Node* target, const vec3& position, const quat& rotation, float size, int kind,
                        float stretch) {
    target_ = target;
    followsTarget_ = target != nullptr;
    size_ = size;
    stretch_ = stretch;
    const int n = std::max(1, cells);
    kind_ = ((kind % (n * n)) + n * n) % (n * n);
    age_ = 0;
    if (target) {
        localPos_ = target->inverseTransformPoint(position);
        localRot_ = glm::inverse(target->rotation()) * rotation;
    } else {
        localPos_ = position;
        localRot_ = rotation;
    }
    node().setPosition(position);
    node().setRotation(rotation);
    if (!node().activeSelf()) node().setActive(true);
    applyLook();
}

void FadingDecal::lateUpdate() {
    engine::Node* target = target_.get();
    if (followsTarget_ && !target) {
        // What it stuck to went with its level.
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
    const float s = size_ * (startScale + (1.f - startScale) * eased);
    node().setLocalScale(vec3(s * stretch_, s, s));
    const float fadeStart = lifetime - fadeTime;
    alpha_ = fadeTime > 0 && age_ > fadeStart ? std::clamp(1.f - (age_ - fadeStart) / fadeTime, 0.f, 1.f) : 1.f;
    for (engine::MeshRenderer* r : node().getComponentsInChildren<engine::MeshRenderer>()) {
        engine::Material* m = r->materialInstance(0);
        if (!m) continue;
        if (baseAlpha_ < 0) baseAlpha_ = m->color.a;
        m->color.a = baseAlpha_ * alpha_;
        const int n = std::max(1, cells);
        m->tiling = engine::vec2(1.f / float(n));
        m->offset = engine::vec2(float(kind_ % n), float(kind_ / n)) / float(n);
    }
}

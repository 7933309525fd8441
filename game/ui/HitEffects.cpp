#include "game/ui/HitEffects.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/contracts/Hazards.h"
#include "game/ui/FadingDecal.h"
#include "game/ui/GlassGlint.h"
#include "game/ui/KnifeTrail.h"
#include "game/ui/PopText.h"
#include "game/ui/SlowMotion.h"
#include "game/ui/UIController.h"

using engine::Node;
using engine::quat;
using engine::vec3;

namespace {

vec3 unitOr(const vec3& v, const vec3& fallback) {
    const float len = glm::length(v);
    return len > 1e-6f ? v / len : fallback;
}

Node* firstIdle(Node* group) {
    if (!group) return nullptr;
    for (auto& c : group->children())
        if (!c->activeSelf()) return c.get();
    return nullptr;
}

}  // namespace

void registerHitEffectsComponents() {
    auto& r = engine::ComponentRegistry::instance();
    r.add<HitEffects>();
    r.add<FadingDecal>();
    r.add<KnifeTrail>();
    r.add<GlassGlint>();
    r.add<PopText>();
    r.add<SlowMotion>();
}

void HitEffects::fields(engine::Fields& f) {
    f("effectPool", effectPool);
    f("popPool", popPool);
    f("shakeAmount", shakeAmount);
    f("shakeTime", shakeTime);
    f("popLift", popLift);
}

void HitEffects::awake() {
    if (instance && instance != this) {
        world().destroy(&node());
        return;
    }
    instance = this;
}

void HitEffects::onDestroy() {
    if (instance == this) instance = nullptr;
}

float HitEffects::uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng_); }

SlowMotion* HitEffects::slowMotion() { return getComponent<SlowMotion>(); }

void HitEffects::putAwayLevelEffects() {
    auto hideAll = [](Node* group) {
        if (group)
            for (auto& c : group->children())
                if (c->activeSelf()) c->setActive(false);
    };
    if (Node* pool = effectPool.get())
        for (auto& group : pool->children()) hideAll(group.get());
    hideAll(popPool.get());
}

Node* HitEffects::take(const std::string& name, bool oldestWhenBusy) {
    Node* pool = effectPool.get();
    Node* group = pool ? pool->find(name) : nullptr;
    if (!group) return nullptr;
    if (Node* idle = firstIdle(group)) return idle;
    if (!oldestWhenBusy) return nullptr;
    Node* oldest = nullptr;
    float age = -1.f;
    for (auto& c : group->children())
        if (auto* d = c->getComponent<FadingDecal>(); d && d->age() > age) {
            age = d->age();
            oldest = c.get();
        }
    return oldest;
}

void HitEffects::bloodAt(const vec3& point, const vec3& direction, Node* bone, Node* map, const Node* standing,
                         const vec3& normal) {
    const vec3 dir = unitOr(direction, vec3(0, 0, 1));
    if (Node* spurt = take(kBloodSpurt)) {
        // Out of the wound, back toward the thrower.
        spurt->setPosition(point);
        spurt->setRotation(engine::lookRotation(-dir));
        spurt->setActive(true);
    }
    if (Node* splat = take(kBloodDecal, true))
        if (auto* d = splat->getComponent<FadingDecal>()) stick(*d, point, dir, bone, normal);
    if (!map || !standing) return;
    // The soles of someone on their feet (or the lowest point of someone lying) are on the
    // ground, or a little in it, as walkers sink a touch; never below the map's own floor
    // level. Someone in the air gets no pool.
    constexpr float kSink = 0.25f;
    const float root = standing->position().y;
    float lowest = root;
    bool any = false;
    for (const engine::MeshRenderer* r : standing->getComponentsInChildren<engine::MeshRenderer>()) {
        const float y = r->worldBounds().min.y;
        lowest = any ? std::min(lowest, y) : y;
        any = true;
    }
    if (lowest - root > 0.6f) return;
    groundPool(vec3(point.x, std::max(lowest + kSink, map->position().y), point.z), map);
}

// The ground is the map's slabs (tagged Ground or GlassGround); the nearest top within reach.
bool HitEffects::poolGround(const vec3& at, Node& map, vec3& top, vec3& up) {
    constexpr float kLevel = 0.966f;  // cos 15 degrees: steeper is no floor for a pool
    const engine::BoxCollider* best = nullptr;
    float nearest = 1e9f;
    for (const engine::BoxCollider* box : map.getComponentsInChildren<engine::BoxCollider>()) {
        const Node& n = box->node();
        if (!box->enabled() || box->isTrigger() || !(n.tag() == "Ground" || n.tag() == "GlassGround")) continue;
        const vec3 l = n.inverseTransformPoint(at) - box->center(), half = box->size() * 0.5f;
        if (std::abs(l.x) > half.x || std::abs(l.z) > half.z) continue;
        const float below = (l.y - half.y) * std::abs(n.lossyScale().y);  // from the top up to `at`
        if (below < -1.f || below > 1.5f || std::abs(below) >= nearest) continue;
        nearest = std::abs(below);
        best = box;
        top = n.transformPoint(box->center() + vec3(l.x, half.y, l.z));
    }
    if (!best) return false;
    const Node& n = best->node();
    up = glm::normalize(n.transformDirection(vec3(0, 1, 0)));
    if (up.y < kLevel) return false;
    for (const Node* p = &n; p && p != &map; p = p->parent())
        if (const auto* body = p->getComponent<engine::Rigidbody>(); body && !body->isKinematic()) return false;
    return true;
}

// A splat on a limb or a head wraps it: a strip of cylinder about the limb's axis (the
// longest side of its box, or a head's up) at its radius, centred where the knife went in and
// turned toward it. On the chest and hips, broad and nearly flat, a small flat splat lies on
// the surface. Without a bone (or a collider on it) it faces back along the throw.
void HitEffects::stick(FadingDecal& d, const vec3& point, const vec3& dir, Node* bone, const vec3& normal) {
    const int kind = int(uniform(0.f, 3.99f));
    const float turn = glm::radians(uniform(0.f, 360.f));
    const vec3 out = unitOr(normal, -dir);
    auto flatSplat = [&](float size) {
        const quat face = engine::lookRotation(-out) * glm::angleAxis(turn, vec3(0, 0, 1));
        d.place(bone, point + out * 0.12f, face, size, kind, uniform(1.f, 1.3f));
    };
    const auto* box = bone ? bone->getComponent<engine::BoxCollider>() : nullptr;
    const auto* ball = bone ? bone->getComponent<engine::SphereCollider>() : nullptr;
    if (!box && !ball) return flatSplat(uniform(1.5f, 2.2f));
    const float scale = std::abs(bone->lossyScale().y);
    vec3 centre, half;
    int axis = 1;
    if (box) {
        centre = box->center();
        half = box->size() * 0.5f;
        axis = half.x > half.y && half.x > half.z ? 0 : half.z > half.y ? 2 : 1;
    } else {
        centre = ball->center();
        half = vec3(ball->radius());
    }
    const int a = (axis + 1) % 3, b = (axis + 2) % 3;
    // The skin stands about a third wider than a limb's box (boxes are kept slim so that the
    // ragdoll's limbs do not catch on each other); a head's sphere is the head.
    const float skin = box ? 1.3f : 1.f;
    const float radius = std::max(half[a], half[b]) * scale * skin;
    // A chest or hips, not much longer than broad: nearly flat where a knife lands.
    if (box && half[axis] < 1.9f * std::max(half[a], half[b])) return flatSplat(uniform(1.1f, 1.5f));
    vec3 local = bone->inverseTransformPoint(point) - centre;
    // Where along the limb, kept off its ends; which way round it.
    const float along = std::clamp(local[axis], -half[axis] * 0.7f, half[axis] * 0.7f);
    vec3 radial(0.f);
    radial[a] = local[a];
    radial[b] = local[b];
    vec3 alongAxis(0.f);
    alongAxis[axis] = 1.f;
    if (glm::length(radial) < 1e-4f)
        radial = bone->inverseTransformDirection(out) -
                 alongAxis * glm::dot(bone->inverseTransformDirection(out), alongAxis);
    if (glm::length(radial) < 1e-4f) radial[a] = 1.f;
    vec3 onAxis = centre;
    onAxis[axis] += along;
    // The strip's y along the limb, its -z out through the wound (bone space, then world).
    const vec3 y = bone->transformDirection(alongAxis), z = -bone->transformDirection(glm::normalize(radial));
    const quat rot = quat(glm::mat3(glm::cross(y, z), y, z));
    // Never longer than the limb (a head: well inside the sphere's height).
    const float reach = (ball ? 0.8f : 1.6f) * half[axis] * scale;
    const float length = std::min(radius * uniform(2.4f, 3.2f), reach);
    d.wrap(bone, bone->transformPoint(onAxis), rot, radius + 0.03f, length, kind);
}

void HitEffects::groundPool(const vec3& at, Node* map) {
    vec3 top = at, up(0, 1, 0);
    if (!poolGround(at, *map, top, up)) return;
    Node* n = take(kBloodPool, true);
    auto* d = n ? n->getComponent<FadingDecal>() : nullptr;
    if (!d) return;
    // Round, never stretched: at the grazing angle of the path's view any stretch reads as a
    // smear along the view.
    const quat flat =
        engine::lookRotation(-up, vec3(0, 0, 1)) * glm::angleAxis(glm::radians(uniform(0.f, 360.f)), vec3(0, 0, 1));
    d->place(map, top + up * 0.08f, flat, uniform(7.f, 10.f), int(uniform(0.f, 3.99f)));
}

void HitEffects::headShot(const vec3& point) {
    if (UIController* ui = UIController::instance) ui->shakeCamera(shakeAmount, shakeTime, 0.f);
    Node* pool = popPool.get();
    Node* n = firstIdle(pool);
    auto* pop = n ? n->getComponent<PopText>() : nullptr;
    engine::Camera* cam = engine::Camera::main();
    if (!pop || !cam) return;
    const vec3 s = cam->worldToScreenPoint(point + vec3(0, popLift, 0));
    if (s.z <= 0) return;  // behind the camera
    // The whole word inside the screen: one cut by the edge reads as a glitch.
    const engine::vec4 px = cam->pixelRect();
    float half = px.z * 0.25f;
    if (auto* rect = n->getComponent<engine::RectTransform>(); rect && n->parent())
        half = std::min(px.z * 0.5f, rect->sizeDelta().x * 0.5f * n->parent()->lossyScale().x);
    const float x = std::clamp(s.x, px.x + half, px.x + px.z - half);
    const float y = std::clamp(s.y, px.y + px.w * 0.3f, px.y + px.w * 0.8f);
    pop->show({x, y});
}

void HitEffects::trail(Node& projectile) {
    Node* n = take(kKnifeTrail);
    if (auto* t = n ? n->getComponent<KnifeTrail>() : nullptr) t->follow(projectile);
}

void HitEffects::glassBroken(Node& glass) {
    Node* pane = contracts::glass::whole(&glass);
    if (Node* sparkle = take(kGlassGlint)) {
        sparkle->setPosition(pane ? pane->position() : glass.position());
        sparkle->setRotation(engine::lookRotation(vec3(0, 1, 0), vec3(0, 0, 1)));
        sparkle->setActive(true);
    }
    // Blood that pooled on a glass floor falls with it: any pool on the pane's top.
    const auto* box = glass.getComponent<engine::BoxCollider>();
    const vec3 half = box ? box->size() * glass.lossyScale() * 0.5f : vec3(0.f);
    if (Node* pools = effectPool && box ? effectPool->find(kBloodPool) : nullptr)
        for (auto& c : pools->children()) {
            if (!c->activeSelf()) continue;
            const vec3 local = glass.inverseTransformPoint(c->position()) * glass.lossyScale();
            if (std::abs(local.x) <= half.x && std::abs(local.z) <= half.z && std::abs(local.y) <= 1.5f)
                c->setActive(false);
        }
    if (!glass.getComponent<GlassGlint>()) glass.addComponent<GlassGlint>();
}

void HitEffects::killed(int deadCount, int levelCount) {
    if (levelCount <= 0 || deadCount != levelCount) return;
    if (SlowMotion* slow = slowMotion()) slow->play();
}

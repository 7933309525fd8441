// The hub's popups, shakes, jumps and throws, effect pool, coin flights and counting numbers.
#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "game/data/SaveGame.h"
#include "game/ui/UIController.h"

using engine::Ease;
using engine::Node;
using engine::Ref;
using engine::Routine;
using engine::Tween;
using engine::vec2;
using engine::vec3;

namespace {

constexpr float kPi = 3.14159265358979f;

// The node's first child that is switched off itself (an idle pool entry), or null.
Node* firstIdleChild(Node* group) {
    // A null group counts as having no idle child, so callers can pass a failed lookup straight in
    // and test just the result.
    if (!group) return nullptr;
    // The child's own switch decides, not its parents' state: in a pool hidden as a whole, a child
    // that was left switched on still counts as busy.
    for (int i = 0; i < group->childCount(); ++i)
        if (Node* c = group->child(i); c && !c->activeSelf()) return c;
    return nullptr;
}

// Sets the start scale at once, then tweens to scale 1 on all three axes, whatever scale the node
// had before. OutBack runs a little past 1 and settles back. The node is not switched on here, so
// the caller does that.
void popIn(Node* g, vec3 startScale, float time) {
    if (!g) return;
    g->setLocalScale(startScale);
    Tween::scale(*g, vec3(1.f), time).ease(Ease::OutBack);
}

// Shrinks from whatever scale the node has now. The node stays active at the end scale; nothing
// here switches it off afterwards.
void popOut(Node* g, vec3 endScale, float time, Ease ease) {
    if (!g) return;
    Tween::scale(*g, endScale, time).ease(ease);
}

void shake(Node* g, vec3 amount, float time, float delay) {
    if (!g) return;
    Tween::shakePosition(*g, amount, time).ease(Ease::InOutBounce).delay(delay);
}

// Zero depth keeps a two-axis shake from moving the node along z.
vec3 flat(vec2 v) { return {v.x, v.y, 0.f}; }

}  // namespace

// ---------------------------------------------------------------- popups

void UIController::popupScale(Node* g, vec3 vec, float time) { popIn(g, vec3(vec.x, vec.y, 0.f), time); }
// The z of `vec` is ignored: the three-argument form it calls starts z at 0.
void UIController::popupScale(Node* g, vec3 vec) { popupScale(g, vec, 0.5f); }
void UIController::popupScale(Node* g) { popIn(g, vec3(0.f), 0.5f); }
void UIController::popupScalePause(Node* g) { popIn(g, vec3(0.f), 0.5f); }
// The start scale has full width and no height, so the panel opens along y.
void UIController::popupScaleHorizontal(Node* g) { popIn(g, vec3(1.f, 0.f, 0.f), 0.5f); }
// The mirror case: full height and no width at the start, so the panel opens along x.
void UIController::popupScaleVertical(Node* g) { popIn(g, vec3(0.f, 1.f, 0.f), 0.5f); }
void UIController::popupScaleVertical(Node* g, float time) { popIn(g, vec3(0.f, 1.f, 0.f), time); }
// The closing forms end with z at 1 while the opening ones start it at 0, so here just x and y
// collapse. They take their easing from `easeTypeOff`, which can be changed on the hub.
void UIController::popupScaleOff(Node* g) { popOut(g, vec3(0.f, 0.f, 1.f), 0.4f, easeTypeOff); }
void UIController::popupScaleOff(Node* g, vec3 vec) { popOut(g, vec3(vec.x, vec.y, 1.f), 0.4f, easeTypeOff); }
void UIController::popupScaleOff(Node* g, vec3 vec, float time) {
    popOut(g, vec3(vec.x, vec.y, 1.f), time, easeTypeOff);
}
// Closes along y and keeps the width, the reverse of popupScaleHorizontal.
void UIController::popupScaleHorizontalOff(Node* g) { popOut(g, vec3(1.f, 0.f, 1.f), 0.4f, easeTypeOff); }
void UIController::popupScaleVerticalOff(Node* g) { popOut(g, vec3(0.f, 1.f, 1.f), 0.4f, easeTypeOff); }

// The goal is measured from the hub's own position, 300 units along x, not from where the target
// stands. Each call draws its own duration, between 0.5 and 1 second.
void UIController::fly(Node* target) {
    if (!target) return;
    const float time = engine::Random::Range(0.5f, 1.0f);
    Tween::move(*target, node().position() + vec3(300.f, 0.f, 0.f), time).ease(Ease::OutBack);
}

// ---------------------------------------------------------------- shakes
// The rotation shakes move the position too: the panels they were made for read better that way.

void UIController::ShakePosition(Node* g) { shake(g, vec3(0.2f, 0.f, 0.f), 0.2f, 0.f); }
void UIController::ShakePosition(Node* g, vec3 amount) { shake(g, amount, 0.2f, 0.f); }
void UIController::ShakePosition(Node* g, vec2 amount) { shake(g, flat(amount), 0.2f, 0.f); }
void UIController::ShakePosition(Node* g, vec3 amount, float time) { shake(g, amount, time, 0.f); }
void UIController::ShakePosition(Node* g, vec2 amount, float time) { shake(g, flat(amount), time, 0.f); }
void UIController::ShakePosition(Node* g, vec3 amount, float time, float delay) { shake(g, amount, time, delay); }
void UIController::ShakePosition(Node* g, vec2 amount, float time, float delay) { shake(g, flat(amount), time, delay); }
void UIController::ShakeRotation(Node* g) { ShakePosition(g); }
void UIController::ShakeRotation(Node* g, vec3 amount) { ShakePosition(g, amount); }
void UIController::ShakeRotation(Node* g, vec2 amount) { ShakePosition(g, amount); }
void UIController::ShakeRotation(Node* g, vec3 amount, float time) { ShakePosition(g, amount, time); }
void UIController::ShakeRotation(Node* g, vec2 amount, float time) { ShakePosition(g, amount, time); }

void UIController::shakeCamera(vec3 amount, float time, float delay) {
    if (engine::Camera* cam = engine::Camera::main()) shake(&cam->node(), amount, time, delay);
}

// ---------------------------------------------------------------- value tween

void UIController::tweenValueTo(Node* /*target*/, Ease easeType, float from, float to, float time, float delay,
                                const std::string& funcUpdate) {
    // Owned by the hub's node, so the tween ends with the hub and `this` stays valid.
    Tween::value(&node(), from, to, time)
        .ease(easeType)
        .delay(delay)
        .onUpdate([this, funcUpdate, warned = false](float v) mutable {
            // The name is looked up at each step rather than once at the start, so an operation
            // bound while the tween is running is picked up from then on.
            if (const auto* call = findValueCall(funcUpdate)) {
                (*call)(v);
            } else if (!warned) {
                // The flag lives in the lambda, hence `mutable`: an unbound name is reported once
                // per tween instead of at each step.
                warned = true;
                engine::log::warn("UIController: tweenValueTo names no operation '{}'", funcUpdate);
            }
        });
}

// ---------------------------------------------------------------- motion

void UIController::Jump(Node* target, vec3 destination, float maxOffset, float time, int type, engine::ActionList e,
                        float delayTime, bool isDontDestroy, bool isRotate) {
    // A null target returns before the running jump is touched, so that one carries on.
    if (!target) return;
    // The progress is a member shared by successive jumps, so the old routine has to stop before
    // it is reset; two routines would both advance the same value. The interrupted target stays
    // where it was and its event is not invoked.
    if (activeJumpRoutine) stopRoutine(activeJumpRoutine);
    JumpProgress = 0.f;
    // Set before the routine's delay has passed, so the flag also covers the time spent waiting to
    // take off.
    isStartJump = true;
    activeJumpRoutine = startRoutine(jumpRoutine(Ref<Node>(target), destination, maxOffset, time, type, std::move(e),
                                                 delayTime, isDontDestroy, isRotate));
}

// Keeps its own handle, progress and flag, so it can run beside a Jump. The rotation argument is
// ignored: jump1Routine turns the target when `type` is 0.
void UIController::Jump1(Node* target, vec3 destination, float maxOffset, float time, int type, engine::ActionList e,
                         float delayTime, bool isDontDestroy, bool /*isRotate*/) {
    if (!target) return;
    if (activeJumpRoutine1) stopRoutine(activeJumpRoutine1);
    JumpProgress1 = 0.f;
    isStartJump1 = true;
    activeJumpRoutine1 = startRoutine(
        jump1Routine(Ref<Node>(target), destination, maxOffset, time, type, std::move(e), delayTime, isDontDestroy));
}

// Unlike the jumps, a throw has no start delay, and its target is destroyed on landing.
void UIController::Throw(Node* target, vec3 destination, float maxOffset, float time, engine::ActionList e) {
    if (!target) return;
    if (activeThrowRoutine) stopRoutine(activeThrowRoutine);
    ThrowProgress = 0.f;
    isStartThrow = true;
    activeThrowRoutine = startRoutine(throwRoutine(Ref<Node>(target), destination, maxOffset, time, std::move(e)));
}

namespace {

// One step of the jump progress: the motion speeds up towards the end.
float jumpStep(float progress, float dt, float time) {
    // The speed grows from 1/time at progress 0 to 2/time at progress 1, so a flight takes about
    // 0.61 of `time`: roughly 0.6 seconds for a `time` of 1. The lower bound on `time` prevents a
    // division by zero; a zero `time` then finishes in about one frame.
    return dt * (std::sqrt(std::max(progress, 0.f)) + 1.f) / std::max(time, 1e-4f);
}

// Half a sine wave: with maxOffset 2 the height is 0 at progress 0, 2 at 0.5 and back to 0 at 1.
// The last step may carry progress past 1, where the sine turns negative, so the height is held at
// 0. A negative maxOffset gives no arc for the same reason.
float arcHeight(float progress, float maxOffset) {
    const float h = std::sin(progress * kPi) * maxOffset;
    return h > 0.f ? h : 0.f;
}

// Faces the flight: the angle from the x axis to the way back (p − q), turned a quarter.
void faceFlight(Node& target, vec3 p, vec3 q) {
    // p is the position before the step and q the one after. Flying right gives d pointing left,
    // an angle of 180 and a rotation of 270, which turns the node's up axis to the right, along
    // the flight.
    const vec2 d(p.x - q.x, p.y - q.y);
    const float a = (d.x == 0.f && d.y == 0.f) ? 0.f : std::atan2(d.y, d.x) * 180.f / kPi;
    target.setLocalEulerAngles(vec3(0.f, 0.f, a + 90.f));
}

// The exact destination is set before the event runs. The event is invoked even if the target is
// gone by now, whereas a target found missing inside a flight loop ends the routine without it.
void land(engine::World& world, Node* target, vec3 destination, bool isDontDestroy, const engine::ActionList& e) {
    if (target) {
        target->setPosition(destination);
        if (!isDontDestroy) world.destroy(target);
    }
    e.invoke();
}

}  // namespace

Routine UIController::jumpRoutine(Ref<Node> target, vec3 destination, float maxOffset, float time, int type,
                                  engine::ActionList e, float delayTime, bool isDontDestroy, bool isRotate) {
    co_await engine::waitSeconds(delayTime);
    // The target may have been destroyed during the delay. The flag must be cleared on each early
    // exit, or it would go on reporting a jump.
    if (!target) {
        isStartJump = false;
        co_return;
    }
    // Read after the delay, so the flight starts from where the target is at take-off, not where
    // it was at the call.
    const vec3 s = target->position();
    const vec3 up(0.f, 1.f, 0.f), right(1.f, 0.f, 0.f);
    while (JumpProgress <= 1.f) {
        Node* t = target.get();
        if (!t) {  // the object went with its map: nothing left to carry
            isStartJump = false;
            co_return;
        }
        // Progress advances before the position is worked out, so the target already moves in the
        // first frame. The step that passes 1 still places it, at the destination, and landing
        // follows a frame later.
        JumpProgress += jumpStep(JumpProgress, world().time().deltaTime, time);
        const float h = arcHeight(JumpProgress, maxOffset);
        const vec3 b = glm::mix(s, destination, engine::clamp01(JumpProgress));
        const vec3 p = t->position();
        vec3 q;
        // Type 0 arcs upwards. Other types arc sideways: a flight to the left bulges right, and a
        // flight to the right or straight up or down bulges left.
        if (type == 0)
            q = b + h * up;
        else
            q = s.x > destination.x ? b + h * right : b - h * right;
        t->setPosition(q);
        if (isRotate) faceFlight(*t, p, q);
        co_await engine::nextFrame();
    }
    isStartJump = false;
    land(world(), target.get(), destination, isDontDestroy, e);
}

Routine UIController::jump1Routine(Ref<Node> target, vec3 destination, float maxOffset, float time, int type,
                                   engine::ActionList e, float delayTime, bool isDontDestroy) {
    co_await engine::waitSeconds(delayTime);
    if (!target) {
        isStartJump1 = false;
        co_return;
    }
    const vec3 s = target->position();
    const vec3 up(0.f, 1.f, 0.f), right(1.f, 0.f, 0.f);
    while (JumpProgress1 <= 1.f) {
        Node* t = target.get();
        if (!t) {
            isStartJump1 = false;
            co_return;
        }
        JumpProgress1 += jumpStep(JumpProgress1, world().time().deltaTime, time);
        const float h = arcHeight(JumpProgress1, maxOffset);
        const vec3 b = glm::mix(s, destination, engine::clamp01(JumpProgress1));
        const vec3 p = t->position();
        vec3 q;
        // Unlike jumpRoutine, type 0 here depends on the direction: a target going down bows below
        // the straight line, and one going up or level bows above it.
        if (type == 0)
            q = s.y > destination.y ? b - h * up : b + h * up;
        else
            q = s.x > destination.x ? b + h * right : b - h * right;
        t->setPosition(q);
        if (type == 0) faceFlight(*t, p, q);
        co_await engine::nextFrame();
    }
    isStartJump1 = false;
    land(world(), target.get(), destination, isDontDestroy, e);
}

Routine UIController::throwRoutine(Ref<Node> target, vec3 destination, float maxOffset, float time,
                                   engine::ActionList e) {
    if (!target) {
        isStartThrow = false;
        co_return;
    }
    const vec3 s = target->position();
    // Kept so that each frame scales from the original; multiplying the current scale would pile
    // the factors up.
    const vec3 startScale = target->localScale();
    const float span = std::max(time, 1e-4f);
    while (ThrowProgress <= 1.f) {
        Node* t = target.get();
        if (!t) {
            isStartThrow = false;
            co_return;
        }
        const float dt = world().time().deltaTime;
        // Both branches use the progress from before this step. The speed factor climbs from 1 to
        // 1.25 over the first half, drops back to about 1 just past the middle, then rises to
        // about 1.7 at the end.
        const float p0 = ThrowProgress;
        // Slow out of the hand, quick into the target.
        ThrowProgress += p0 <= 0.5f ? dt * (p0 * p0 + 1.f) / span : dt * (std::sqrt(p0 - 0.5f) + 1.f) / span;
        const float p = ThrowProgress;
        t->setPosition(glm::mix(s, destination, engine::clamp01(p)));
        // The scale stands in for height: it rises in a straight line to 1 + maxOffset at the
        // middle and falls back. With maxOffset 0.5 the factor is 1 at progress 0, 1.25 at 0.25,
        // 1.5 at 0.5 and 1.25 at 0.75.
        const float f = p < 0.5f ? maxOffset * p * 2.f + 1.f : maxOffset + 1.f - maxOffset * (p - 0.5f) * 2.f;
        t->setLocalScale(startScale * f);
        co_await engine::nextFrame();
    }
    isStartThrow = false;
    // The last step can pass progress 1, where the factor drops below 1, so the original scale is
    // put back before landing.
    if (Node* t = target.get()) t->setLocalScale(startScale);
    land(world(), target.get(), destination, false, e);
}

// ---------------------------------------------------------------- effects

Node* UIController::setEffect(const std::string& nameEffect, vec3 pos) {
    // The index is the child's place under effectGameplayPool, so the order of the groups in the
    // scene must match this list.
    int group = -1;
    if (nameEffect == "BuildEffect")
        group = 0;
    else if (nameEffect == "BuiltEffectWinTurn")
        group = 1;
    else if (nameEffect == "ProcessEffect")
        group = 2;
    else if (nameEffect == "EggOpenEffect")
        group = 3;
    // An unknown name gives null, just as a fully busy group does, so callers must check the
    // result.
    if (group < 0) return nullptr;
    Node* effect = firstIdleChild(childAt(effectGameplayPool.get(), group));
    if (!effect) return nullptr;  // every instance busy: the pool never grows
    // Only x and y follow the request; the effect keeps its own depth. It counts as taken until
    // its node is switched off again, which this method does not do.
    effect->setPosition(vec3(pos.x, pos.y, effect->position().z));
    effect->setActive(true);
    return effect;
}

void UIController::objectFlyToTarget(Node* effectParticle, float delay, vec3 start, Node* effectPool, vec3 target,
                                     float timeFly, int value, int type, float timeWait) {
    // The nodes are handed over as Refs because the routine waits between steps and either node
    // may be destroyed meanwhile.
    startRoutine(objectFlyToTargetRoutine(Ref<Node>(effectParticle), delay, start, Ref<Node>(effectPool), target,
                                          timeFly, value, type, timeWait, false));
}

void UIController::objectFlyToTargetCanvas(Node* effectParticle, float delay, vec3 start, Node* effectPool, vec3 target,
                                           float timeFly, int value, int type, float timeWait) {
    startRoutine(objectFlyToTargetRoutine(Ref<Node>(effectParticle), delay, start, Ref<Node>(effectPool), target,
                                          timeFly, value, type, timeWait, true));
}

Routine UIController::objectFlyToTargetRoutine(Ref<Node> effectParticle, float delay, vec3 start, Ref<Node> effectPool,
                                               vec3 target, float timeFly, int value, int type, float timeWait,
                                               bool isCanvas) {
    // The pool is shown before the first wait, since its icons cannot be seen under an inactive
    // parent.
    if (Node* pool = effectPool.get()) pool->setActive(true);
    co_await engine::waitSeconds(timeWait);

    // One icon: shown where it is, flown to the target after its own start delay; it credits its
    // share on arrival.
    // The icons may outlive the hub (a scene change mid-flight): their tweens reach it weakly.
    auto launch = [self = Ref<UIController>(this), &target, timeFly, type, isCanvas](Node& icon, int share) {
        // The random delay and flight length spread the arrivals out. With timeFly 1 a world icon
        // flies for 0.9 to 1.1 seconds and a canvas icon for 0.7 to 1.3.
        const float r = engine::Random::Range(-0.1f, 0.1f);
        const float d = isCanvas ? engine::Random::Range(0.2f, 1.0f) : engine::Random::Range(0.2f, 0.5f);
        const float flight = isCanvas ? engine::Random::Range(timeFly + r - 0.2f, timeFly + r + 0.2f) : timeFly + r;
        // Canvas icons move to the target's depth; world icons stay at their own.
        const float z = isCanvas ? target.z : icon.position().z;
        Node* iconPtr = &icon;
        Tween::move(icon, vec3(target.x, target.y, z), flight)
            .delay(d)
            .ease(Ease::OutQuart)
            .onStart([self] {
                if (UIController* hub = self.get()) hub->onSound(StaticVar::keySound::CoinFly);
            })
            .onComplete([self, share, type, iconRef = Ref<Node>(iconPtr)] {
                if (UIController* hub = self.get()) hub->objectFlyToTargetDone({share, type, iconRef.get()});
            });
    };

    // With a particle holder, the value is split over one icon per live particle; without one, a
    // single icon carries it whole.
    if (Node* holder = effectParticle.get()) {
        Ref<Node> effect = firstIdleChild(holder);
        if (Node* fx = effect.get()) {
            fx->setPosition(vec3(start.x, start.y, fx->position().z));
            fx->setActive(true);
        }
        // The burst needs this time to emit: the particles are read once, right after the wait,
        // and one that is not alive then gets no icon.
        co_await engine::waitSeconds(delay);
        engine::ParticleSystem* ps = nullptr;
        if (Node* fx = effect.get()) ps = fx->getComponentInChildren<engine::ParticleSystem>(true);
        Node* pool = effectPool.get();
        if (ps && pool) {
            // Particles live in world space; an icon starts where its particle is, seen from the
            // emitter, so the burst keeps its shape around the start point.
            const vec3 origin = ps->node().position();
            // A reference to the system's own list. It is used up before the next co_await, so the
            // list is not held across frames.
            const auto& live = ps->particles();
            // The smallest of live particles, 100 and the pool's children, which keeps both index
            // lookups below in range. The whole value is divided among these n icons, so a cap
            // loses none of it.
            const int n = std::min({static_cast<int>(live.size()), 100, pool->childCount()});
            if (n >= 1) {
                const std::vector<int> shares = caculatorEffectCoun(n, value);
                // The pool moves first because the icons are placed in its local space; moving it
                // afterwards would shift them all.
                pool->setPosition(vec3(start.x, start.y, pool->position().z));
                for (int i = 0; i < n; ++i) {
                    Node* icon = pool->child(i);
                    const vec3 offset = live[static_cast<size_t>(i)].position - origin;
                    icon->setLocalPosition(vec3(offset.x, offset.y, 0.f));
                    icon->setActive(true);
                    launch(*icon, shares[static_cast<size_t>(i)]);
                }
            }
        }
        // The burst gives way to the icons; hiding the entry it took (not only the node of
        // its particles) hands it out again next time.
        if (Node* fx = effect.get()) fx->setActive(false);
    } else {
        co_await engine::waitSeconds(delay);
        if (Node* icon = firstIdleChild(effectPool.get())) {
            icon->setPosition(vec3(start.x, start.y, 0.f));
            icon->setActive(true);
            launch(*icon, value);
        }
    }

    // The margin outlasts the slowest icon. On a canvas that is a delay of 1 second plus timeFly +
    // 0.3, against timeFly + 3 here; in the world it is 0.5 plus timeFly + 0.1, against timeFly +
    // 1.
    co_await engine::waitSeconds(timeFly + (isCanvas ? 3.f : 1.f));
    if (Node* pool = effectPool.get()) pool->setActive(false);
}

// Type 0 adds the icon's share to the diamonds and plays the coin sound, even for a share of 0;
// other types credit nothing. Switching the icon off makes it idle, so firstIdleChild can hand it
// out again.
void UIController::objectFlyToTargetDone(std::tuple<int, int, Node*> param) {
    auto [amount, type, icon] = param;
    if (type == 0) {
        if (SaveGame::instance) SaveGame::instance->changeDiamond(amount, "");
        onSound(StaticVar::keySound::Coin);
    }
    if (icon) icon->setActive(false);
}

// Splits `value` into `count` shares that add up to it: the remainder first, then equal shares of
// a, then zeros. For 10 over 4, a is 3 and the list is 1, 3, 3, 3; for 2 over 5, a is 1 and the
// list is 0, 1, 1, 0, 0.
std::vector<int> UIController::caculatorEffectCoun(int count, int value) {
    std::vector<int> list;
    if (count <= 0 || value < 0) return list;
    // The + 1 makes a larger than value / count, so there are fewer than `count` full shares and
    // the list, remainder included, cannot grow past `count`. It also keeps a from being 0 when
    // value is less than count.
    const int a = value / count + 1;
    list.push_back(value % a);
    for (int k = value / a; k > 0; --k) list.push_back(a);
    while (static_cast<int>(list.size()) < count) list.push_back(0);
    return list;
}

void UIController::delayCountNumber(float timeDelay, engine::Text* text, int start, int finish, int count,
                                    engine::ActionList e, engine::ActionList delayEvent) {
    startRoutine(delayCountNumberRoutine(timeDelay, Ref<engine::Text>(text), start, finish, count, std::move(e),
                                         std::move(delayEvent)));
}

Routine UIController::delayCountNumberRoutine(float timeDelay, Ref<engine::Text> text, int start, int finish, int count,
                                              engine::ActionList e, engine::ActionList delayEvent) {
    // Captures the routine's own parameter, which lives as long as the routine does. If the text
    // is destroyed, writing stops but the waits and events go on.
    auto write = [&text](int v) {
        if (auto* t = text.get()) t->text = std::to_string(v);
    };
    write(start);
    // Whole-number division drops the remainder: from 0 to 10 in 4 steps gives a step of 2 and
    // shows 0, 2, 4, 6. The final write then jumps to 10, so the exact end value is shown.
    const int step = count > 0 ? (finish - start) / count : 0;
    for (int k = 0; k < count; ++k) {
        write(start + k * step);
        delayEvent.invoke();
        co_await engine::waitSeconds(timeDelay);
    }
    // With a count of 0 or less the loop is skipped, so the finish value and the end event come at
    // once, without any step event.
    write(finish);
    e.invoke();
}

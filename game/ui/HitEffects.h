#pragma once
// HitEffects: what a hit looks and feels like, on top of what it does. Blood where a knife
// lands (a spurt, a splat that sticks to the bone it hit, a pool that spreads on the ground
// below), the "HEADSHOT!" pop and a short camera shake on a head-shot, a trail behind a
// flying knife, glints on breaking glass, and a moment of slow motion on the last kill of a
// level.
//
// Every effect is a pooled scene object, made once with the scene and only shown and hidden:
// `effectPool` holds one group per effect name (the level controller's pool, shared with the
// spurts it asks for itself), `popPool` the pop texts on the canvas. An effect hides itself
// when it is over and is then free again; a group never grows. Decals are handed out oldest
// first when every one is showing, so a long level keeps its newest splats; bursts and trails
// that find their group busy are skipped, as any pooled effect is.
//
// Nothing here changes what a hit does: the game's seeded random numbers are never drawn, and
// the slow motion only stretches the frames around the last kill (see SlowMotion).
#include <random>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class SlowMotion;
class FadingDecal;

class HitEffects : public engine::Component {
public:
    ENGINE_COMPONENT(HitEffects)
    static inline HitEffects* instance = nullptr;

    engine::Ref<engine::Node> effectPool;  // groups named as the effects below
    engine::Ref<engine::Node> popPool;     // the "HEADSHOT!" texts, under the canvas
    engine::vec3 shakeAmount{0.5f, 0.4f, 0.f};
    float shakeTime = 0.3f;
    // The pop shows this far above the hit point (world units), kept inside the screen.
    float popLift = 6.f;

    void fields(engine::Fields& f) override;
    void awake() override;
    void onDestroy() override;

    // A projectile landed in a person at `point`, flying along `direction`, in `bone` (the
    // touched body part; the splat moves with it). The pool spreads on the ground `standing`
    // (the person's root, at their feet) stands or lies on, and stays with `map`; with either
    // null, or with the person in the air, no pool.
    //
    // The ground is read off the person, not found with a ray: a physics query from inside a
    // contact callback settles the world's pending changes early, and the simulation would
    // then play differently from a game without blood. `normal`: the touched surface's
    // outward normal at `point` (zero when unknown: the splat faces back along the throw).
    void bloodAt(const engine::vec3& point, const engine::vec3& direction, engine::Node* bone, engine::Node* map,
                 const engine::Node* standing, const engine::vec3& normal = engine::vec3(0.f));
    // A head-shot on a living enemy: the pop text and the camera shake.
    void headShot(const engine::vec3& point);
    // A knife is on its way: a trail follows it until it lands.
    void trail(engine::Node& projectile);
    // A glass wall or glass ground just broke (its shards are shown).
    void glassBroken(engine::Node& glass);
    // Someone of the level died: the last one starts the slow motion.
    void killed(int deadCount, int levelCount);

    // Every effect of the level still showing (blood, bursts, trails, glints, pops) goes back
    // to its pool at once: for a scene that leaves the level behind (a prank scene, the next
    // level), where a pool of blood from before would lie in the picture.
    void putAwayLevelEffects();

    // The first idle entry of the group `name` of `effectPool`; with `oldestWhenBusy` the one
    // that has shown longest when none is idle. Null when there is no such group.
    engine::Node* take(const std::string& name, bool oldestWhenBusy = false);

    // The still, nearly level top of the map's ground under `at` (within a unit or so), where
    // a pool may lie: its point under `at` and its up. False over a hole, a box, a trap, or
    // ground that tilts or moves (a pool there would stand off the slope or hang in the air).
    static bool poolGround(const engine::vec3& at, engine::Node& map, engine::vec3& top, engine::vec3& up);

    static constexpr const char* kBloodSpurt = "BloodSpurt";
    static constexpr const char* kBloodDecal = "BloodDecal";
    static constexpr const char* kBloodPool = "BloodPool";
    static constexpr const char* kKnifeTrail = "KnifeTrail";
    static constexpr const char* kGlassGlint = "GlassGlint";

private:
    SlowMotion* slowMotion();
    void groundPool(const engine::vec3& at, engine::Node* map);
    void stick(FadingDecal& d, const engine::vec3& point, const engine::vec3& dir, engine::Node* bone,
               const engine::vec3& normal);
    float uniform(float lo, float hi);
    // Its own generator: the look of a splat must never move the game's seeded draws.
    std::minstd_rand rng_{20261225u};
};

void registerHitEffectsComponents();

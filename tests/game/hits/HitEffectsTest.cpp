// What a hit looks like, in the real game scene played through Input: the head-shot pop and
// the camera shake, blood that sticks and pools and goes back to its pool, the knife trail,
// glass that glints as it breaks, the slow motion of a last kill, and the boss in the picture
// before the rocket flies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/content/Prefab.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Text.h"
#include "game/actors/Enemy.h"
#include "game/actors/MiniBossScript.h"
#include "game/level/BossFraming.h"
#include "game/level/GameplayController.h"
#include "game/ui/FadingDecal.h"
#include "game/ui/GlassGlint.h"
#include "game/ui/HitEffects.h"
#include "game/ui/KnifeTrail.h"
#include "game/ui/PopText.h"
#include "game/ui/SlowMotion.h"
#include "game/ui/UIController.h"
#include "tests/support/ScenarioPlayer.h"

using engine::Node;
using engine::vec2;
using engine::vec3;

namespace {

// The entries of one group of the hit effects' pool that are showing.
int showing(const char* group) {
    Node* g = HitEffects::instance && HitEffects::instance->effectPool ? HitEffects::instance->effectPool->find(group)
                                                                       : nullptr;
    int n = 0;
    if (g)
        for (auto& c : g->children()) n += c->activeSelf();
    return n;
}

int groupSize(const char* group) {
    Node* g = HitEffects::instance->effectPool->find(group);
    return g ? g->childCount() : -1;
}

const char* const kGroups[] = {HitEffects::kBloodSpurt, HitEffects::kBloodDecal, HitEffects::kBloodPool,
                               HitEffects::kKnifeTrail, HitEffects::kGlassGlint};

// Inside the picture of the camera, in front of it.
// How much of the picture's width the boss spans, seen from `cam`.
float widthInPicture(engine::Camera& cam, Node& boss) {
    const engine::Bounds box = bossframing::boundsOf(boss);
    const vec3 right = cam.node().right(), centre = box.center(), ext = box.extents();
    const float half = std::abs(right.x) * ext.x + std::abs(right.z) * ext.z;
    const float a = cam.worldToScreenPoint(centre - right * half).x,
                b = cam.worldToScreenPoint(centre + right * half).x;
    return std::abs(b - a) / cam.pixelRect().z;
}

bool inFrame(engine::Camera& cam, const vec3& p) {
    const vec3 s = cam.worldToScreenPoint(p);
    const engine::vec4 r = cam.pixelRect();
    return s.z > 0 && s.x >= r.x && s.x <= r.x + r.z && s.y >= r.y && s.y <= r.y + r.w;
}

// Dead mini-bosses and enemies still drawn, nearer than the boss, some of them in the picture.
int wrecksInPicture(engine::Camera& cam, Node& map, Node& boss) {
    const vec3 eye = cam.node().position();
    const float bossDistance = glm::distance(eye, bossframing::centreOf(boss));
    std::vector<Node*> wrecks;
    for (MiniBossScript* m : map.getComponentsInChildren<MiniBossScript>())
        if (m->isDead) wrecks.push_back(&m->node());
    for (Enemy* e : map.getComponentsInChildren<Enemy>())
        if (e->isDead) wrecks.push_back(&e->node());
    int n = 0;
    for (Node* w : wrecks) {
        bool drawn = false;
        for (engine::MeshRenderer* r : w->getComponentsInChildren<engine::MeshRenderer>())
            drawn = drawn || r->enabled();
        const engine::Bounds b = bossframing::boundsOf(*w);
        if (!drawn || glm::distance(eye, b.center()) >= bossDistance) continue;
        bool seen = inFrame(cam, b.center());
        for (int i = 0; i < 8; ++i)
            seen = seen || inFrame(cam, vec3((i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y,
                                             (i & 4) ? b.max.z : b.min.z));
        n += seen;
    }
    return n;
}

class HitEffectsTest : public ::testing::Test {
protected:
    GameHarness h{1};
    engine::log::Sink quiet = engine::log::setSink([](engine::log::Level, std::string_view) {});
    ~HitEffectsTest() override { engine::log::setSink(quiet); }
};

}  // namespace

// A head-shot thrown by a tap: "HEADSHOT!" pops over the head and the camera shakes, then
// comes back exactly to where it rests; blood sprays, sticks to the body and pools below it.
TEST_F(HitEffectsTest, AHeadShotPopsTheWordShakesTheCameraAndBleeds) {
    ASSERT_TRUE(scenario::openLevel(h, 2));
    GameplayController& gc = *GameplayController::instance;
    ASSERT_TRUE(HitEffects::instance);
    engine::Camera& cam = *gc.mainCam;
    const vec3 rest = cam.node().localPosition();

    bool popSeen = false, shaken = false, trailSeen = false;
    int headShots = 0;
    std::string popWord;
    scenario::LevelResult r = scenario::playCurrentLevel(h, 90, [&] {
        trailSeen = trailSeen || showing(HitEffects::kKnifeTrail) > 0;
        if (gc.headShotCount > headShots) {
            headShots = gc.headShotCount;
            if (Node* pops = HitEffects::instance->popPool.get())
                for (auto& p : pops->children())
                    if (p->activeSelf()) {
                        popSeen = true;
                        if (auto* t = p->find("Text")) popWord = t->getComponent<engine::Text>()->text;
                        const vec3 s = p->position();
                        const engine::vec4 px = cam.pixelRect();
                        EXPECT_TRUE(s.x > px.x && s.x < px.x + px.z && s.y > px.y && s.y < px.y + px.w)
                            << "the pop is on screen";
                    }
            if (headShots == 1) {
                EXPECT_GE(showing(HitEffects::kBloodDecal), 1) << "a splat sticks where the knife went in";
                EXPECT_GE(showing(HitEffects::kBloodPool), 1) << "blood pools on the ground below";
                for (auto& c : HitEffects::instance->effectPool->find(HitEffects::kBloodPool)->children())
                    if (c->activeSelf()) {
                        // On the floor (its top is the map's level), not in it or over it.
                        const float above = c->position().y - gc.mapLevelCurrent->position().y;
                        EXPECT_GT(above, 0.f);
                        EXPECT_LT(above, 0.5f);
                    }
            }
        }
        shaken = shaken || glm::distance(cam.node().localPosition(), rest) > 1e-3f;
    });
    ASSERT_TRUE(r.won);
    ASSERT_GT(r.headShotCount, 0);
    EXPECT_TRUE(popSeen);
    EXPECT_EQ(popWord, "HEADSHOT!");
    EXPECT_TRUE(shaken) << "a head-shot shakes the camera";
    EXPECT_TRUE(trailSeen) << "a flying knife leaves a trail";
    EXPECT_EQ(cam.node().localPosition(), rest) << "after the shake the camera rests where it did";

    // Everything has faded after a while and is back in its pool; no group grew.
    h.stepSeconds(12);
    for (const char* g : kGroups) {
        SCOPED_TRACE(g);
        EXPECT_EQ(showing(g), 0);
    }
    for (auto& p : HitEffects::instance->popPool->children()) EXPECT_FALSE(p->activeSelf());
}

// The prank scene and the next level are scenes of their own: the blood, bursts and pops of
// the fight before are back in their pools the moment either shows, so no pool of blood lies
// in front of the prank couple.
TEST_F(HitEffectsTest, ThePrankSceneAndTheNextLevelShowNothingOfTheFightBefore) {
    auto levelEffects = [] {
        int n = 0;
        for (auto& group : HitEffects::instance->effectPool->children())
            for (auto& c : group->children()) n += c->activeSelf();
        for (auto& p : HitEffects::instance->popPool->children()) n += p->activeSelf();
        return n;
    };
    Node* prankCam = nullptr;
    for (auto& root : h.world().roots())
        if (!prankCam && root->name() == "CamFollowPos") prankCam = root->find("CameraAds");
    bool inPrank = false;
    int prankScenes = 0, bloodBefore = 0, leftInPrank = -1;
    scenario::LevelResult r = scenario::playLevel(h, 2, 120, [&] {
        if (!prankCam)
            for (auto& root : h.world().roots())
                if (!prankCam && root->name() == "CamFollowPos") prankCam = root->find("CameraAds");
        const bool now = prankCam && prankCam->activeInHierarchy();
        if (now && !inPrank) {
            ++prankScenes;
            leftInPrank = std::max(leftInPrank, levelEffects());
        }
        if (!now) bloodBefore = std::max(bloodBefore, showing(HitEffects::kBloodPool));
        inPrank = now;
    });
    ASSERT_TRUE(r.won);
    ASSERT_GT(r.prankChoices, 0);
    ASSERT_GT(prankScenes, 0) << "no prank scene on the way";
    ASSERT_GT(bloodBefore, 0) << "no blood before the prank: nothing to put away";
    EXPECT_EQ(leftInPrank, 0) << "effects of the fight showing in the prank scene";

    // Blood of this level's last kill, then the next level is built.
    GameplayController& gc = *GameplayController::instance;
    Enemy* e = nullptr;
    for (auto& en : gc.enemyLevel)
        if (en && en->headPart) e = en.get();
    ASSERT_TRUE(e);
    HitEffects::instance->bloodAt(e->headPart->position(), vec3(0, 0, 1), nullptr, nullptr, nullptr);
    h.step();
    ASSERT_GT(levelEffects(), 0);
    Node* win = UIController::instance->winPanel.get();
    ASSERT_TRUE(h.stepUntil([&] { return scenario::pressButton(h, win, "nextLevel"); }, 10)) << "no \"No, thanks\"";
    ASSERT_TRUE(h.stepUntil([&] { return gc.isPlaying == -1 && !win->activeInHierarchy(); }, 20));
    EXPECT_EQ(levelEffects(), 0) << "effects of the level before showing in the next";
}

// A shake that starts while another runs must not leave the camera off its rig.
TEST_F(HitEffectsTest, OverlappingCameraShakesEndAtTheRest) {
    ASSERT_TRUE(scenario::openLevel(h, 0));
    engine::Camera& cam = *GameplayController::instance->mainCam;
    const vec3 rest = cam.node().localPosition();
    UIController& ui = *UIController::instance;
    ui.shakeCamera(vec3(1.f, 1.f, 0.f), 0.3f, 0.f);
    h.step(6);
    ASSERT_NE(cam.node().localPosition(), rest);
    ui.shakeCamera(vec3(1.f, 1.f, 0.f), 0.3f, 0.f);
    h.step(3);
    ui.shakeCamera(vec3(1.f, 1.f, 0.f), 0.3f, 0.f);
    h.stepSeconds(0.5);
    EXPECT_EQ(cam.node().localPosition(), rest);
}

// Many hits in a row: every effect is handed out from its group, the decals are recycled
// oldest first, nothing is ever added to a group, and all of it ends on its own.
TEST_F(HitEffectsTest, ManyHitsUseThePoolsAndGiveEverythingBack) {
    ASSERT_TRUE(scenario::openLevel(h, 2));
    HitEffects& fx = *HitEffects::instance;
    GameplayController& gc = *GameplayController::instance;
    std::vector<int> sizes;
    for (const char* g : kGroups) sizes.push_back(groupSize(g));
    for (int s : sizes) ASSERT_GT(s, 0);

    Enemy* e = gc.enemyLevel.front().get();
    ASSERT_TRUE(e && e->headPart);
    Node* bone = e->headPart.get();
    for (int i = 0; i < 40; ++i) {
        fx.bloodAt(bone->position(), vec3(0, 0, 1), bone, gc.mapLevelCurrent.get(), &e->node());
        h.step();
    }
    EXPECT_EQ(showing(HitEffects::kBloodDecal), groupSize(HitEffects::kBloodDecal)) << "decals are recycled";
    EXPECT_LE(showing(HitEffects::kBloodSpurt), groupSize(HitEffects::kBloodSpurt));

    // Knives that fly off and land: each trail ends when its knife has no body any more.
    std::vector<Node*> knives;
    for (int i = 0; i < 6; ++i) {
        Node* k = engine::instantiate(gc.state().knifeCurrent, vec3(0, 9, 20.f + i), engine::quat(1, 0, 0, 0),
                                      gc.mapLevelCurrent.get());
        ASSERT_TRUE(k);
        fx.trail(*k);
        knives.push_back(k);
    }
    EXPECT_EQ(showing(HitEffects::kKnifeTrail), groupSize(HitEffects::kKnifeTrail)) << "extra trails are skipped";
    h.stepSeconds(0.2);
    for (Node* k : knives) h.world().destroy(k);

    h.stepSeconds(10);
    for (size_t i = 0; i < sizes.size(); ++i) {
        SCOPED_TRACE(kGroups[i]);
        EXPECT_EQ(showing(kGroups[i]), 0) << "ended when its particles (or its time) ended";
        EXPECT_EQ(groupSize(kGroups[i]), sizes[i]) << "the pool never grows";
    }
    for (engine::ParticleSystem* ps : engine::ParticleSystem::all()) {
        if (ps->node().isChildOf(fx.effectPool.get())) {
            EXPECT_TRUE(ps->particles().empty());
        }
    }
}

// A splat moves with the body it is stuck in, and goes the moment the level's map does.
TEST_F(HitEffectsTest, ASplatFollowsItsBoneAndGoesWithTheMap) {
    ASSERT_TRUE(scenario::openLevel(h, 2));
    HitEffects& fx = *HitEffects::instance;
    GameplayController& gc = *GameplayController::instance;
    Enemy& e = *gc.enemyLevel.front();
    Node* bone = e.headPart.get();
    fx.bloodAt(bone->position(), vec3(0, 0, 1), bone, gc.mapLevelCurrent.get(), &e.node());
    h.step();
    Node* splat = nullptr;
    for (auto& c : fx.effectPool->find(HitEffects::kBloodDecal)->children())
        if (c->activeSelf()) splat = c.get();
    ASSERT_TRUE(splat);
    const vec3 offset = splat->position() - bone->position();
    bone->setPosition(bone->position() + vec3(3, 1, 0));
    h.step();
    EXPECT_LT(glm::distance(splat->position() - bone->position(), offset), 1e-3f);

    h.world().destroy(gc.mapLevelCurrent.get());
    h.step(2);
    EXPECT_EQ(showing(HitEffects::kBloodDecal), 0);
    EXPECT_EQ(showing(HitEffects::kBloodPool), 0);
}

// A knife thrown by a tap into a glass wall: the shards flash and then glint only when they
// turn the sun toward the camera; after a few seconds they look as before and the sparkle
// is back in its pool.
TEST_F(HitEffectsTest, BreakingGlassGlintsAndSettles) {
    ASSERT_TRUE(scenario::openLevel(h, 2));
    GameplayController& gc = *GameplayController::instance;
    engine::Camera& cam = *gc.mainCam;
    auto prefab = engine::Assets::load<engine::Prefab>("Prefabs/Hazards/GlassWall");
    ASSERT_TRUE(prefab);
    // Between the camera and the first enemy, facing the camera.
    const vec3 eye = cam.node().position();
    const vec3 ahead = glm::normalize(vec3(cam.node().forward().x, 0, cam.node().forward().z));
    Node* wall = engine::instantiate(prefab, eye + ahead * 30.f - vec3(0, 9, 0), cam.node().rotation(),
                                     gc.mapLevelCurrent.get());
    ASSERT_TRUE(wall);
    h.step();
    vec2 px;
    ASSERT_TRUE(scenario::toWindow(wall->child(0)->position(), px));
    h.tap(px);
    ASSERT_TRUE(h.stepUntil([&] { return wall->child(1)->activeSelf(); }, 2)) << "the knife broke the glass";
    h.step();
    auto* glint = wall->getComponent<GlassGlint>();
    ASSERT_TRUE(glint);
    ASSERT_GT(glint->shardCount(), 0u);
    float brightest = 0;
    for (size_t i = 0; i < glint->shardCount(); ++i) brightest = std::max(brightest, glint->glintOf(i));
    EXPECT_GT(brightest, 0.3f) << "the shards flash as the pane breaks";
    EXPECT_GE(showing(HitEffects::kGlassGlint), 1);

    h.stepSeconds(3);
    EXPECT_FALSE(wall->getComponent<GlassGlint>()) << "the glint ends by itself";
    EXPECT_EQ(showing(HitEffects::kGlassGlint), 0);
    // The shards look like the pane again (its material is the glass everyone shares).
    const engine::Color shard = wall->child(1)->child(0)->getComponent<engine::MeshRenderer>()->materials[0]->color;
    const engine::Color pane = wall->child(0)->getComponent<engine::MeshRenderer>()->materials[0]->color;
    EXPECT_FLOAT_EQ(shard.r, pane.r);
    EXPECT_FLOAT_EQ(shard.a, pane.a);
}

// The last kill of a level slows the game for a moment of real time and gives the clock back
// at full speed; until then nothing is slowed, and the level is won as ever.
TEST_F(HitEffectsTest, TheLastKillSlowsTheMomentAndTheLevelIsWonAsEver) {
    GameplayController* gc = nullptr;
    int framesSlow = 0, slowBeforeLast = 0, lastKillFrame = -1, backFrame = -1, frame = 0;
    float lowest = 1.f;
    scenario::LevelResult r = scenario::playLevel(h, 2, 90, [&] {
        if (!gc) gc = GameplayController::instance;
        const float scale = h.world().time().timeScale;
        const int count = gc->state().countEnemyLevel;
        const bool allDead = count > 0 && gc->countEnemyLevelDead == count;
        if (allDead && lastKillFrame < 0) lastKillFrame = frame;
        if (!allDead && scale < 1.f) ++slowBeforeLast;
        if (scale < 1.f) ++framesSlow;
        lowest = std::min(lowest, scale);
        if (lastKillFrame >= 0 && backFrame < 0 && framesSlow > 0 && scale == 1.f) backFrame = frame;
        ++frame;
    });
    ASSERT_TRUE(r.won);
    EXPECT_EQ(slowBeforeLast, 0);
    ASSERT_GE(lastKillFrame, 0);
    EXPECT_NEAR(lowest, 0.3f, 0.02f);
    SlowMotion& slow = *HitEffects::instance->getComponent<SlowMotion>();
    ASSERT_GT(backFrame, lastKillFrame);
    // Real time: the moment lasts its frames, whatever the game time does meanwhile.
    EXPECT_NEAR(backFrame - lastKillFrame, slow.totalTime() * 60, 3);
    EXPECT_FALSE(slow.isPlaying());
    EXPECT_EQ(h.world().time().timeScale, 1.f);
}

// A pause during the slow motion stands the game still, and Resume gives full speed: the
// slow motion never takes the clock back from the pause screen.
TEST_F(HitEffectsTest, APauseDuringTheSlowMotionResumesAtFullSpeed) {
    ASSERT_TRUE(scenario::openLevel(h, 0));
    SlowMotion& slow = *HitEffects::instance->getComponent<SlowMotion>();
    UIController& ui = *UIController::instance;
    slow.play();
    h.step(10);
    ASSERT_LT(h.world().time().timeScale, 1.f);
    ui.openPause();
    h.step(30);
    EXPECT_EQ(h.world().time().timeScale, 0.f);
    ASSERT_TRUE(scenario::pressButton(h, ui.pausePanel.get(), "closePause"));
    h.step(2);
    EXPECT_EQ(h.world().time().timeScale, 1.f);
    h.stepSeconds(1);
    EXPECT_EQ(h.world().time().timeScale, 1.f);
    EXPECT_FALSE(slow.isPlaying());
}

// At the end of a boss level the camera turns to the boss before the rocket panel shows, and
// the boss is still in the picture when the rocket flies, large enough to read as the boss
// (from the exit point it was a speck on the horizon), face to the camera.
TEST_F(HitEffectsTest, TheBossIsInThePictureBeforeTheRocketFlies) {
    GameplayController* gc = nullptr;
    bool panelChecked = false, launchChecked = false, inAtPanel = false, inAtLaunch = false;
    float widthAtLaunch = 0.f, facing = -1.f;
    int wrecksInView = -1;
    scenario::LevelResult r = scenario::playLevel(h, 4, 90, [&] {
        if (!gc) gc = GameplayController::instance;
        Node* boss =
            gc->mapLevelCurrent && gc->mapLevelCurrent->childCount() > 2 ? gc->mapLevelCurrent->child(2) : nullptr;
        if (!boss) return;
        const vec3 centre = bossframing::centreOf(*boss);
        if (!panelChecked && gc->shootBossPanel && gc->shootBossPanel->activeInHierarchy()) {
            panelChecked = true;
            inAtPanel = inFrame(*gc->mainCam, centre);
        }
        // The rocket leaves the launcher for the map when it is fired.
        const engine::Ref<Node>& rocket = gc->state().rocket;
        if (panelChecked && !launchChecked && rocket && rocket->parent() == gc->mapLevelCurrent.get()) {
            launchChecked = true;
            inAtLaunch = inFrame(*gc->mainCam, centre);
            widthAtLaunch = widthInPicture(*gc->mainCam, *boss);
            const vec3 face = boss->rotation() * vec3(0, 0, 1);
            facing = glm::dot(face, engine::safeNormalize(gc->mainCam->node().position() - centre));
            wrecksInView = wrecksInPicture(*gc->mainCam, *gc->mapLevelCurrent, *boss);
        }
    });
    ASSERT_TRUE(r.won);
    ASSERT_TRUE(panelChecked && launchChecked);
    EXPECT_TRUE(inAtPanel) << "the boss is in view when the rocket button shows";
    EXPECT_TRUE(inAtLaunch) << "the boss is in view when the rocket is fired";
    EXPECT_GT(widthAtLaunch, 0.4f) << "the boss fills the picture when the rocket is fired";
    EXPECT_LT(widthAtLaunch, 1.0f);
    EXPECT_GT(facing, 0.9f) << "the boss shows its face to the camera";
    EXPECT_EQ(wrecksInView, 0) << "no wreck of the fight lies in the picture between the camera and the boss";
}

// Blood pooled on a glass floor goes when a falling dumbbell breaks the floor under it.
TEST_F(HitEffectsTest, BloodOnAGlassFloorFallsWithIt) {
    ASSERT_TRUE(scenario::openLevel(h, 2));
    GameplayController& gc = *GameplayController::instance;
    HitEffects& fx = *HitEffects::instance;
    auto glassPrefab = engine::Assets::load<engine::Prefab>("Prefabs/Hazards/GlassGround");
    auto dumbbellPrefab = engine::Assets::load<engine::Prefab>("Prefabs/Hazards/Dumbbell");
    ASSERT_TRUE(glassPrefab && dumbbellPrefab);
    const vec3 at = gc.camFollowPos->position() + vec3(0, 40, 30);  // clear of the map's own ground
    Node* glass = engine::instantiate(glassPrefab, at, engine::quat(1, 0, 0, 0), gc.mapLevelCurrent.get());
    ASSERT_TRUE(glass);
    h.step();
    // Someone standing on the glass is hit.
    Node& standing = h.world().create("Standing", gc.mapLevelCurrent.get());
    standing.setPosition(at);
    fx.bloodAt(at + vec3(0, 8, 0), vec3(0, 0, 1), nullptr, gc.mapLevelCurrent.get(), &standing);
    h.step();
    ASSERT_EQ(showing(HitEffects::kBloodPool), 1);

    Node* dumbbell =
        engine::instantiate(dumbbellPrefab, at + vec3(0, 6, 0), engine::quat(1, 0, 0, 0), gc.mapLevelCurrent.get());
    ASSERT_TRUE(dumbbell);
    // As a column lets it go: its collider on, a body of its own.
    dumbbell->getComponent<engine::MeshCollider>()->setEnabled(true);
    dumbbell->addComponent<engine::Rigidbody>();
    ASSERT_TRUE(h.stepUntil([&] { return glass->child(1)->activeSelf(); }, 2)) << "the dumbbell broke the glass";
    h.step();
    EXPECT_EQ(showing(HitEffects::kBloodPool), 0);
    EXPECT_TRUE(glass->getComponent<GlassGlint>());
}

namespace {

// How far (world units) `p` lies outside the nearest collider of the body `root`.
float outsideBody(const Node& root, const vec3& p) {
    float best = 1e9f;
    for (const engine::BoxCollider* box : root.getComponentsInChildren<engine::BoxCollider>()) {
        const Node& n = box->node();
        const vec3 l = n.inverseTransformPoint(p) - box->center();
        const vec3 excess = glm::max(glm::abs(l) - box->size() * 0.5f, vec3(0.f)) * glm::abs(n.lossyScale());
        best = std::min(best, glm::length(excess));
    }
    for (const engine::SphereCollider* ball : root.getComponentsInChildren<engine::SphereCollider>()) {
        const Node& n = ball->node();
        const float d = glm::distance(n.inverseTransformPoint(p), ball->center()) - ball->radius();
        best = std::min(best, std::max(d, 0.f) * std::abs(n.lossyScale().y));
    }
    return best;
}

// The farthest any corner of a showing splat stands off the body `root` (the splats are all
// on it in these tests).
float farthestSplatCorner(const Node& root) {
    float worst = 0;
    for (auto& c : HitEffects::instance->effectPool->find(HitEffects::kBloodDecal)->children()) {
        if (!c->activeSelf()) continue;
        for (engine::MeshRenderer* r : c->getComponentsInChildren<engine::MeshRenderer>()) {
            EXPECT_FALSE(r->mesh->vertices().empty());
            for (const engine::MeshVertex& v : r->mesh->vertices())
                worst = std::max(worst, outsideBody(root, r->node().transformPoint(v.position)));
        }
    }
    return worst;
}

Node* findNamed(Node& n, const std::string& prefix) {
    if (n.name().rfind(prefix, 0) == 0) return &n;
    for (auto& c : n.children())
        if (Node* f = findNamed(*c, prefix)) return f;
    return nullptr;
}

}  // namespace

// Knives thrown by taps at a walker's thigh: the splat wraps the leg (no corner of it stands
// off the body as a card would), moves with the leg, and is still on the body after a
// head-shot has dropped it and it has come to rest.
TEST_F(HitEffectsTest, ASplatOnALimbWrapsItAndStaysOnTheBodyAsItFalls) {
    ASSERT_TRUE(scenario::openLevel(h, 2));
    GameplayController& gc = *GameplayController::instance;
    Enemy* e = gc.enemyLevel.front().get();
    ASSERT_TRUE(e && e->headPart);
    Node* thigh = findNamed(e->node(), "UpperLeg");
    ASSERT_TRUE(thigh && thigh->getComponent<engine::BoxCollider>());
    auto wrapped = [] {
        for (auto& c : HitEffects::instance->effectPool->find(HitEffects::kBloodDecal)->children())
            if (c->activeSelf() && c->getComponent<FadingDecal>()->isWrapped()) return true;
        return false;
    };
    auto tapAt = [&](const vec3& p) {
        vec2 px;
        if (scenario::toWindow(p, px)) h.tap(px);
        h.stepSeconds(0.4);
    };
    const auto* legBox = thigh->getComponent<engine::BoxCollider>();
    // The lower half of the thigh: a knife aimed higher lands in the hips.
    const vec3 aim = legBox->center() - vec3(0, legBox->size().y * 0.25f, 0);
    for (int i = 0; i < 12 && !wrapped() && !e->isDead; ++i) tapAt(thigh->transformPoint(aim));
    ASSERT_TRUE(wrapped()) << "no knife landed in a limb";
    EXPECT_LT(farthestSplatCorner(e->node()), 0.15f) << "a splat stands off the leg";

    for (int i = 0; i < 12 && !e->isDead; ++i) tapAt(e->headPart->position());
    ASSERT_TRUE(e->isDead);
    h.stepSeconds(2.5);  // fallen and at rest (the splats last longer)
    ASSERT_GT(showing(HitEffects::kBloodDecal), 0);
    EXPECT_LT(farthestSplatCorner(e->node()), 0.15f) << "a splat hangs off the fallen body";
}

// A pool lies on still, level ground only: on the slab the walker stands on, not on that slab
// tilted into a slope, nor over a hole.
TEST_F(HitEffectsTest, APoolLiesOnlyOnStillLevelGround) {
    ASSERT_TRUE(scenario::openLevel(h, 2));
    GameplayController& gc = *GameplayController::instance;
    HitEffects& fx = *HitEffects::instance;
    Enemy& e = *gc.enemyLevel.front();
    Node& map = *gc.mapLevelCurrent;
    const vec3 feet = e.node().position();
    Node* slab = nullptr;
    vec3 top, up;
    ASSERT_TRUE(HitEffects::poolGround(feet, map, top, up)) << "the walker stands on the map's ground";
    for (engine::BoxCollider* b : map.getComponentsInChildren<engine::BoxCollider>())
        if (b->node().tag() == "Ground") {
            const vec3 l = b->node().inverseTransformPoint(feet) - b->center(), half = b->size() * 0.5f;
            if (std::abs(l.x) <= half.x && std::abs(l.z) <= half.z && !slab) slab = &b->node();
        }
    ASSERT_TRUE(slab);
    struct Case {
        const char* what;
        float tilt;
        vec3 shift;
        int pools;
    } cases[] = {{"level ground", 0, vec3(0.f), 1}, {"a slope", 25, vec3(0.f), 0}, {"a hole", 0, vec3(400, 0, 0), 0}};
    const engine::quat rest = slab->rotation();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fx.putAwayLevelEffects();
        slab->setRotation(rest * glm::angleAxis(glm::radians(c.tilt), vec3(1, 0, 0)));
        Node& standing = h.world().create("Standing", &map);
        standing.setPosition(feet + c.shift);
        fx.bloodAt(feet + c.shift + vec3(0, 8, 0), vec3(0, 0, 1), nullptr, &map, &standing);
        h.step();
        EXPECT_EQ(showing(HitEffects::kBloodPool), c.pools);
        h.world().destroy(&standing);
    }
    slab->setRotation(rest);
}

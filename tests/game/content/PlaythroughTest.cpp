// Levels played the way a quick player would, through the real level code: a tap every 0.13-0.2 s
// at the nearest threat (an enemy's head, led by its walk, or a released mini-boss), and the
// rocket button when it shows. A fair map is won this way; a map whose enemies hide, cannot be
// hit or arrive too fast is lost. One level of each kind is played: the first level, a short
// two-chapter level, the first boss level, a mid-game level with hazards and camera drifts,
// and late normal and boss levels.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/platform/Input.h"
#include "engine/render/Camera.h"
#include "game/actors/Enemy.h"
#include "game/actors/MiniBossScript.h"
#include "game/actors/PeopleHelp.h"
#include "game/data/PersistentState.h"
#include "game/level/GameplayController.h"
#include "tests/game/content/ContentTree.h"
#include "tests/game/content/StandIns.h"

using namespace contenttest;

namespace {

struct Outcome {
    int isPlaying = 0, dead = 0, enemies = 0;
    std::string map;
};

Outcome play(int level, int framesPerTap) {
    Outcome out;
    realTypes();
    GameHarness h;  // applies content/Physics.json as start-up does
    // A player with some coins: the one-time coin offer stays away and the map is what is played.
    h.prefs().setInt("Diamond", 1000);
    {
        Loader l;
        std::set<std::string> types;
        auto collect = [&](const TNode& x) {
            for (auto& c : x.comps) types.insert(c.type);
        };
        for (auto& n : l.loadScene("Scenes/Gameplay")) n->walk(collect);
        if (auto map = l.loadPrefab("Prefabs/Maps/Map_" + std::to_string(level))) map->walk(collect);
        registerStandIns(missingTypes(types));
    }
    auto quiet = engine::log::setSink([](engine::log::Level, std::string_view) {});
    if (!h.loadScene("Gameplay")) {
        engine::log::setSink(quiet);
        ADD_FAILURE() << "the game scene does not load";
        return out;
    }
    h.step();
    PersistentState::instance->level = level;
    h.stepSeconds(1.5);  // init runs 0.05 s after the first frame, play is ready 1 s later
    GameplayController* gc = GameplayController::instance;
    if (!gc) {
        engine::log::setSink(quiet);
        ADD_FAILURE() << "no level controller";
        return out;
    }
    gc->IsCanShoot(true);
    engine::Camera* cam = engine::Camera::main();
    auto& input = h.input();
    for (int frame = 0; frame < 60 * 240 && gc->isPlaying != 1 && gc->isPlaying != 2; ++frame) {
        if (gc->shootBossPanel && gc->shootBossPanel->activeSelf()) gc->shootToBoss();
        // an advertisement that pauses play is closed at once: this plays the map, not the ads
        if (h.world().time().timeScale < 0.5f) h.world().setTimeScale(1.f);
        bool tap = gc->isPlaying == -1 || (gc->isPlaying == 0 && frame % framesPerTap == 0);
        if (tap && cam) {
            engine::vec3 from = gc->camFollowPos->position(), aim{0};
            float best = 1e9f;
            auto onScreen = [&](engine::vec3 sp) {
                return sp.z > 0 && sp.x >= 0 && sp.y >= 0 && sp.x < float(input.screenWidth()) && sp.y < float(input.screenHeight());
            };
            // no throw that passes a hostage: a careful player waits for a clear line
            auto clearOfHostages = [&](engine::vec3 target) {
                engine::vec3 eye = cam->node().position();
                for (auto& p : gc->peopleChapter) {
                    if (!p || p->isDead || !p->node().activeInHierarchy()) continue;
                    for (float y : {1.f, 4.f, 7.f, 10.f, 12.5f}) {  // feet to a hand waving for help
                        engine::vec3 q = p->node().position() + engine::vec3(0, y, 0), ab = target - eye;
                        float t = glm::clamp(glm::dot(q - eye, ab) / glm::dot(ab, ab), 0.f, 1.f);
                        if (glm::length(q - (eye + t * ab)) < 3.f) return false;
                    }
                }
                return true;
            };
            // the nearest threat the player can see (one knocked far off the screen waits)
            for (auto& e : gc->enemyChapter) {
                if (!e || e->isDead || !e->headPart || !onScreen(cam->worldToScreenPoint(e->headPart->position()))) continue;
                float d = glm::length(e->node().position() - from);
                engine::vec3 lead = e->isMove ? e->directionMove * e->speedMove * (d / 200.f) : engine::vec3(0);
                if (!e->isMove) d += 1000;  // one lying down can wait: the walking ones first
                if (d < best && clearOfHostages(e->headPart->position() + lead)) best = d, aim = e->headPart->position() + lead;
            }
            for (auto& m : gc->miniBossChapter) {
                if (!m || m->isDead || !m->node().activeInHierarchy() || !onScreen(cam->worldToScreenPoint(m->node().position()))) continue;
                float d = glm::length(m->node().position() - from) - 10;  // they strike from 10 away
                engine::vec3 lead = m->isMove ? m->directionMove * m->speedMove * (d / 200.f) : engine::vec3(0);
                if (d < best && clearOfHostages(m->node().position() + lead)) best = d, aim = m->node().position() + lead;
            }
            engine::vec3 sp = best < 1e9f ? cam->worldToScreenPoint(aim) : engine::vec3(270, 480, 1);
            if (onScreen(sp)) {
                engine::vec2 window{sp.x, float(input.screenHeight()) - sp.y};
                input.feedPointerDown(window);
                h.step();
                input.feedPointerUp(window);
            }
        }
        h.step();
    }
    engine::log::setSink(quiet);
    out.isPlaying = gc->isPlaying;
    out.dead = gc->countEnemyLevelDead;
    out.enemies = gc->countEnemyLevel;
    out.map = gc->mapLevelCurrent ? gc->mapLevelCurrent->name() : "";
    return out;
}

}  // namespace

// Ragdolls make a single run chaotic (a tap a frame earlier sends a body elsewhere), so a level
// counts as fair when the quick player wins it at one of three tapping rhythms.
TEST(ContentPlay, OneLevelOfEachKindIsWonByAQuickPlayer) {
    for (int level : {0, 1, 4, 38, 72, 110}) {
        SCOPED_TRACE("level " + std::to_string(level));
        Outcome o;
        for (int framesPerTap : {12, 10, 8}) {
            if (o.isPlaying == 1) break;
            o = play(level, framesPerTap);
            EXPECT_EQ(o.map, "Map_" + std::to_string(level));
        }
        EXPECT_EQ(o.isPlaying, 1) << "lost three times; last run: " << o.dead << " of " << o.enemies << " down";
        EXPECT_EQ(o.dead, o.enemies);
    }
}

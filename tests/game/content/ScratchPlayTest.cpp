/*
 * Plays levels of the Gameplay scene with an automatic shooter and prints what happened, so a run
 * is judged by reading its output; the assertions cover just the set-up. One test takes a list of
 * levels from the environment and hands each to a shared function, which loads the scene, sets the
 * level and steps frames while picking targets from the game's state and shooting through pointer
 * input. The other spawns an enemy prefab, plays a clip and prints bone angles.
 */
#include <gtest/gtest.h>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Input.h"
#include "engine/render/Camera.h"
#include "game/actors/Enemy.h"
#include "game/actors/MiniBossScript.h"
#include "game/actors/PeopleHelp.h"
#include "game/data/PersistentState.h"
#include "game/level/GameplayController.h"
#include "tests/support/GameHarness.h"
class StandIn2 : public engine::Component { public: ENGINE_COMPONENT(StandIn2) };
static void play(int level) {
    GameHarness h;
    for (const char* n : {"ShopController","AnimAdsTroll_1_Controller","AnimAdsTroll_2_Controller","AnimAdsTroll_3_Controller","AnimAdsTroll_4_Controller","BorderGround","Dumbbell","WomanTroll","ManAdsScript","GloveBulletController","TNTBulletController"})
        if (!engine::ComponentRegistry::instance().has(n)) engine::ComponentRegistry::instance().add(n, [](engine::Node& node) -> engine::Component& { return node.addComponent<StandIn2>(); });
    int errors = 0;
    // Prints at most 30 warnings or errors per level. Messages holding one of the three phrases
    // are dropped and do not count. The sink writes to the local errors, hence the return to the
    // earlier sink at the end.
    auto prev = engine::log::setSink([&](engine::log::Level l, std::string_view m) {
        if (l >= engine::log::Level::Warn && errors < 30 && m.find("has no field") == std::string_view::npos && m.find("IsCanShoot") == std::string_view::npos && m.find("hideBlackBG") == std::string_view::npos) { ++errors; std::cout << "LOG " << m << "\n"; }
    });
    if (getenv("MYMATRIX")) {
        std::array<uint32_t, 32> rows{};
        const uint32_t r[] = {4294967263u,1,1,1,1,0,1,1,1,122369,47617,13825,122369,68609,20993,38401,78337};
        for (int i = 0; i < 32; ++i) rows[size_t(i)] = i < 17 ? r[i] : 1u;
        engine::Physics::setCollisionMatrix(rows);
    }
    ASSERT_TRUE(h.loadScene("Gameplay"));
    h.step(1);
    // instance is used unchecked, so this has to come after the scene has loaded. The two seconds
    // that follow let the game run with the new level before the controller is read.
    PersistentState::instance->level = level;
    h.stepSeconds(2);
    auto* gc = GameplayController::instance;
    ASSERT_TRUE(gc);
    std::cout << "level " << gc->levelCurrent << " type " << int(gc->typeLevel) << " enemies " << gc->countEnemyLevel << " map " << (gc->mapLevelCurrent ? gc->mapLevelCurrent->name() : "-") << "\n";
    gc->IsCanShoot(true);
    h.tap({540, 400});
    auto* cam = engine::Camera::main();
    int shots = 0, lastChapter = -1;
    // t counts frames at 60 to the second, so the limit is 9000 frames or 150 seconds. A run that
    // ends on the limit still gets the report below.
    for (int t = 0; t < 60 * 150 && gc->isPlaying != 1 && gc->isPlaying != 2; ++t) {
        if (gc->chapterCurrent != lastChapter) { lastChapter = gc->chapterCurrent; std::cout << "chapter " << lastChapter << " at " << t / 60.0 << " s\n"; }
        if (gc->shootBossPanel && gc->shootBossPanel->activeSelf()) { std::cout << "rocket at " << t / 60.0 << "\n"; gc->shootToBoss(); }
        if (h.world().time().timeScale < 0.5f) { if (t % 600 == 0) std::cout << "paused at " << t / 60.0 << "\n"; h.world().setTimeScale(1.f); }
        if (gc->isPlaying == 0 && t % 12 == 0) {
            engine::Node* target = nullptr;
            engine::vec3 aim{0};
            float best = 1e9f;
            auto c = gc->camFollowPos->position();
            // A shot is refused when a living, active hostage is near the line from the camera to
            // the aim point. Five heights, 1 to 12.5 above the hostage's origin, represent the
            // body.
            auto clearShot = [&](engine::vec3 w) {
                engine::vec3 eye = cam->node().position();
                for (auto& pp : gc->peopleChapter) if (pp && !pp->isDead && pp->node().activeInHierarchy()) {
                    for (float y : {1.f, 4.f, 7.f, 10.f, 12.5f}) {
                    engine::vec3 q = pp->node().position() + engine::vec3(0, y, 0);
                    // t is the closest place on the line, clamped to the stretch between eye and
                    // target. With the eye at (0,0,0), w at (0,0,100) and q at (2,0,50), t is
                    // 5000/10000 = 0.5 and the gap is 2, under 3, so the shot is blocked.
                    engine::vec3 ab = w - eye; float t = glm::clamp(glm::dot(q - eye, ab) / glm::dot(ab, ab), 0.f, 1.f);
                    if (glm::length(q - (eye + t * ab)) < 3.0f) return false; }
                }
                return true;
            };
            auto visible = [&](engine::vec3 w) { if (!clearShot(w)) return false; auto sp = cam->worldToScreenPoint(w); return sp.z > 0 && sp.x > 0 && sp.y > 0 && sp.x < h.input().screenWidth() && sp.y < h.input().screenHeight(); };
            for (auto& e : gc->enemyChapter) if (e && !e->isDead && e->headPart && visible(e->headPart->position())) {
                // Standing enemies score 1000 more, so movers come first: one moving at 300 beats
                // one standing at 20, which scores 1020.
                auto q = e->node().position(); float d = glm::length(q - c) + (e->isMove ? 0.f : 1000.f);
                // A mover is led by d/200 seconds of travel: at distance 100 with speedMove 4 the
                // shift is 0.5 * 4 = 2 along a unit directionMove. The extra 1000 never reaches
                // the lead, since standing enemies get none.
                if (d < best) { best = d; target = &e->node(); aim = e->headPart->position() + (e->isMove ? e->directionMove * e->speedMove * (d / 200.f) : engine::vec3(0)); }
            }
            for (auto& m : gc->miniBossChapter) if (m && !m->isDead && m->node().activeInHierarchy() && visible(m->node().position())) {
                // Taking 10 off favours a mini-boss at similar range: at 50 it scores 40 and beats
                // a moving enemy at 45. Its lead uses the reduced figure too.
                auto q = m->node().position(); float d = glm::length(q - c) - 10;
                if (d < best) { best = d; target = &m->node(); aim = q + (m->isMove ? m->directionMove * m->speedMove * (d / 200.f) : engine::vec3(0)); }
            }
            if (target) {
                engine::vec3 sp = cam->worldToScreenPoint(aim);
                // The lead can carry the aim point off the screen even though the target itself
                // passed visible, so the bounds are tested again.
                if (sp.z > 0 && sp.x > 0 && sp.y > 0 && sp.x < h.input().screenWidth() && sp.y < h.input().screenHeight()) {
                    // Screen points count y from the bottom and the pointer from the top, so 400
                    // on a screen 1920 high becomes 1520. The step between press and release puts
                    // them in separate frames, and ++t accounts for that extra frame.
                    h.input().feedPointerDown({sp.x, float(h.input().screenHeight()) - sp.y}); h.step();
                    h.input().feedPointerUp({sp.x, float(h.input().screenHeight()) - sp.y}); ++shots; ++t;
                } else if (t % 300 == 0) std::cout << "target off screen " << target->name() << " " << sp.x << "," << sp.y << "," << sp.z << "\n";
            }
        }
        h.step();
        if (gc->isPlaying == 2) {
            std::cout << "LOST at " << t / 60.0 << " s chapter " << gc->chapterCurrent << "\n";
            auto c = gc->camFollowPos->position();
            for (auto& e : gc->enemyChapter) if (e && !e->isDead) { auto q = e->node().position(); std::cout << "  enemy " << e->node().name() << " dist " << glm::length(q - c) << " HP " << e->HP << "\n"; }
            for (auto& m : gc->miniBossChapter) if (m && !m->isDead) { auto q = m->node().position(); std::cout << "  mini " << m->node().name() << " dist " << glm::length(q - c - engine::vec3(0, 15, 0)) << "\n"; }
            for (auto& p : gc->peopleChapter) if (p && p->isDead) std::cout << "  hostage dead " << p->node().name() << "\n";
            // Searches the whole level rather than the current chapter, so a living enemy of
            // another chapter within 12 units shows up as well.
            for (auto& e : gc->enemyLevel) if (e && !e->isDead) { auto q = e->node().position(); if (glm::length(q - c) < 12) std::cout << "  level enemy near " << e->node().name() << " chapter " << e->enemyChapter << " dist " << glm::length(q - c) << " isMove " << e->isMove << "\n"; }
            break;
        }
    }
    for (auto& e : gc->enemyChapter) if (e && !e->isDead) { auto q = e->node().position(); std::cout << "alive enemy " << e->node().name() << " " << q.x << "," << q.y << "," << q.z << "\n"; }
    for (auto& m : gc->miniBossChapter) if (m && !m->isDead) { auto q = m->node().position(); auto sp = cam->worldToScreenPoint(q); std::cout << "alive mini " << m->node().name() << " active " << m->node().activeInHierarchy() << " isMove " << m->isMove << " " << q.x << "," << q.y << "," << q.z << " screen " << sp.x << "," << sp.y << "," << sp.z << "\n"; }
    { auto q = gc->camFollowPos->position(); std::cout << "cam " << q.x << "," << q.y << "," << q.z << "\n"; }
    if (getenv("KNIVES") && gc->mapLevelCurrent) {
        std::map<std::string, int> stuck;
        std::function<void(engine::Node&)> walk = [&](engine::Node& n) {
            if (n.name().rfind("Knife_Rare", 0) == 0 && n.parent()) {
                // The increment comes first in the condition, so each knife is counted. Positions
                // are printed just for knives directly under the map root, while the count for
                // that parent is below three.
                if (stuck[n.parent()->name() + " (" + n.parent()->tag() + ")"]++ < 3 && n.parent() == gc->mapLevelCurrent.get()) { auto q = n.position(); std::cout << "  flying knife at " << q.x << "," << q.y << "," << q.z << " active " << n.activeInHierarchy() << "\n"; }
            }
            for (int i = 0; i < n.childCount(); ++i) walk(*n.child(i));
        };
        walk(*gc->mapLevelCurrent);
        for (auto& [k, v] : stuck) std::cout << "  knives in " << k << ": " << v << "\n";
    }
    std::cout << "RESULT level " << level << " isPlaying " << gc->isPlaying << " dead " << gc->countEnemyLevelDead << "/" << gc->countEnemyLevel << " shots " << shots << "\n";
    engine::log::setSink(prev);
}
TEST(Scratch, Play) {
    const char* env = getenv("LEVELS");
    std::string s = env ? env : "0";
    size_t p = 0;
    // For "3,12" the first pass stops at the comma and plays 3; the second finds no comma, takes
    // the end of the string and plays 12. Each piece must start with a number, or std::stoi
    // throws.
    while (p < s.size()) { size_t q = s.find(',', p); if (q == std::string::npos) q = s.size(); play(std::stoi(s.substr(p, q - p))); p = q + 1; }
}
#include "engine/content/Prefab.h"
#include "engine/core/Assets.h"
#include "engine/anim/Animator.h"
TEST(Scratch, Pose) {
    GameHarness h;
    for (const char* n : {"ShopController","AnimAdsTroll_1_Controller","WomanTroll","ManAdsScript","GloveBulletController","TNTBulletController"})
        if (!engine::ComponentRegistry::instance().has(n)) engine::ComponentRegistry::instance().add(n, [](engine::Node& node) -> engine::Component& { return node.addComponent<StandIn2>(); });
    auto* n = engine::instantiate(engine::Assets::load<engine::Prefab>("Prefabs/Enemies/small_0"));
    ASSERT_TRUE(n);
    auto* model = n->child(0);
    auto* anim = model->getComponent<engine::Animator>();
    ASSERT_TRUE(anim);
    h.step(2);
    anim->play("Run");
    for (int i = 0; i < 30; ++i) {
        h.step();
        // Samples frames 0, 5 and so on to 25. The chained find results are used unchecked, so the
        // prefab must contain these bones.
        if (i % 5 == 0) {
            auto* leg = model->find("Hips")->find("UpperLeg_L");
            auto* arm = model->find("Hips")->find("Spine")->find("UpperArm_L");
            auto e = glm::degrees(glm::eulerAngles(leg->localRotation()));
            auto a = glm::degrees(glm::eulerAngles(arm->localRotation()));
            std::cout << "state " << anim->currentStateName() << " leg " << e.x << "," << e.y << "," << e.z << " arm " << a.x << "," << a.y << "," << a.z << " enabled " << anim->enabled() << "\n";
        }
    }
}

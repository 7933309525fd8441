#include "tests/game/scenario/ScenarioPlayer.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/Node.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Input.h"
#include "engine/render/Camera.h"
#include "engine/store/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/actors/Enemy.h"
#include "game/actors/MiniBossScript.h"
#include "game/data/PersistentState.h"
#include "game/data/Preferences.h"
#include "game/data/SaveGame.h"
#include "game/level/GameplayController.h"

namespace scenario {
namespace {

// A quick player: a throw every 0.2 s, never while the finger is still down.
constexpr int kFramesBetweenTaps = 12;
constexpr float kKnifeSpeed = 200.f;

engine::Camera* gameplayCamera() {
    GameplayController* gc = GameplayController::instance;
    if (gc && gc->mainCam) return gc->mainCam.get();
    return engine::Camera::main();
}

int diamond() { return Preferences::store().getInt("Diamond", 0); }

// The first collider a tap there would meet belongs to `target` or at least not to a hostage.
bool clearShot(engine::Camera& cam, engine::vec2 windowPx, const engine::Node& target) {
    const engine::vec2 size = cam.screenSize();
    const engine::Ray ray = cam.screenPointToRay({windowPx.x, size.y - windowPx.y});
    engine::RaycastHit hit;
    if (!engine::Physics::raycast(ray.origin, ray.direction, 10000.f, hit) || !hit.node()) return true;
    for (engine::Node* p = hit.node(); p; p = p->parent())
        if (p == &target) return true;
    for (engine::Node* p = hit.node(); p; p = p->parent())
        if (p->tag() == "PeopleHelp") return false;
    return true;
}

struct Target {
    engine::vec3 aim;
    engine::Node* owner;
    float distance;
};

// The live targets of the chapter, nearest first; before the first tap (no chapter yet) the
// enemies of the whole map.
std::vector<Target> targets(GameplayController& gc, const engine::vec3& eye) {
    std::vector<Target> out;
    auto lead = [&](const engine::vec3& at, bool moving, const engine::vec3& dir, float speed) {
        const float d = glm::distance(at, eye);
        return moving ? at + dir * speed * (d / kKnifeSpeed) : at;
    };
    auto addEnemy = [&](Enemy& e) {
        if (e.isDead) return;
        engine::Node& head = e.headPart ? *e.headPart : e.node();
        const engine::vec3 at = lead(head.position(), e.isMove, e.directionMove, e.speedMove);
        out.push_back({at, &e.node(), glm::distance(at, eye)});
    };
    for (auto& r : gc.enemyChapter)
        if (Enemy* e = r.get()) addEnemy(*e);
    for (auto& r : gc.miniBossChapter) {
        MiniBossScript* m = r.get();
        if (!m || m->isDead || !m->node().activeInHierarchy()) continue;
        const engine::vec3 at = lead(m->node().position(), m->isMove, m->directionMove, m->speedMove);
        out.push_back({at, &m->node(), glm::distance(at, eye) - 10.f});  // they strike from 10 away
    }
    if (out.empty() && gc.isPlaying == -1 && gc.mapLevelCurrent)
        for (Enemy* e : gc.mapLevelCurrent->getComponentsInChildren<Enemy>()) addEnemy(*e);
    std::sort(out.begin(), out.end(), [](const Target& a, const Target& b) { return a.distance < b.distance; });
    return out;
}

// The button of an open `panel` whose press runs `method`.
engine::Button* buttonFor(engine::Node* panel, const char* method) {
    if (!panel || !panel->activeInHierarchy()) return nullptr;
    for (engine::Button* b : panel->getComponentsInChildren<engine::Button>())
        for (auto& call : b->calls)
            if (call.method == method && b->interactable && b->node().activeInHierarchy()) return b;
    return nullptr;
}

// The first option button of a prank scene's open choice panel.
engine::Button* prankChoice(GameHarness& h) {
    for (auto& root : h.world().roots())
        for (engine::Button* b : root->getComponentsInChildren<engine::Button>())
            if (b->interactable && b->node().activeInHierarchy())
                for (auto& call : b->calls)
                    if (call.method.rfind("chooseOption_", 0) == 0 || call.method.rfind("chooseRPS_", 0) == 0) return b;
    return nullptr;
}

void press(GameHarness& h, engine::Button& b) {
    auto r = b.getComponent<engine::RectTransform>()->screenRect();
    h.tap({r.x + r.width / 2, float(h.input().screenHeight()) - (r.y + r.height / 2)});
}

ChapterResult countChapter(int chapter, const std::vector<engine::Ref<Enemy>>& enemies,
                           const std::vector<engine::Ref<MiniBossScript>>& miniBosses) {
    ChapterResult r;
    r.chapter = chapter;
    for (auto& e : enemies) {
        ++r.enemies;
        r.dead += !e || e->isDead;  // a destroyed enemy is gone for good
    }
    for (auto& m : miniBosses) {
        ++r.miniBosses;
        r.miniBossesDead += !m || m->isDead;
    }
    return r;
}

}  // namespace

bool toWindow(const engine::vec3& world, engine::vec2& windowPx) {
    engine::Camera* cam = gameplayCamera();
    if (!cam) return false;
    const engine::vec3 s = cam->worldToScreenPoint(world);
    const engine::vec2 size = cam->screenSize();
    if (s.z <= cam->nearClip || s.x < 2 || s.y < 2 || s.x > size.x - 2 || s.y > size.y - 2) return false;
    windowPx = {s.x, size.y - s.y};
    return true;
}

bool openLevel(GameHarness& h, int levelIndex) {
    if (!h.loadScene("Gameplay")) return false;
    h.step();
    // The level is built 0.05 s after the scene starts; before that the carried level decides.
    if (!PersistentState::instance) return false;
    PersistentState::instance->level = levelIndex;
    return h.stepUntil(
        [] { return GameplayController::instance && GameplayController::instance->isPlaying == -1; }, 5);
}

bool pressButton(GameHarness& h, engine::Node* panel, const char* method) {
    engine::Button* b = buttonFor(panel, method);
    if (!b) return false;
    press(h, *b);
    return true;
}

LevelResult playLevel(GameHarness& h, int levelIndex, double maxSeconds) {
    if (!openLevel(h, levelIndex)) return {};
    return playCurrentLevel(h, maxSeconds);
}

LevelResult playCurrentLevel(GameHarness& h, double maxSeconds) {
    LevelResult out;
    if (!GameplayController::instance || GameplayController::instance->isPlaying != -1) return out;
    out.ready = true;
    GameplayController& gc = *GameplayController::instance;
    out.map = gc.mapLevelCurrent ? gc.mapLevelCurrent->name() : "";
    out.diamondBefore = diamond();

    int chapter = -1;
    std::vector<engine::Ref<Enemy>> chapterEnemies;
    std::vector<engine::Ref<MiniBossScript>> chapterMiniBosses;
    int sinceTap = kFramesBetweenTaps;
    const int maxFrames = static_cast<int>(maxSeconds * 60);
    for (int frame = 0; frame < maxFrames && gc.isPlaying != 1 && gc.isPlaying != 2; ++frame) {
        // The camera leaves a chapter once it is clear: count what it left behind.
        if (gc.chapterCurrent != chapter && gc.isPlaying == 0) {
            if (chapter >= 0) out.chapters.push_back(countChapter(chapter, chapterEnemies, chapterMiniBosses));
            chapter = gc.chapterCurrent;
        }
        if (gc.isPlaying == 0) {
            chapterEnemies = gc.enemyChapter;
            chapterMiniBosses = gc.miniBossChapter;
        }
        ++sinceTap;
        out.seconds = frame / 60.0;
        if (gc.shootBossPanel && gc.shootBossPanel->activeInHierarchy()) out.rocketPanelSeen = true;
        // Panels pop in; a player presses once they have settled. An offer that pops up over
        // the level (the one-time coins, a super weapon) is turned down first.
        engine::Button* decline = buttonFor(gc.oneTimePanel.get(), "noOneTimeOffer");
        if (!decline) decline = buttonFor(gc.superWeaponPanel.get(), "noThanksGetSuperWeapon");
        if (decline && sinceTap >= 60) {
            press(h, *decline);
            ++out.offersDeclined;
            sinceTap = 0;
            continue;
        }
        // A prank scene between chapters waits for the player to pick what happens next.
        if (gc.isPlaying == -2 && sinceTap >= 60)
            if (engine::Button* b = prankChoice(h)) {
                press(h, *b);
                ++out.prankChoices;
                sinceTap = 0;
                continue;
            }
        if (engine::Button* b = buttonFor(gc.shootBossPanel.get(), "shootToBoss"); b && sinceTap >= 60) {
            press(h, *b);
            out.rocketPressed = true;
            sinceTap = 0;
            continue;
        }
        engine::Camera* cam = gameplayCamera();
        if (cam && (gc.isPlaying == -1 || gc.isPlaying == 0) && sinceTap >= kFramesBetweenTaps) {
            for (const Target& t : targets(gc, cam->node().position())) {
                engine::vec2 px;
                if (!toWindow(t.aim, px) || !clearShot(*cam, px, *t.owner)) continue;
                h.tap(px);  // two frames: down, then up
                ++out.taps;
                sinceTap = 0;
                break;
            }
        }
        h.step();
    }
    if (gc.isPlaying == 1 && chapter >= 0) out.chapters.push_back(countChapter(chapter, chapterEnemies, chapterMiniBosses));
    out.isPlaying = gc.isPlaying;
    out.countEnemyLevel = gc.countEnemyLevel;
    out.countEnemyLevelDead = gc.countEnemyLevelDead;
    out.headShotCount = gc.headShotCount;
    out.coinBonus = gc.coinBonus;
    if (gc.isPlaying == 1) {
        // The coins are paid a second after the win panel opens.
        h.stepUntil([&] { return diamond() != out.diamondBefore; }, 3);
        h.stepSeconds(0.1);
        out.coinEnd = gc.coinEnd;
    }
    out.diamondAfter = diamond();
    const auto record = SaveGame::readRecord();
    if (record.contains("Level") && record["Level"].is_number_integer()) out.savedLevel = record["Level"].get<int>();
    return out;
}

}  // namespace scenario

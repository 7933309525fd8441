#include "app/Autoplay.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Input.h"
#include "engine/render/Camera.h"
#include "engine/store/PreferenceStore.h"
#include "game/actors/Enemy.h"
#include "game/data/Preferences.h"
#include "game/level/GameplayController.h"

namespace {

// A player taps about three times a second, and not while a knife is still on its way.
constexpr int kFramesBetweenTaps = 20;
// A level that has not ended after this long is reported as stuck.
constexpr double kStuckSeconds = 180;
// How long the game may take to bring up its level controller.
constexpr double kStartupSeconds = 20;

struct LevelRun {
    int level = 0;
    double startTime = 0;
    int taps = 0;
    bool playing = false;
};

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t i = static_cast<size_t>(p * (v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

}  // namespace

struct Autoplay::Impl {
    engine::World& world;
    int levelsWanted;
    int levelsDone = 0;
    int won = 0, lost = 0, stuck = 0;
    bool done = false;
    int exitCode = 0;
    int framesSinceTap = kFramesBetweenTaps;
    int pointerHeldFrames = 0;
    LevelRun run;
    bool haveRun = false;
    int waitFrames = 0;  // frames to let pass before acting again (after a level ends)
    std::vector<double> stepMs;

    engine::Input& input() { return world.service<engine::Input>(); }

    // The window pixel (top-left origin) of a world point, or false when it is off screen.
    bool toWindow(engine::Camera& cam, const engine::vec3& p, engine::vec2& out) {
        engine::vec3 s = cam.worldToScreenPoint(p);
        engine::vec2 size = cam.screenSize();
        if (s.z <= cam.nearClip) return false;
        if (s.x < 2 || s.y < 2 || s.x > size.x - 2 || s.y > size.y - 2) return false;
        out = {s.x, size.y - s.y};
        return true;
    }

    // The first thing a tap there would meet must be part of an enemy, not a hostage.
    bool clearShot(engine::Camera& cam, engine::vec2 windowPx, const Enemy& target) {
        engine::vec2 size = cam.screenSize();
        engine::Ray ray = cam.screenPointToRay({windowPx.x, size.y - windowPx.y});
        engine::RaycastHit hit;
        if (!engine::Physics::raycast(ray.origin, ray.direction, 10000.f, hit)) return true;
        engine::Node* n = hit.node();
        if (!n) return true;
        for (engine::Node* p = n; p; p = p->parent())
            if (p->getComponent<Enemy>() == &target) return true;
        return n->tag() != "PeopleHelp";
    }

    void tapAt(engine::vec2 px) {
        input().feedPointerDown(px);
        pointerHeldFrames = 1;
        framesSinceTap = 0;
        ++run.taps;
    }

    // Picks the nearest live enemy whose head is on screen with a clear line.
    bool aimAndTap(GameplayController& gc) {
        engine::Camera* cam = gc.mainCam.get();
        if (!cam) cam = engine::Camera::main();
        if (!cam) return false;
        std::vector<Enemy*> candidates;
        for (auto& r : gc.enemyChapter)
            if (Enemy* e = r.get(); e && !e->isDead) candidates.push_back(e);
        if (candidates.empty() && gc.mapLevelCurrent) {
            // Before the first tap no chapter has started: any enemy in view will do.
            for (Enemy* e : gc.mapLevelCurrent->getComponentsInChildren<Enemy>())
                if (!e->isDead) candidates.push_back(e);
        }
        engine::vec3 camPos = cam->node().position();
        std::sort(candidates.begin(), candidates.end(), [&](Enemy* a, Enemy* b) {
            return glm::distance(a->node().position(), camPos) < glm::distance(b->node().position(), camPos);
        });
        for (Enemy* e : candidates) {
            engine::Node* head = e->headPart ? e->headPart.get() : &e->node();
            engine::vec2 px;
            if (!toWindow(*cam, head->position(), px)) continue;
            if (!clearShot(*cam, px, *e)) continue;
            tapAt(px);
            return true;
        }
        return false;
    }

    void finishLevel(GameplayController& gc, const char* result) {
        int coins = Preferences::store().getInt("Diamond", 0);
        double seconds = world.time().time - run.startTime;
        std::printf(
            "{\"level\":%d,\"result\":\"%s\",\"seconds\":%.1f,\"enemies\":%d,\"killed\":%d,\"headshots\":%d,"
            "\"taps\":%d,\"coins\":%d}\n",
            run.level + 1, result, seconds, gc.countEnemyLevel, gc.countEnemyLevelDead, gc.headShotCount, run.taps,
            coins);
        std::fflush(stdout);
        ++levelsDone;
        if (std::string(result) == "won") ++won;
        else if (std::string(result) == "lost") ++lost;
        else ++stuck;
        haveRun = false;
        if (levelsDone >= levelsWanted) done = true;
    }

    // Goes on to the next level the way the developer key does, until the level's end panels
    // have buttons a player can press.
    void goOn() {
        input().feedKeyDown("N");
        waitFrames = 2;
    }

    void frame() {
        if (pointerHeldFrames > 0 && --pointerHeldFrames == 0) input().feedPointerUp(input().pointerPosition());
        ++framesSinceTap;
        if (waitFrames > 0) {
            if (--waitFrames == 0) input().feedKeyUp("N");
            return;
        }
        GameplayController* gc = GameplayController::instance;
        if (!gc) {
            if (world.time().unscaledTime > kStartupSeconds) {
                engine::log::error("autoplay: no level controller after {} s; is the Gameplay scene there?",
                                   kStartupSeconds);
                exitCode = 1;
                done = true;
            }
            return;
        }
        if (!haveRun) {
            if (gc->isPlaying != -1 && gc->isPlaying != 0) return;  // still building
            run = {};
            run.level = gc->levelCurrent;
            run.startTime = world.time().time;
            haveRun = true;
        }
        if (gc->levelCurrent != run.level) {  // the game moved on by itself
            haveRun = false;
            return;
        }
        if (gc->isPlaying == 2) {
            finishLevel(*gc, "lost");
            if (!done) goOn();
            return;
        }
        if (gc->isPlaying == 1 || chapterCleared(*gc)) {
            finishLevel(*gc, "won");
            if (!done) goOn();
            return;
        }
        if (world.time().time - run.startTime > kStuckSeconds) {
            finishLevel(*gc, "stuck");
            exitCode = 1;
            if (!done) goOn();
            return;
        }
        if ((gc->isPlaying == -1 || gc->isPlaying == 0) && framesSinceTap >= kFramesBetweenTaps && pointerHeldFrames == 0)
            aimAndTap(*gc);
    }

    // Until chapter travel is in, a level ends for autoplay when its first chapter is clear.
    bool chapterCleared(GameplayController& gc) {
        if (gc.isPlaying != 0 || gc.chapterCurrent != 0 || gc.enemyChapter.empty()) return false;
        if (gc.jumpChapterRoutine) return false;  // the game carries on to the next chapter itself
        for (auto& r : gc.enemyChapter)
            if (Enemy* e = r.get(); e && !e->isDead) return false;
        return !chapterTravelExists();
    }
    static bool chapterTravelExists() { return false; }
};

Autoplay::Autoplay(engine::World& world, int levels) : impl_(std::make_unique<Impl>(Impl{world, levels})) {}
Autoplay::~Autoplay() = default;

void Autoplay::afterFrame(double stepMilliseconds) {
    impl_->stepMs.push_back(stepMilliseconds);
    if (!impl_->done) impl_->frame();
}

bool Autoplay::finished() const { return impl_->done; }
int Autoplay::exitCode() const { return impl_->exitCode; }

void Autoplay::printSummary() {
    auto& s = *impl_;
    std::printf(
        "{\"summary\":true,\"levels\":%d,\"won\":%d,\"lost\":%d,\"stuck\":%d,\"frames\":%zu,"
        "\"update_ms_median\":%.3f,\"update_ms_p99\":%.3f}\n",
        s.levelsDone, s.won, s.lost, s.stuck, s.stepMs.size(), percentile(s.stepMs, 0.5), percentile(s.stepMs, 0.99));
    std::fflush(stdout);
}

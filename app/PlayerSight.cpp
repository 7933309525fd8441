/*
 * Works out where a player would tap, from the state of the running game. targets() gathers live
 * enemies and mini-bosses with a led aim point, and pickShot() takes them nearest first,
 * projecting each with toWindow() and testing it with clearShot(). buttonFor() and prankChoice()
 * find buttons to press, and buttonCenter() gives the point to tap. Camera and UI heights grow
 * upwards while window pixels grow downwards, so each crossing between them subtracts y from the
 * screen height.
 */
#include "app/PlayerSight.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/actors/Enemy.h"
#include "game/actors/MiniBossScript.h"
#include "game/level/GameplayController.h"

namespace sight {
namespace {
constexpr float kKnifeSpeed = 200.f;
}

engine::Camera* gameplayCamera() {
    GameplayController* gc = GameplayController::instance;
    if (gc && gc->mainCam) return gc->mainCam.get();
    return engine::Camera::main();
}

bool toWindow(const engine::vec3& world, engine::vec2& windowPx) {
    engine::Camera* cam = gameplayCamera();
    if (!cam) return false;
    const engine::vec3 s = cam->worldToScreenPoint(world);
    const engine::vec2 size = cam->screenSize();
    // Points at or before the near plane are dropped, since a point behind the camera can still
    // project inside the window. The margin of 2 pixels keeps taps off the very edge. windowPx is
    // left untouched on false.
    if (s.z <= cam->nearClip || s.x < 2 || s.y < 2 || s.x > size.x - 2 || s.y > size.y - 2) return false;
    windowPx = {s.x, size.y - s.y};
    return true;
}

bool clearShot(engine::Camera& cam, engine::vec2 windowPx, const engine::Node& target) {
    const engine::vec2 size = cam.screenSize();
    const engine::Ray ray = cam.screenPointToRay({windowPx.x, size.y - windowPx.y});
    engine::RaycastHit hit;
    if (!engine::Physics::raycast(ray.origin, ray.direction, 10000.f, hit) || !hit.node()) return true;
    // The collider may sit on a child node, so the hit is traced up through its parents. The
    // target is looked for first, which lets it pass even under a PeopleHelp parent; an obstacle
    // with no such tag above it passes too.
    for (engine::Node* p = hit.node(); p; p = p->parent())
        if (p == &target) return true;
    for (engine::Node* p = hit.node(); p; p = p->parent())
        if (p->tag() == "PeopleHelp") return false;
    return true;
}

std::vector<Target> targets(GameplayController& gc, const engine::vec3& eye) {
    std::vector<Target> out;
    // The knife's flight time is taken to the present position, not the led one. With d = 100,
    // speed 4 and a dir of length 1, the flight takes 100 / 200 = 0.5 and the aim moves 2 units
    // ahead.
    auto lead = [&](const engine::vec3& at, bool moving, const engine::vec3& dir, float speed) {
        const float d = glm::distance(at, eye);
        return moving ? at + dir * speed * (d / kKnifeSpeed) : at;
    };
    auto addEnemy = [&](Enemy& e) {
        if (e.isDead) return;
        const engine::vec3 at = lead(e.headCentre(), e.isMove, e.directionMove, e.speedMove);
        out.push_back({at, &e.node(), glm::distance(at, eye)});
    };
    for (auto& r : gc.state().enemyChapter)
        if (Enemy* e = r.get()) addEnemy(*e);
    for (auto& r : gc.miniBossChapter) {
        MiniBossScript* m = r.get();
        if (!m || m->isDead || !m->node().activeInHierarchy()) continue;
        const engine::vec3 at = lead(m->node().position(), m->isMove, m->directionMove, m->speedMove);
        // The aim stays where it is and only the distance shrinks: a mini-boss at 25 counts as 15
        // and sorts ahead of an enemy at 18.
        out.push_back({at, &m->node(), glm::distance(at, eye) - 10.f});  // they strike from 10 away
    }
    if (out.empty() && gc.isPlaying == -1 && gc.mapLevelCurrent)
        for (Enemy* e : gc.mapLevelCurrent->getComponentsInChildren<Enemy>()) addEnemy(*e);
    std::sort(out.begin(), out.end(), [](const Target& a, const Target& b) { return a.distance < b.distance; });
    return out;
}

bool pickShot(GameplayController& gc, engine::vec2& windowPx) {
    engine::Camera* cam = gameplayCamera();
    if (!cam) return false;
    // toWindow() must run first, as it writes the pixel that clearShot() reads. When the result is
    // false, windowPx may still hold the pixel of a target that was turned down.
    for (const Target& t : targets(gc, cam->node().position()))
        if (toWindow(t.aim, windowPx) && clearShot(*cam, windowPx, *t.owner)) return true;
    return false;
}

engine::Button* buttonFor(engine::Node* panel, const char* method) {
    if (!panel || !panel->activeInHierarchy()) return nullptr;
    for (engine::Button* b : panel->getComponentsInChildren<engine::Button>())
        for (auto& call : b->calls)
            if (call.method == method && b->interactable && b->node().activeInHierarchy()) return b;
    return nullptr;
}

namespace {
bool isPrankChoice(engine::Button* b) {
    if (!b->interactable || !b->node().activeInHierarchy()) return false;
    // rfind() with start 0 can match only at the beginning, so this is a prefix test.
    for (auto& call : b->calls)
        if (call.method.rfind("chooseOption_", 0) == 0 || call.method.rfind("chooseRPS_", 0) == 0) return true;
    return false;
}
}  // namespace

engine::Button* prankChoice(engine::World& world) {
    // Asked every frame: a look over the live buttons settles the usual case (none, or one);
    // only with several does the order of the trees decide, as a player scanning the screen.
    engine::Button* only = nullptr;
    int found = 0;
    for (engine::Button* b : engine::Button::all())
        if (&b->world() == &world && isPrankChoice(b)) {
            only = b;
            if (++found > 1) break;
        }
    if (found <= 1) return only;
    for (auto& root : world.roots())
        for (engine::Button* b : root->getComponentsInChildren<engine::Button>())
            if (isPrankChoice(b)) return b;
    return nullptr;
}

// With a height of 960, a rect at y 100 that is 40 tall has its middle 120 from the bottom, so 840
// from the top. Without a RectTransform the result is {0, 0}.
engine::vec2 buttonCenter(engine::Button& button, int screenHeight) {
    auto* rt = button.getComponent<engine::RectTransform>();
    if (!rt) return {0, 0};
    auto r = rt->screenRect();
    return {r.x + r.width / 2, float(screenHeight) - (r.y + r.height / 2)};
}

}  // namespace sight

/*
 * Describes the screen and the game state of one frame as a single line of JSON. uiDumpLine()
 * walks the UI tree for buttons and panels, reads the save record and the preferences for
 * progress, and asks the gameplay controller for the live enemies. The ordered JSON type keeps
 * keys in the order they are set. Where a controller does not exist, a default value is written
 * instead, so the set of top-level keys stays the same from line to line.
 */
#include "app/UiDump.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "engine/platform/Input.h"
#include "engine/store/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/actors/Enemy.h"
#include "game/data/Preferences.h"
#include "game/data/SaveGame.h"
#include "game/level/GameplayController.h"
#include "game/ui/UIController.h"

using Json = nlohmann::ordered_json;

namespace {

// Widening to double before scaling keeps the printed text short: 12.34f becomes 12.3, where a
// float result would show its rounding error in many more digits.
double round1(float v) { return std::round(double(v) * 10.0) / 10.0; }

std::string pathOf(const engine::Node& n) { return "/" + n.pathFrom(nullptr); }

}  // namespace

std::string uiDumpLine(engine::World& world, int frame) {
    const engine::vec2 screen = engine::UiSystem::screenSize(world);
    Json out;
    out["frame"] = frame;
    out["window"] = {int(screen.x), int(screen.y)};
    UIController* ui = UIController::instance;
    out["paused"] = ui && ui->pausePanel && ui->pausePanel->activeInHierarchy();
    out["timeScale"] = world.time().timeScale;

    Json buttons = Json::array();
    for (auto& root : world.roots())
        for (engine::Button* b : root->getComponentsInChildren<engine::Button>()) {
            if (!b->node().activeInHierarchy()) continue;
            auto* rt = b->getComponent<engine::RectTransform>();
            if (!rt) continue;
            const engine::PixelRect r = rt->screenRect();
            // On screen: some of it inside the window.
            if (r.width <= 0 || r.height <= 0 || r.right() <= 0 || r.top() <= 0 || r.x >= screen.x || r.y >= screen.y)
                continue;
            Json calls = Json::array();
            for (auto& c : b->calls) calls.push_back(c.method);
            // The rect is turned to a top-left origin through its top edge: in a window 960 high,
            // a top() of 140 is written as 820.
            buttons.push_back({{"path", pathOf(b->node())},
                               {"rect", {round1(r.x), round1(screen.y - r.top()), round1(r.width), round1(r.height)}},
                               {"interactable", b->isInteractable()},
                               {"calls", calls}});
        }
    out["buttons"] = buttons;

    Json panels = Json::array();
    // Only the direct children of a canvas count as panels; active nodes deeper down are not
    // listed.
    for (engine::Canvas* c : engine::UiSystem::of(world).canvases())
        for (auto& child : c->node().children())
            if (child->activeInHierarchy()) panels.push_back(pathOf(*child));
    out["panels"] = panels;

    Json state;
    const auto record = SaveGame::readRecord();
    auto level = record.find("Level");
    // A level that is missing from the record or is not a whole number is written as 0.
    state["level"] = level != record.end() && level->is_number_integer() ? level->get<int>() : 0;
    GameplayController* gc = GameplayController::instance;
    // -2 stands for no controller, which keeps it apart from the -1 that isPlaying is tested for
    // before a chapter starts.
    state["isPlaying"] = gc ? gc->isPlaying : -2;
    state["coins"] = Preferences::store().getInt("Diamond", 0);
    state["knivesThrown"] = GameplayController::knivesThrownSoFar();
    Json enemies = Json::array();
    if (gc)
        for (auto& e : gc->enemyLevel)
            if (e && !e->isDead) {
                const engine::vec3 p = e->node().position();
                enemies.push_back({round1(p.x), round1(p.y), round1(p.z)});
            }
    state["enemies"] = enemies;
    out["state"] = state;
    return out.dump();
}

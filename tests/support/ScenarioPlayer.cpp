#include "tests/support/ScenarioPlayer.h"

#include "app/PlayerSight.h"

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
#include "game/ui/UIController.h"

namespace scenario {
namespace {

// A quick player: a throw every 0.2 s, never while the finger is still down.
constexpr int kFramesBetweenTaps = 12;

int diamond() { return Preferences::store().getInt("Diamond", 0); }

void press(GameHarness& h, engine::Button& b) { h.tap(sight::buttonCenter(b, h.input().screenHeight())); }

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

bool toWindow(const engine::vec3& world, engine::vec2& windowPx) { return sight::toWindow(world, windowPx); }

bool openLevel(GameHarness& h, int levelIndex) {
    if (!h.loadScene("Gameplay")) return false;
    h.step();
    // The level is built 0.05 s after the scene starts; before that the carried level decides.
    if (!PersistentState::instance) return false;
    PersistentState::instance->level = levelIndex;
    return h.stepUntil([] { return GameplayController::instance && GameplayController::instance->isPlaying == -1; }, 5);
}

bool pressButton(GameHarness& h, engine::Node* panel, const char* method) {
    engine::Button* b = sight::buttonFor(panel, method);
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
    int panelSettle = 0;
    const int maxFrames = static_cast<int>(maxSeconds * 60);
    // The win panel, not the play state, says the level is won: the state is also 1 on the way
    // back from a prank scene.
    auto wonPanel = [] {
        UIController* ui = UIController::instance;
        return ui && ui->winPanel && ui->winPanel->activeInHierarchy();
    };
    for (int frame = 0; frame < maxFrames && !wonPanel() && gc.isPlaying != 2; ++frame) {
        // The camera leaves a chapter once it is clear: count what it left behind.
        if (gc.chapterCurrent != chapter && gc.isPlaying == 0) {
            if (chapter >= 0) out.chapters.push_back(countChapter(chapter, chapterEnemies, chapterMiniBosses));
            chapter = gc.chapterCurrent;
        }
        if (gc.isPlaying == 0) {
            chapterEnemies = gc.state().enemyChapter;
            chapterMiniBosses = gc.miniBossChapter;
        }
        ++sinceTap;
        out.seconds = frame / 60.0;
        if (gc.shootBossPanel && gc.shootBossPanel->activeInHierarchy()) out.rocketPanelSeen = true;
        // Panels pop in; a player waits until one has settled, never throws through it, then
        // presses: an offer that pops up over the level (the one-time coins, a super weapon) is
        // turned down, a prank scene between chapters gets its first option, the boss panel
        // fires the rocket.
        engine::Button* decline = sight::buttonFor(gc.oneTimePanel.get(), "noOneTimeOffer");
        if (!decline) decline = sight::buttonFor(gc.superWeaponPanel.get(), "noThanksGetSuperWeapon");
        engine::Button* prank = !decline && gc.isPlaying == -2 ? sight::prankChoice(h.world()) : nullptr;
        engine::Button* rocket = sight::buttonFor(gc.shootBossPanel.get(), "shootToBoss");
        if (engine::Button* b = decline ? decline : prank ? prank : rocket) {
            if (++panelSettle < 60) {
                h.step();
                continue;
            }
            press(h, *b);
            if (b == decline)
                ++out.offersDeclined;
            else if (b == prank)
                ++out.prankChoices;
            else
                out.rocketPressed = true;
            panelSettle = 0;
            continue;
        }
        panelSettle = 0;
        engine::vec2 px;
        if ((gc.isPlaying == -1 || gc.isPlaying == 0) && sinceTap >= kFramesBetweenTaps && sight::pickShot(gc, px)) {
            h.tap(px);  // two frames: down, then up
            ++out.taps;
            sinceTap = 0;
        }
        h.step();
    }
    out.won = wonPanel() && gc.isPlaying == 1;
    if (out.won && chapter >= 0) out.chapters.push_back(countChapter(chapter, chapterEnemies, chapterMiniBosses));
    out.isPlaying = gc.isPlaying;
    out.countEnemyLevel = gc.state().countEnemyLevel;
    out.countEnemyLevelDead = gc.countEnemyLevelDead;
    out.headShotCount = gc.headShotCount;
    out.coinBonus = gc.state().coinBonus;
    if (out.won) {
        // The coins are paid a second after the win panel opens.
        h.stepUntil([&] { return diamond() != out.diamondBefore; }, 3);
        h.stepSeconds(0.1);
        out.coinEnd = gc.state().coinEnd;
    }
    out.diamondAfter = diamond();
    const auto record = SaveGame::readRecord();
    if (record.contains("Level") && record["Level"].is_number_integer()) out.savedLevel = record["Level"].get<int>();
    return out;
}

}  // namespace scenario

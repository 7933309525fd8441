#include "app/Autoplay.h"

#include "app/FrameTimes.h"
#include "app/PlayerSight.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Input.h"
#include "engine/store/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"
#include "game/actors/Enemy.h"
#include "game/data/DevKeys.h"
#include "game/data/JsonRead.h"
#include "game/data/Preferences.h"
#include "game/data/SaveGame.h"
#include "game/level/GameplayController.h"
#include "game/services/AnalyticsService.h"
#include "game/services/AppTrackingTransparencyController.h"
#include "game/services/HouseAdOverlay.h"
#include "game/ui/BirthYearQuestion.h"
#include "game/ui/UIController.h"

namespace {

// A player taps about three times a second, and not while a knife is still on its way.
constexpr int kFramesBetweenTaps = 15;
// A level that has not ended after this long is reported as stuck.
constexpr double kStuckSeconds = 180;
// How long the game may take to bring up its level controller.
constexpr double kStartupSeconds = 20;
// End panels pop in; a player presses once they are still.
constexpr int kPanelSettleFrames = 90;

struct LevelRun {
    int level = 0;
    double startTime = 0;
    int taps = 0;
    int coinsBefore = 0;
};

}  // namespace

struct Autoplay::Impl {
    Impl(engine::World& w, int levels) : world(w), levelsWanted(levels) {}
    engine::World& world;
    int levelsWanted;
    int levelsDone = 0;
    int won = 0, lost = 0, stuck = 0;
    int upgrades = 0;
    int lossStreak = 0, longestLossStreak = 0, streakLevel = -1;
    bool done = false;
    int exitCode = 0;
    int framesSinceTap = kFramesBetweenTaps;
    int pointerHeldFrames = 0;
    LevelRun run;
    bool haveRun = false;
    int waitFrames = 0;  // frames to let pass before acting again (after a level ends)
    int panelSettledFrames = 0;
    std::string result;  // "won" / "lost" once the level's end panel shows
    bool reported = false;
    std::string keyToRelease;
    int chestPicks = 0;
    bool skipping = false;  // a stuck level is being won by the developer key
    FrameTimes stepMs;
    size_t frames = 0;
    // Start-up: the work of the frames before the first level is ready for a tap (waits the
    // game scripts cost no work, so only the frames' own time counts), and the longest of them.
    bool ready = false;
    double readyWorkMs = 0, readyLongestFrameMs = 0;

    engine::Input& input() { return world.service<engine::Input>(); }

    void tapAt(engine::vec2 px) {
        input().feedPointerDown(px);
        pointerHeldFrames = 1;
        framesSinceTap = 0;
        ++run.taps;
    }

    // True when a tap at this window point would land on the UI (a button, a card, a panel)
    // rather than in the level.
    bool uiTakes(engine::vec2 px) {
        return engine::UiSystem::of(world).raycast({px.x, float(input().screenHeight()) - px.y}) != nullptr;
    }

    bool aimAndTap(GameplayController& gc) {
        engine::vec2 px;
        if (!sight::pickShot(gc, px)) return false;
        if (uiTakes(px)) {
            // A player does not throw through a button. Playing, the target walks out from
            // behind it; on the ready screen any open spot starts the level.
            if (gc.isPlaying != -1) return false;
            const engine::vec2 size(float(input().screenWidth()), float(input().screenHeight()));
            bool found = false;
            for (float fy : {0.55f, 0.45f, 0.65f, 0.35f, 0.75f})
                for (float fx : {0.5f, 0.3f, 0.7f, 0.15f, 0.85f})
                    if (!found && !uiTakes(size * engine::vec2(fx, fy))) {
                        px = size * engine::vec2(fx, fy);
                        found = true;
                    }
            if (!found) return false;
        }
        tapAt(px);
        return true;
    }

    // A level's line waits until its rewards are paid: the coins are counted when the next
    // level (or the replay) is ready, from the save record.
    struct Pending {
        bool set = false;
        int level = 0, enemies = 0, killed = 0, headshots = 0, taps = 0, coinsBefore = 0;
        double seconds = 0;
        std::string result;
    } pending;

    static int coinBalance() { return Preferences::store().getInt("Diamond", 0); }

    void finishLevel(GameplayController& gc, const char* result) {
        pending = {true,
                   run.level + 1,
                   gc.state().countEnemyLevel,
                   gc.countEnemyLevelDead,
                   gc.headShotCount,
                   run.taps,
                   run.coinsBefore,
                   world.time().time - run.startTime,
                   result};
        ++levelsDone;
        if (std::string(result) == "won")
            ++won;
        else if (std::string(result) == "lost")
            ++lost;
        else
            ++stuck;
        // Attempts at one level in a row that did not win it.
        if (std::string(result) == "won") {
            lossStreak = 0;
        } else {
            lossStreak = streakLevel == run.level ? lossStreak + 1 : 1;
            streakLevel = run.level;
            longestLossStreak = std::max(longestLossStreak, lossStreak);
        }
    }

    void printPending() {
        if (!pending.set) return;
        std::printf(
            "{\"level\":%d,\"result\":\"%s\",\"seconds\":%.1f,\"enemies\":%d,\"killed\":%d,\"headshots\":%d,"
            "\"taps\":%d,\"coins\":%d}\n",
            pending.level, pending.result.c_str(), pending.seconds, pending.enemies, pending.killed, pending.headshots,
            pending.taps, coinBalance() - pending.coinsBefore);
        std::fflush(stdout);
        pending.set = false;
        if (levelsDone >= levelsWanted) done = true;
    }

    // Offers and prizes that come up between levels: a player without ads takes what is free
    // and says no to the rest. True while one of them is being dealt with.
    bool closePopups(GameplayController& gc, UIController* ui) {
        struct Rule {
            engine::Node* panel;
            std::vector<std::string> methods;  // pressed in this order of preference
        };
        std::vector<std::string> chest;
        if (chestPicks < 3)
            for (int i = 0; i < 9; ++i) chest.push_back("earnSpecialChess_" + std::to_string(i));
        chest.push_back("closeSpecialChess");
        const Rule rules[] = {
            {gc.specialChessPanel.get(), chest},
            {gc.oneTimePanel.get(), {"noOneTimeOffer"}},
            {gc.bankEarnPanel.get(), {"closeEarnBank"}},
            {gc.superWeaponPanel.get(), {"noThanksGetSuperWeapon"}},
            {gc.newWeaponPanel.get(), {"skipNewWeapon"}},
            {ui ? ui->ratePanel.get() : nullptr, {"closeRate"}},
            {ui ? ui->popupEarn.get() : nullptr, {"closePopupEarn"}},
            // The first start asks for a birth year: the year the list opens on will do.
            {BirthYearQuestion::instance ? BirthYearQuestion::instance->panel.get() : nullptr, {"confirmBirthYear"}},
        };
        // A drawn first start then asks about play statistics (a headless one is not asked and
        // keeps the setting): answer with the setting, so both runs play with the same switch.
        if (auto* consent = AppTrackingTransparencyController::instance; consent && consent->asking()) {
            const char* answer = AnalyticsService::enabled() ? "Blocker/Panel/Allow" : "Blocker/Panel/Deny";
            for (auto& root : world.roots())
                if (root->name() == "ConsentPrompt")
                    if (engine::Node* n = root->find(answer)) pressButton(n->getComponent<engine::Button>());
            return true;
        }
        // A prank scene asks for a choice: a player taps one of the options on screen.
        if (engine::Button* b = sight::prankChoice(world)) {
            pressButton(b);
            return true;
        }
        for (const Rule& r : rules) {
            if (!r.panel || !r.panel->activeInHierarchy()) continue;
            for (const std::string& m : r.methods) {
                engine::Button* b = sight::buttonFor(r.panel, m.c_str());
                if (!b || !b->node().activeInHierarchy()) continue;
                if (pressButton(b)) {
                    if (m.rfind("earnSpecialChess_", 0) == 0) ++chestPicks;
                    if (m == "closeSpecialChess") chestPicks = 0;
                }
                return true;
            }
            return true;  // its buttons are not up yet
        }
        return false;
    }

    // A house ad, whenever it comes (between levels, on a break, after idling): wait out its
    // countdown, then close it. True while one is up.
    // (The overlay is always the root of its own canvas: no need to walk the trees.)
    bool closeHouseAd() {
        for (auto& root : world.roots())
            if (auto* ad = root->activeInHierarchy() ? root->getComponent<HouseAdOverlay>() : nullptr) {
                for (engine::Button* b : ad->node().getComponentsInChildren<engine::Button>())
                    if (b->node().name() == "Close" && b->interactable) {
                        pressButton(b);
                        break;
                    }
                return true;
            }
        return false;
    }

    // Taps the middle of a button once its panel has settled (popups grow in over a moment).
    bool pressButton(engine::Button* button) {
        if (!button) return false;
        if (panelSettledFrames < kPanelSettleFrames) {
            ++panelSettledFrames;
            return false;
        }
        tapAt(sight::buttonCenter(*button, input().screenHeight()));
        --run.taps;  // menu presses are not throws
        panelSettledFrames = 0;
        waitFrames = 30;
        return true;
    }

    void frame() {
        if (pointerHeldFrames > 0 && --pointerHeldFrames == 0) input().feedPointerUp(input().pointerPosition());
        ++framesSinceTap;
        if (waitFrames > 0) {
            if (--waitFrames == 0 && !keyToRelease.empty()) {
                input().feedKeyUp(keyToRelease);
                keyToRelease.clear();
            }
            return;
        }
        // An ad stops game time until it is closed, so it comes before anything that waits.
        if (closeHouseAd()) return;
        GameplayController* gc = GameplayController::instance;
        UIController* ui = UIController::instance;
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
            if (!gc->state().levelBuildError.empty() && !gc->mapLevelCurrent && gc->isPlaying == -2) {
                // Nothing can be built: say so instead of waiting for a level that never comes.
                run = {};
                run.level = gc->state().levelCurrent;
                run.startTime = world.time().time;
                finishLevel(*gc, "error");
                printPending();
                exitCode = 1;
                done = true;
                return;
            }
            if (gc->isPlaying != -1 && gc->isPlaying != 0) return;  // still building
            ready = true;
            printPending();
            if (done) return;
            run = {};
            run.coinsBefore = coinBalance();
            run.level = gc->state().levelCurrent;
            run.startTime = world.time().time;
            haveRun = true;
            result.clear();
        }
        if (gc->state().levelCurrent != run.level && result.empty()) {  // the game moved on by itself
            haveRun = false;
            return;
        }
        if (closePopups(*gc, ui)) return;
        // A level ends on its win panel (go on) or its lose panel (replay); the continue offer
        // in between is left to run out, as a player without ads would.
        if (ui && result.empty()) {
            if (ui->winPanel && ui->winPanel->activeInHierarchy())
                result = "won";
            else if (ui->losePanel && ui->losePanel->activeInHierarchy())
                result = "lost";
        }
        if (!result.empty()) {
            if (skipping) reported = true;  // already reported as stuck
            if (!reported) {
                // Played on another map than its own: the level itself is not known to work.
                finishLevel(*gc, gc->state().levelBuildError.empty() ? result.c_str() : "error");
                reported = true;
            }
            engine::Node* panel = result == "won" ? ui->winPanel.get() : ui->losePanel.get();
            if (pressButton(sight::buttonFor(panel, result == "won" ? "nextLevel" : "replay"))) {
                result.clear();
                reported = false;
                haveRun = false;
                skipping = false;
            }
            return;
        }
        // Before the first tap a player spends coins on the upgrades: knife damage first (late
        // enemies take several hits), then the coin bonus once the knife is at its best.
        if (gc->isPlaying == -1 && ui && ui->menuPanel && ui->menuPanel->activeInHierarchy()) {
            engine::Button* buy = sight::buttonFor(gc->upgradePos.get(), "upgradeLevelKnifeDamage");
            if (!buy) buy = sight::buttonFor(gc->upgradePos.get(), "upgradeLevelCoinBonus");
            if (buy) {
                if (pressButton(buy)) ++upgrades;
                return;
            }
        }
        // The last chapter of a boss level ends on the rocket button.
        if (gc->shootBossPanel && gc->shootBossPanel->activeInHierarchy()) {
            pressButton(sight::buttonFor(gc->shootBossPanel.get(), "shootToBoss"));
            return;
        }
        if (world.time().time - run.startTime > kStuckSeconds) {
            std::string shown;
            if (ui && ui->node().parent() == nullptr)
                for (auto& root : world.roots())
                    if (root->name() == "Canvas")
                        for (auto& panel : root->children())
                            if (panel->activeSelf()) shown += " " + panel->name();
            engine::log::warn("autoplay: level {} stuck (isPlaying {}, isCanShoot {}, chapter {}); shown:{}",
                              run.level + 1, gc->isPlaying, gc->isCanShoot, gc->chapterCurrent, shown);
            // What is left of the chapter, and whether the player can see it.
            for (auto& r : gc->state().enemyChapter)
                if (Enemy* e = r.get(); e && !e->isDead) {
                    const engine::vec3 p = e->node().position(), head = e->headCentre();
                    engine::vec2 px;
                    engine::log::warn(
                        "autoplay:   enemy {} at ({:.1f}, {:.1f}, {:.1f}) head ({:.1f}, {:.1f}, {:.1f}) "
                        "moving {} on screen {} active {}",
                        e->node().name(), p.x, p.y, p.z, head.x, head.y, head.z, e->isMove, sight::toWindow(head, px),
                        e->node().activeInHierarchy());
                }
            finishLevel(*gc, "stuck");
            run.startTime = world.time().time;  // the skip gets its own while
            exitCode = 1;
            if (!done) {
                // The developer key W wins the level, so the run goes on past what it cannot play.
                input().feedKeyDown("W");
                keyToRelease = "W";
                skipping = true;
            }
            waitFrames = 2;
            return;
        }
        if ((gc->isPlaying == -1 || gc->isPlaying == 0) && framesSinceTap >= kFramesBetweenTaps &&
            pointerHeldFrames == 0)
            aimAndTap(*gc);
    }
};

// The bot wins a level it cannot play with the developer key W, so it needs the keys on.
Autoplay::Autoplay(engine::World& world, int levels) : impl_(std::make_unique<Impl>(world, levels)) {
    devkeys::setEnabled(true);
}
Autoplay::~Autoplay() = default;

void Autoplay::afterFrame(double stepMilliseconds) {
    ++impl_->frames;
    // Frames of play only: the loading frames before are start-up, reported on their own.
    if (impl_->ready) {
        impl_->stepMs.add(stepMilliseconds);
    } else {
        impl_->readyWorkMs += stepMilliseconds;
        impl_->readyLongestFrameMs = std::max(impl_->readyLongestFrameMs, stepMilliseconds);
    }
    if (!impl_->done) impl_->frame();
}

bool Autoplay::finished() const { return impl_->done; }
bool Autoplay::playing() const { return impl_->ready; }
int Autoplay::exitCode() const { return impl_->exitCode; }

void Autoplay::printSummary() {
    auto& s = *impl_;
    s.printPending();
    // "levels" counts attempts (a replayed level counts again); "saved_level" is the save
    // record's Level now: the levels won so far.
    const int saved = jsonread::intOr(SaveGame::readRecord(), "Level", 0);
    std::printf(
        "{\"summary\":true,\"levels\":%d,\"attempts\":%d,\"won\":%d,\"lost\":%d,\"stuck\":%d,"
        "\"saved_level\":%d,\"most_losses_in_a_row\":%d,\"upgrades_bought\":%d,\"frames\":%zu,"
        "\"update_ms_median\":%.3f,\"update_ms_p99\":%.3f,\"ready_work_ms\":%.1f,\"ready_longest_frame_ms\":%.1f}\n",
        s.levelsDone, s.levelsDone, s.won, s.lost, s.stuck, saved, s.longestLossStreak, s.upgrades, s.frames,
        s.stepMs.percentile(0.5), s.stepMs.percentile(0.99), s.readyWorkMs, s.readyLongestFrameMs);
    std::fflush(stdout);
}

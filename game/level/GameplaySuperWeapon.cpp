// Level controller: the super-weapon offer. Every few levels, on the menu of a freshly built
// level, a panel offers a glove, a TNT charge or an automatic headshot for that level; a
// rewarded ad pays for a short roulette that picks one, and the weapon replaces the knife
// until the next replay or next level.
#include <array>

#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "game/contracts/PlayPanels.h"
#include "game/data/StaticVar.h"
#include "game/level/GameplayController.h"
#include "game/services/BridgeController.h"
#include "game/ui/UIController.h"

using engine::Node;
using engine::Ref;
using engine::Routine;
using superWeapon = StaticVar::superWeapon;
using keySound = StaticVar::keySound;
using eventKey = StaticVar::eventKey;

namespace {

// Roulette odds, in the panel's order: glove, TNT, headshot (out of 90).
constexpr std::array<int, 3> kRouletteWeights{45, 20, 25};
constexpr std::array<superWeapon, 3> kRouletteWeapons{superWeapon::Glove, superWeapon::TNT, superWeapon::HeadShot};

Node* rouletteItems(Node* panel) { return contracts::superWeaponPanel::items(panel); }
Node* adButton(Node* panel) { return contracts::superWeaponPanel::adButton(panel); }
Node* highlight(Node* panel, int item) {
    return contracts::superWeaponPanel::highlight(childAt(rouletteItems(panel), item));
}

int cyclic(int i) { return ((i % 3) + 3) % 3; }

}  // namespace

void GameplayController::checkOpenSuperWeapon() {
    CountTurnOpenSuperWeapon += 1;
    // The third level always makes the first offer; after that the offers come every 3..6 levels.
    if (levelCurrent == 2 || (levelCurrent > 2 && CountTurnOpenSuperWeapon == TimeSuperWeapon)) {
        CountTurnOpenSuperWeapon = 0;
        TimeSuperWeapon = engine::Random::Range(0, 1000) % 4 + 3;
        invoke("openSuperWeapon", 1.f);
    }
}

void GameplayController::openSuperWeapon() {
    // Boss levels keep their own weapon; the counter was reset all the same.
    if (typeLevel == StaticVar::TypeLevel::Boss) return;
    Node* panel = superWeaponPanel.get();
    setActive(panel, true);
    if (UIController* ui = UIController::instance) setActive(ui->menuPanel.get(), false);
    setActive(adButton(panel), true);
    for (int i = 0; i < 3; ++i) setActive(highlight(panel, i), false);
}

void GameplayController::noThanksGetSuperWeapon() {
    setActive(superWeaponPanel.get(), false);
    if (UIController* ui = UIController::instance) setActive(ui->menuPanel.get(), true);
}

void GameplayController::watchGetSuperWeapon() {
    engine::ActionList reward;
    Ref<GameplayController> self = this;
    reward += [self] {
        GameplayController* g = self.get();
        if (!g) return;
        setActive(adButton(g->superWeaponPanel.get()), false);
        g->startRoutine(g->spinGetSuperWeapon());
        UIController::logReward(eventKey::SuperWeaponReward);
    };
    if (BridgeController* bridge = BridgeController::instance) bridge->ShowRewardedAd(std::move(reward));
}

Routine GameplayController::spinGetSuperWeapon() {
    co_await engine::endOfFrame();
    const int k = StaticVar::randomNumber(kRouletteWeights);
    isSuperWeapon = kRouletteWeapons[k];
    // Six or seven full turns, ending one item short of the pick so the blink lands on it.
    const int step = k + 3 * engine::Random::Range(6, 8);

    for (int i = 0; i < step; ++i) {
        setActive(highlight(superWeaponPanel.get(), cyclic(i)), true);
        UIController::playSound(keySound::RollingDot);
        co_await engine::endOfFrame();
        if (i > 0) setActive(highlight(superWeaponPanel.get(), cyclic(i - 1)), false);
        co_await engine::waitSeconds(0.1);
    }
    setActive(highlight(superWeaponPanel.get(), cyclic(step - 1)), false);
    setActive(highlight(superWeaponPanel.get(), k), false);
    co_await engine::waitSeconds(0.1);

    for (int blink = 0; blink < 4; ++blink) {
        setActive(highlight(superWeaponPanel.get(), k), true);
        if (blink < 3) {
            UIController::playSound(keySound::RollingDot);
            co_await engine::waitSeconds(0.1);
            setActive(highlight(superWeaponPanel.get(), k), false);
            co_await engine::waitSeconds(0.06);
        } else {
            UIController::playSound(keySound::RollingClaim);
            co_await engine::waitSeconds(0.5);
        }
    }

    setKnifeCurrent();
    co_await engine::waitSeconds(0.75);
    if (UIController* ui = UIController::instance) setActive(ui->inGamePanel.get(), true);
    co_await engine::waitSeconds(0.5);
    setActive(superWeaponPanel.get(), false);
}

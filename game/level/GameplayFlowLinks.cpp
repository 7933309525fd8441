/*
 * Forwards end-of-level requests to the singleton controllers that carry them out. Each function
 * tests the controller's static instance at the moment of the call, so nothing here is cached
 * between levels. Functions that return a value fall back to false or an empty list, which callers
 * can treat as nothing shown or nothing to give. Callbacks are moved through to the bridge.
 */
#include "game/level/GameplayFlowLinks.h"

#include <tuple>

#include "game/services/BridgeController.h"
#include "game/services/CrossPromotionControllerScene.h"
#include "game/services/EvenADS.h"
#include "game/shop/ShopController.h"

namespace links {

// Without a bridge the list is destroyed unrun when this returns, so a caller must not wait for
// it.
void showRewardedAd([[maybe_unused]] engine::ActionList onRewarded) {
    if (BridgeController::instance) BridgeController::instance->ShowRewardedAd(std::move(onRewarded), {});
}

bool checkShowInter() {
    if (BridgeController::instance) return BridgeController::instance->CheckShowInter();
    return false;
}

bool showIntersitialAd([[maybe_unused]] engine::ActionList onClosed) {
    if (BridgeController::instance) return BridgeController::instance->ShowIntersitialAd(std::move(onClosed));
    return false;
}

void showBannerAd() {
    if (BridgeController::instance) BridgeController::instance->ShowBannerAd();
}

void hideBannerAd() {
    if (BridgeController::instance) BridgeController::instance->HideBannerAD();
}

void showVideoCrossPromotion() {
    if (CrossPromotionControllerScene::instance) CrossPromotionControllerScene::instance->showVideoCrossPromotion();
}

void hideVideoCrossPromotion() {
    if (CrossPromotionControllerScene::instance) CrossPromotionControllerScene::instance->hideVideoCrossPromotion();
}

void evenPlayGameWin() {
    if (EvenADS::instance) EvenADS::instance->Even_PlayGameWin({2, 5}, {5, 10});
}

std::vector<std::pair<int, std::string>> checkKnifeUnlock(int rare) {
    if (ShopController::instance) return ShopController::instance->checkKnifeUnlock(rare);
    return {};
}

void loadSkin() {
    if (ShopController::instance) ShopController::instance->loadSkin();
}

}  // namespace links

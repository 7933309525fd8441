#include "game/level/GameplayFlowLinks.h"

#include <tuple>

#include "game/shop/ShopController.h"
#include "game/services/BridgeController.h"
#if __has_include("game/services/EvenADS.h")
#include "game/services/EvenADS.h"
#define THROWLINE_HAS_EVENADS 1
#endif
#if __has_include("game/services/CrossPromotionControllerScene.h")
#include "game/services/CrossPromotionControllerScene.h"
#define THROWLINE_HAS_CROSS_PROMOTION 1
#endif

namespace links {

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
#ifdef THROWLINE_HAS_CROSS_PROMOTION
    if (CrossPromotionControllerScene::instance) CrossPromotionControllerScene::instance->showVideoCrossPromotion();
#endif
}

void hideVideoCrossPromotion() {
#ifdef THROWLINE_HAS_CROSS_PROMOTION
    if (CrossPromotionControllerScene::instance) CrossPromotionControllerScene::instance->hideVideoCrossPromotion();
#endif
}

void evenPlayGameWin() {
#ifdef THROWLINE_HAS_EVENADS
    if (EvenADS::instance) EvenADS::instance->Even_PlayGameWin({2, 5}, {5, 10});
#endif
}

std::vector<std::pair<int, std::string>> checkKnifeUnlock(int rare) {
    if (ShopController::instance) return ShopController::instance->checkKnifeUnlock(rare);
    return {};
}

void loadSkin() {
    if (ShopController::instance) ShopController::instance->loadSkin();
}

}  // namespace links

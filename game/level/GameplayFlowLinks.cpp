#include "game/level/GameplayFlowLinks.h"

#include <tuple>

#if __has_include("game/shop/ShopController.h")
#include "game/shop/ShopController.h"
#define THROWLINE_HAS_SHOP 1
#endif
#if __has_include("game/services/BridgeController.h")
#include "game/services/BridgeController.h"
#define THROWLINE_HAS_BRIDGE 1
#endif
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
#ifdef THROWLINE_HAS_BRIDGE
    if (BridgeController::instance) BridgeController::instance->ShowRewardedAd(std::move(onRewarded), {});
#endif
}

bool checkShowInter() {
#ifdef THROWLINE_HAS_BRIDGE
    if (BridgeController::instance) return BridgeController::instance->CheckShowInter();
#endif
    return false;
}

bool showIntersitialAd([[maybe_unused]] engine::ActionList onClosed) {
#ifdef THROWLINE_HAS_BRIDGE
    if (BridgeController::instance) return BridgeController::instance->ShowIntersitialAd(std::move(onClosed));
#endif
    return false;
}

void showBannerAd() {
#ifdef THROWLINE_HAS_BRIDGE
    if (BridgeController::instance) BridgeController::instance->ShowBannerAd();
#endif
}

void hideBannerAd() {
#ifdef THROWLINE_HAS_BRIDGE
    if (BridgeController::instance) BridgeController::instance->HideBannerAD();
#endif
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

std::vector<std::pair<int, std::string>> checkKnifeUnlock([[maybe_unused]] int rare) {
    std::vector<std::pair<int, std::string>> out;
#ifdef THROWLINE_HAS_SHOP
    if (ShopController::instance)
        for (const auto& entry : ShopController::instance->checkKnifeUnlock(rare))
            out.emplace_back(static_cast<int>(std::get<0>(entry)), std::string(std::get<1>(entry)));
#endif
    return out;
}

void loadSkin() {
#ifdef THROWLINE_HAS_SHOP
    if (ShopController::instance) ShopController::instance->loadSkin();
#endif
}

}  // namespace links

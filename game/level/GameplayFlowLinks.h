#pragma once
// The end-of-level calls of the level controller into the services and the shop: rewarded and
// interstitial ads, the banner, the cross-promotion videos, the win milestones and the knife
// gift. Each does nothing (and grants nothing) when that controller is not in the scene, or
// not part of this build yet.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Events.h"

namespace links {

// BridgeController::ShowRewardedAd(onRewarded, nothing). `onRewarded` runs only when the ad
// network reports the reward; with no bridge nothing runs.
void showRewardedAd(engine::ActionList onRewarded);
// BridgeController::CheckShowInter; false without a bridge.
bool checkShowInter();
// BridgeController::ShowIntersitialAd(onClosed); false (nothing shown) without a bridge.
bool showIntersitialAd(engine::ActionList onClosed);
// BridgeController::ShowBannerAd / HideBannerAD.
void showBannerAd();
void hideBannerAd();
// CrossPromotionControllerScene::showVideoCrossPromotion / hideVideoCrossPromotion.
void showVideoCrossPromotion();
void hideVideoCrossPromotion();
// EvenADS::Even_PlayGameWin((2, 5), (5, 10)).
void evenPlayGameWin();
// ShopController::checkKnifeUnlock(rare): the knives of that rarity not owned yet, as
// (index in the rarity table, key); empty without a shop.
std::vector<std::pair<int, std::string>> checkKnifeUnlock(int rare);
// ShopController::loadSkin.
void loadSkin();

}  // namespace links

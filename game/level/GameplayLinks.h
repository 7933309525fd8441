#pragma once
// The level controller's calls into controllers of other areas (shop, hand, services) that
// it only forwards to. Each call does nothing when that controller is not in the scene, or
// not part of this build yet.
#include <string>

#include "engine/core/Math.h"

namespace engine {
class Node;
}

namespace links {

// ShopController::setGloveCurrent: the equipped glove skin on the hand.
void setGloveCurrent();
// BridgeController::UserPropertyData.
void userProperty(const std::string& name, const std::string& value);
// EvenADS::Even_PlayGame(5, 10, 15): a play started.
void evenPlayGame();
// EvenADS::Even_SessionStart((2, 5), (5, 10)).
void evenSessionStart();
// CrossPromotionControllerScene::showVideoCrossPromotionStart.
void showVideoCrossPromotionStart();
// HandControll::setAnimHand on the hand's own animator.
void setAnimHand(const std::string& nameAnimation, bool loop, float delay, bool isNextAnim,
                 const std::string& nextAnimation, bool loopNextAnimation, float delayNextAnim);
// The shoot of a glove or TNT projectile node (GloveBulletController / TNTBulletController).
void shootSuperWeaponBullet(engine::Node& bullet, const engine::vec3& velocity);

}  // namespace links

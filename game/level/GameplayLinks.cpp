/*
 * Passes calls from the level on to the shop, hand and service singletons, and fires glove or TNT
 * projectiles through the component found on their node. The singletons are tested at each call,
 * so a scene may lack them. No state is kept here.
 */
#include "game/level/GameplayLinks.h"

#include "engine/core/Node.h"

#include "game/actors/GloveBulletController.h"
#include "game/actors/TNTBulletController.h"
#include "game/level/HandControll.h"
#include "game/services/BridgeController.h"
#include "game/services/CrossPromotionControllerScene.h"
#include "game/services/EvenADS.h"
#include "game/shop/ShopController.h"

namespace links {

void setGloveCurrent() {
    if (ShopController::instance) ShopController::instance->setGloveCurrent();
}

void userProperty([[maybe_unused]] const std::string& name, [[maybe_unused]] const std::string& value) {
    if (BridgeController::instance) BridgeController::instance->UserPropertyData(name, value);
}

void evenPlayGame() {
    if (EvenADS::instance) EvenADS::instance->Even_PlayGame(5, 10, 15);
}

void evenSessionStart() {
    if (EvenADS::instance) EvenADS::instance->Even_SessionStart({2, 5}, {5, 10});
}

void showVideoCrossPromotionStart() {
    if (CrossPromotionControllerScene::instance)
        CrossPromotionControllerScene::instance->showVideoCrossPromotionStart();
}

// The hand is both the receiver and the source of the animator, so the instance is read once and
// used for both.
void setAnimHand(const std::string& nameAnimation, bool loop, float delay, bool isNextAnim,
                 const std::string& nextAnimation, bool loopNextAnimation, float delayNextAnim) {
    if (HandControll* hand = HandControll::instance)
        hand->setAnimHand(hand->anim.get(), nameAnimation, loop, delay, isNextAnim, nextAnimation, loopNextAnimation,
                          delayNextAnim);
}

// The glove component is looked up first, so a node carrying both fires as a glove. A node with
// neither is left alone, without a warning.
void shootSuperWeaponBullet(engine::Node& bullet, const engine::vec3& velocity) {
    if (auto* glove = bullet.getComponent<GloveBulletController>())
        glove->shoot(velocity);
    else if (auto* tnt = bullet.getComponent<TNTBulletController>())
        tnt->shoot(velocity);
}

}  // namespace links

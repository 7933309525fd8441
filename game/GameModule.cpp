#include "game/GameModule.h"

#include "game/actors/ActorsModule.h"
#include "game/actors/HazardsModule.h"
#include "game/actors/PrankModule.h"
#include "game/actors/RagdollHelper.h"
#include "game/actors/SuperWeaponModule.h"
#include "game/data/DataModule.h"
#include "game/level/GameplayController.h"
#include "game/services/ServicesModule.h"
#include "game/shop/FaceCustomController.h"
#include "game/shop/ShopController.h"
#include "game/shop/Turtorial.h"
#include "game/ui/BackButton.h"
#include "game/ui/HitEffects.h"
#include "game/ui/LoadingScene.h"
#include "game/ui/Outliner.h"
#include "game/ui/PlayerOptions.h"
#include "game/ui/ScrollingUI.h"
#include "game/ui/ShootingBlocker.h"
#include "game/ui/SoundController.h"
#include "game/ui/TweenComponent.h"
#include "game/ui/UIController.h"

// One line per area; an area that adds component types adds its registration here.
void registerGameComponents() {
    registerDataComponents();
    registerRagdollComponents();
    registerActorsComponents();
    registerSoundComponents();
    registerTweenComponents();
    registerUIComponents();
    registerHitEffectsComponents();
    registerShootingBlocker();
    registerBackButton();
    registerWidgetComponents();
    registerOutlineComponents();
    registerPlayerOptions();
    registerLevelComponents();
    registerShopComponents();
    registerFaceCustomComponents();
    registerTutorialComponents();
    registerHazardsComponents();
    registerSuperWeaponComponents();
    registerLoadingComponents();
    registerServicesComponents();
    registerPrankComponents();
    registerActorsComponents();
}

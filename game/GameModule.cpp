#include "game/GameModule.h"

#include "game/actors/ActorsModule.h"
#include "game/actors/HazardsModule.h"
#include "game/actors/PrankModule.h"
#include "game/actors/RagdollHelper.h"
#include "game/actors/SuperWeaponModule.h"
#include "game/data/DataHooks.h"
#include "game/data/DataModule.h"
#include "game/level/GameplayController.h"
#include "game/services/ServicesModule.h"
#include "game/shop/FaceCustomController.h"
#include "game/shop/ShopController.h"
#include "game/shop/Turtorial.h"
#include "game/ui/BackButton.h"
#include "game/ui/LoadingScene.h"
#include "game/ui/Outliner.h"
#include "game/ui/PlayerOptions.h"
#include "game/ui/ScrollingUI.h"
#include "game/ui/ShootingBlocker.h"
#include "game/ui/SoundController.h"
#include "game/ui/TweenComponent.h"
#include "game/ui/UIController.h"

namespace {

// What the data layer tells the rest of the game (DataHooks). It sits here, above every layer,
// because its answers go to three of them: the UI hub, the level and the services.
class GameDataHooks final : public DataHooks {
public:
    void showNotice(const std::string& text) override {
        if (UIController::instance) UIController::instance->setNoticationText(text);
    }
    void refreshDiamond() override {
        if (UIController::instance) UIController::instance->setDiamond();
    }
    void refreshUpgrades() override {
        if (GameplayController::instance) GameplayController::instance->setUIUpgrade();
    }
    void logEvent(const std::string& name, const std::vector<Parameter>& parameters) override {
        UIController* ui = UIController::instance;
        if (!ui) return;
        if (parameters.empty())
            ui->logEvent(name);
        else
            ui->logEvent(name, parameters);
    }
    void startServices(engine::World& world) override { ensureServices(world); }
};

}  // namespace

// One line per area; an area that adds component types adds its registration here.
void registerGameComponents() {
    static GameDataHooks dataHooks;
    DataHooks::instance = &dataHooks;
    registerDataComponents();
    registerRagdollComponents();
    registerActorsComponents();
    registerSoundComponents();
    registerTweenComponents();
    registerUIComponents();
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

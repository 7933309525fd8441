#pragma once
// ShopController: the skin shop of the game scene, reached through `instance`.
//
// Four pages: knife tiers 1, 2 and 3 and the gloves. The player never picks a new skin: a
// roll (coins, or a rewarded ad on the first tier) draws one of the skins not owned yet by
// its weight, and a short spin runs a highlight over the locked cells before it lands on the
// won one. Ownership and the skin in use live in the save record, re-read by every
// operation; the shop keeps no state of its own between operations. A skin's key is also the
// name of its shop cell, of its knife model and of its glove model, so everything is matched
// by name.
//
// Panel shape (child positions): skinPanel 0 -> 0 -> 0 holds the page containers 0..3; each
// cell: 0 icon, 1 lock overlay, 2 in-use mark (its child 1 a second icon), 3 spin highlight.
// skinPanel 0 -> 3 holds the button groups 0..3: child 0 the watch-ad button (text at
// 0 -> 0), child 1 the roll button (text at 0 -> 1).
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/data/StaticVar.h"
#include "game/level/LevelShop.h"

class ShopController : public engine::Component, public LevelShop {
public:
    ENGINE_COMPONENT(ShopController)
    using NodeRef = engine::Ref<engine::Node>;
    // One locked skin: (position in the page's key table, key).
    using LockedSkin = std::pair<int, std::string>;

    static constexpr int pageCount = 4;
    static constexpr int glovePage = 3;

    static inline ShopController* instance = nullptr;

    NodeRef skinPanel;
    // Full-screen touch blocker, shown while a spin runs (the prank scenes use it the same way).
    NodeRef notRaycastShop;
    void blockTaps(bool blocked) override;

    void fields(engine::Fields& f) override;
    void awake() override;
    void start() override;
    void onDestroy() override;

    // ---- pages
    void loadSkin() override;
    // The tabs: shows page i and its button group, hides the others.
    void showPage(int i);

    // ---- choosing the skin in use (the pressed cell asks for its own skin)
    void changeKnife(engine::Node* t_Click);
    void changeGloves(engine::Node* t_Click);

    // ---- rolls
    void rollWeaponNormalByCoin();
    void rollWeaponRare2ByCoin();
    void rollWeaponRare3ByCoin();
    void rollGloves_1_ByCoin();
    void rollWeaponNormalByReward();

    // ---- coins for a rewarded ad
    void watchCoinRare1();
    void watchCoinRare2();
    void watchCoinGloves_1();
    void watchCoinInShop();

    // ---- ownership
    std::vector<std::string> getKnifeUnlock() const;
    std::vector<std::string> getGloveUnlock() const;
    // Knife tier `rare` (0, 1 or 2; anything else reads as 0), in table order.
    std::vector<LockedSkin> checkKnifeUnlock(int rare) const override;
    std::vector<LockedSkin> checkGloveUnlock() const;
    // Appends the key to the owned skins and makes it the one in use, in one record write.
    void unlockKnife(const std::string& newKnife);
    void unlockGlove(const std::string& newGlove);
    // Shows the hand's glove model named by GloveSkinChoose and hides the others.
    void setGloveCurrent() override;

    // ---- weighted pick, then the spin
    void rollWeaponNormal(std::vector<LockedSkin> knifeLocks);
    void rollWeaponRare2(std::vector<LockedSkin> knifeLocks);
    void rollWeaponRare3(std::vector<LockedSkin> knifeLocks);
    void rollGlove(std::vector<LockedSkin> gloveLocks);
    // The weighted pick alone: a position in `locks` by the page's weights at the locked
    // skins' table positions (weight 0 never wins); -1 for an empty list.
    int pickLocked(int page, const std::vector<LockedSkin>& locks) const;

    // `id`: the won position in the locked list; `keyLockNumber`: the key-table positions of
    // the locked skins; then the won key and the page container. The skin is stored only at
    // the end, so coins are the only thing a spin cut short has taken.
    engine::Routine spinWeapon(int id, std::vector<int> keyLockNumber, std::string newWeapon, NodeRef pageWeapon);
    engine::Routine spinGlove(int id, std::vector<int> keyLockNumber, std::string newGlove, NodeRef pageGlove);

    // The page container of page `page` (0..3), or null when the panel lacks it.
    engine::Node* pageContainer(int page) const;
    // The button group of page `page`, or null.
    engine::Node* buttonGroup(int page) const;
    // The running spin, if any.
    engine::RoutineHandle spinRoutine;

private:
    void bindSceneControls();
    // Gives every cell button that asks for changeKnife / changeGloves the cell itself.
    void wireCellButtons();
    void rollByCoin(int page);
    void rollPage(int page, std::vector<LockedSkin> locks);
    void watchCoin(int coins, StaticVar::keySound sound, const char* source, StaticVar::eventKey event);
    std::vector<LockedSkin> lockedOf(int page) const;
    engine::Routine spin(bool isGlove, int id, std::vector<int> keyLockNumber, std::string newSkin, NodeRef page);
};

// Registers the shop with the content registry.
void registerShopComponents();

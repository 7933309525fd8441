/*
 * Runs the shop's skin pages: three of knives and one of gloves, which share one set of code and
 * differ only in the tables pageOf() binds to a page index. The save record is the source of
 * truth: choosing and unlocking write it, then loadSkin() redraws the cells from it. A roll goes
 * from the list of locked skins through a weighted pick to a timed spin, and the won skin is
 * recorded when that spin ends. Cells are named after their skin keys by loadSkin(), so it has to
 * run before a press on a cell can mean anything. Watching an ad either adds coins or, on the
 * first page, starts a roll without a price.
 */
#include "game/shop/ShopController.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>
#include <span>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Events.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/contracts/ShopPanel.h"
#include "game/data/JsonRead.h"
#include "game/data/SaveGame.h"
#include "game/data/StaticVar.h"
#include "game/data/TemplateList.h"
#include "game/level/GameplayController.h"
#include "game/level/HandControll.h"
#include "game/services/BridgeController.h"
#include "game/shop/FaceCustomController.h"
#include "game/ui/UIController.h"
#include "game/ui/UiShop.h"

using engine::Node;
using engine::Routine;
using eventKey = StaticVar::eventKey;
using keySound = StaticVar::keySound;

namespace {

// What binds one page: key table, weights, costs ([0] coins per ad, [1] coins per roll),
// icons (from the scene's TemplateList) and the source text of a roll's spend.
struct Page {
    const std::vector<std::string>& keys;
    const std::vector<int>& weights;
    const std::vector<int>& costs;
    // A pointer to member, not to a list: the page table is static and outlasts a scene, so the
    // icons are looked up in the current TemplateList at each redraw.
    std::vector<TemplateList::Image> TemplateList::*icons;
    const char* rollSource;
};

// The index is clamped, so a wrong one gives a neighbouring page and never reads outside the
// table: -1 gives page 0 and 7 gives page 3. The order of the rows must match the order of the
// page containers and button groups in the panel, since one index serves all of them.
const Page& pageOf(int page) {
    static const Page pages[ShopController::pageCount] = {
        {StaticVar::knifeKeyRare1, StaticVar::knifeKeyRare1Rate, StaticVar::costRare1, &TemplateList::knifeRare1Icon,
         "random_knife_1"},
        {StaticVar::knifeKeyRare2, StaticVar::knifeKeyRare2Rate, StaticVar::costRare2, &TemplateList::knifeRare2Icon,
         "random_knife_2"},
        {StaticVar::knifeKeyRare3, StaticVar::knifeKeyRare3Rate, StaticVar::costRare3, &TemplateList::knifeRare3Icon,
         "random_knife_3"},
        {StaticVar::gloveKeyRare, StaticVar::gloveKeyRareRate, StaticVar::costGloves, &TemplateList::gloveIcon,
         "random_gloves"},
    };
    return pages[std::clamp(page, 0, ShopController::pageCount - 1)];
}

bool contains(const std::vector<std::string>& list, const std::string& key) {
    return std::find(list.begin(), list.end(), key) != list.end();
}

// The three knife pages share one list in the record, and gloves have their own. When the record
// yields no list, nothing counts as owned and every key is locked.
std::vector<std::string> ownedOf(const nlohmann::ordered_json& record, bool gloves) {
    return jsonread::texts(record, gloves ? "GloveSkinUnlock" : "KnifeUnlock").value_or(std::vector<std::string>{});
}

std::string inUseOf(const nlohmann::ordered_json& record, bool gloves) {
    return jsonread::text(record, gloves ? "GloveSkinChoose" : "KnifeChoose").value_or("");
}

void setKnifeCurrent() {
    if (GameplayController::instance) GameplayController::instance->setKnifeCurrent();
}

// The rewarded ad of the bridge: `onRewarded` runs only when the network reports the reward.
// With no bridge in the scene nothing is granted.
void showRewardedAd(engine::ActionList onRewarded) {
    if (BridgeController::instance) BridgeController::instance->ShowRewardedAd(std::move(onRewarded));
}

// Shows `icon` on `image` at height 200, keeping the picture's aspect.
void showIcon(Node* node, const TemplateList::Image& icon) {
    auto* image = node ? node->getComponent<engine::Image>() : nullptr;
    if (!image || !icon) return;
    // The sprite is rebuilt only when the texture differs, so the repeated redraws of loadSkin()
    // keep the one already made.
    if (!image->sprite || image->sprite->texture != icon) image->sprite = engine::Sprite::fromTexture(icon);
    image->setNativeSize();
    auto* rect = node->getComponent<engine::RectTransform>();
    const engine::vec2 native = image->sprite ? image->sprite->size : engine::vec2(0.f);
    // Width follows from the native aspect: a 300 x 150 picture becomes 400 x 200. The height
    // check avoids a division by zero for an empty sprite.
    if (rect && native.y > 0.f) rect->setSizeDelta({native.x / native.y * 200.f, 200.f});
}

}  // namespace

namespace {

// The shop screens the UI hub's menu buttons open (UiShop).
class ShopScreens final : public UiShop {
public:
    // Both screens look their controller up at the moment of the call, so a menu button pressed in
    // a scene without it does nothing.
    void showShop(bool shown) override {
        if (ShopController::instance) setActive(ShopController::instance->skinPanel.get(), shown);
    }
    void openFaceCustom() override {
        if (FaceCustomController::instance) FaceCustomController::instance->openFaceCustom();
    }
};

}  // namespace

// The screens object is a function-local static because UiShop::instance keeps its plain address,
// which must stay valid after this function returns.
void registerShopComponents() {
    engine::ComponentRegistry::instance().add<ShopController>();
    static ShopScreens screens;
    UiShop::instance = &screens;
}

void ShopController::fields(engine::Fields& f) {
    f("skinPanel", skinPanel);
    f("notRaycastShop", notRaycastShop);
}

// ---------------------------------------------------------------- life cycle

void ShopController::awake() {
    // A second controller removes its own node and leaves before binding anything, so the first
    // one stays in charge of both instance pointers.
    if (instance && instance != this) {
        world().destroy(&node());
        return;
    }
    instance = this;
    LevelShop::instance = this;
    // start() asks for this call by its name, so the two strings must stay equal.
    bindInvoke("loadSkin", [this] { loadSkin(); });
    bindSceneControls();
    wireCellButtons();
}

void ShopController::start() { invoke("loadSkin", 0.1f); }

void ShopController::onDestroy() {
    // A duplicate destroyed by awake() also comes through here; without this check it would clear
    // the pointers of the controller that is still in use.
    if (instance != this) return;
    instance = nullptr;
    LevelShop::instance = nullptr;
}

// Switches the same node as spin() does. Nothing is counted, so the last call decides whether taps
// are blocked.
void ShopController::blockTaps(bool blocked) {
    if (Node* n = notRaycastShop.get()) n->setActive(blocked);
}

// The names are the contract with the buttons set up in content: renaming a method here is free,
// renaming its string cuts the button off. The page buttons use showPage_0 to showPage_3, and each
// closure copies its own index.
void ShopController::bindSceneControls() {
    bindInvoke("rollWeaponNormalByCoin", [this] { rollWeaponNormalByCoin(); });
    bindInvoke("rollWeaponRare2ByCoin", [this] { rollWeaponRare2ByCoin(); });
    bindInvoke("rollWeaponRare3ByCoin", [this] { rollWeaponRare3ByCoin(); });
    bindInvoke("rollGloves_1_ByCoin", [this] { rollGloves_1_ByCoin(); });
    bindInvoke("rollWeaponNormalByReward", [this] { rollWeaponNormalByReward(); });
    bindInvoke("watchCoinRare1", [this] { watchCoinRare1(); });
    bindInvoke("watchCoinRare2", [this] { watchCoinRare2(); });
    bindInvoke("watchCoinGloves_1", [this] { watchCoinGloves_1(); });
    bindInvoke("watchCoinInShop", [this] { watchCoinInShop(); });
    for (int i = 0; i < pageCount; ++i) bindInvoke("showPage_" + std::to_string(i), [this, i] { showPage(i); });
}

void ShopController::wireCellButtons() {
    // A call bound in content carries no argument, but choosing needs the pressed cell: the
    // cell's own button hands itself over instead.
    Node* self = &node();
    for (int page = 0; page < pageCount; ++page) {
        Node* container = pageContainer(page);
        if (!container) continue;
        const char* method = page == glovePage ? "changeGloves" : "changeKnife";
        for (int i = 0; i < container->childCount(); ++i) {
            Node* cell = container->child(i);
            auto* button = cell->getComponent<engine::Button>();
            if (!button) continue;
            // Matches only calls aimed at this node and at the method that fits the page, so other
            // calls bound to the same button are left as they are.
            const auto asks = [&](const engine::BoundCall& c) { return c.method == method && c.target.get() == self; };
            if (std::none_of(button->calls.begin(), button->calls.end(), asks)) continue;
            // The bound call has to go, or a press would run it besides the handler added below.
            // It also makes a second pass harmless: the button no longer matches above, so it gets
            // no second handler.
            std::erase_if(button->calls, asks);
            // The handler holds references, not raw pointers, and looks both up when pressed; if
            // the shop or the cell is gone by then, the press does nothing.
            engine::Ref<ShopController> shop = this;
            NodeRef cellRef = cell;
            const bool gloves = page == glovePage;
            button->onClick += [shop, cellRef, gloves] {
                ShopController* s = shop.get();
                Node* c = cellRef.get();
                if (!s || !c) return;
                if (gloves)
                    s->changeGloves(c);
                else
                    s->changeKnife(c);
            };
        }
    }
}

// ---------------------------------------------------------------- panel

Node* ShopController::pageContainer(int page) const {
    return childAt(contracts::skinPanel::pages(skinPanel.get()), page);
}

Node* ShopController::buttonGroup(int page) const {
    return childAt(contracts::skinPanel::buttonGroups(skinPanel.get()), page);
}

// Redraws every page from a single read of the record. It changes nothing in the save, so it can
// be called at any time, but a caller that changes ownership or choice must write the record
// first.
void ShopController::loadSkin() {
    namespace sp = contracts::skinPanel;
    if (!skinPanel) return;
    const auto record = SaveGame::readRecord();
    TemplateList* templates = TemplateList::instance;
    for (int p = 0; p < pageCount; ++p) {
        const Page& page = pageOf(p);
        const bool gloves = p == glovePage;
        const auto owned = ownedOf(record, gloves);
        const std::string inUse = inUseOf(record, gloves);
        bool anyLocked = false;

        if (Node* container = pageContainer(p)) {
            const std::vector<TemplateList::Image>* icons = templates ? &(templates->*page.icons) : nullptr;
            for (int i = 0; i < container->childCount(); ++i) {
                Node* cell = container->child(i);
                // A page may have more cells than keys: with 6 keys and 9 cells, cells 6 to 8 are
                // hidden.
                if (i >= static_cast<int>(page.keys.size())) {
                    setActive(cell, false);
                    continue;
                }
                const std::string& key = page.keys[i];
                setActive(cell, true);
                // The name is how a pressed cell tells changeKnife() and changeGloves() which skin
                // it stands for.
                cell->setName(key);
                // An icon list shorter than the key table leaves the remaining cells with the
                // picture they already have.
                if (icons && i < static_cast<int>(icons->size())) {
                    showIcon(childAt(cell, sp::kIcon), (*icons)[i]);
                    showIcon(sp::inUseIcon(cell), (*icons)[i]);
                }
                // Clears a highlight that a spin may have left on.
                setActive(childAt(cell, sp::kHighlight), false);
                setActive(childAt(cell, sp::kInUse), key == inUse);
                const bool locked = !contains(owned, key);
                setActive(childAt(cell, sp::kLock), locked);
                // Counts only cells that are shown. It decides below whether the page still offers
                // a roll; a page without a container counts as having nothing locked.
                anyLocked = anyLocked || locked;
            }
        }

        Node* group = buttonGroup(p);
        if (auto* t = textOf(sp::watchText(group))) t->text = "+" + std::to_string(page.costs[0]);
        setActive(sp::coinRoll(group), anyLocked);
        setActive(sp::adRoll(group), anyLocked);  // the first page's roll for an ad, like its coin roll
        if (anyLocked)
            if (auto* t = textOf(sp::coinRollPrice(group))) t->text = std::to_string(page.costs[1]);
    }
}

// Pages and button groups are switched with the same index, so their children must stand in the
// same order. Tabs are not hidden; only the part marking the shown tab is switched on each.
void ShopController::showPage(int i) {
    StaticVar::setActiveChildNode(contracts::skinPanel::pages(skinPanel.get()), i);
    StaticVar::setActiveChildNode(contracts::skinPanel::buttonGroups(skinPanel.get()), i);
    if (Node* tabs = contracts::skinPanel::tabs(skinPanel.get()))
        for (int t = 0; t < tabs->childCount(); ++t)
            setActive(engine::childAt(tabs->child(t), contracts::skinPanel::kTabShown), t == i);
}

// ---------------------------------------------------------------- choosing

void ShopController::changeKnife(Node* t_Click) {
    if (!t_Click) return;
    const std::string key = t_Click->name();
    auto record = SaveGame::readRecord();
    // A press on a locked skin or on the one already in use ends here, without a write or a
    // redraw.
    if (!contains(ownedOf(record, false), key) || inUseOf(record, false) == key) return;
    record["KnifeChoose"] = key;
    // Must come before loadSkin(), which reads the record again to mark the skin in use.
    SaveGame::writeRecord(record);
    // The cell that was pressed has already given the button feedback: once per press.
    loadSkin();
    setKnifeCurrent();
}

void ShopController::changeGloves(Node* t_Click) {
    if (!t_Click) return;
    const std::string key = t_Click->name();
    auto record = SaveGame::readRecord();
    if (!contains(ownedOf(record, true), key) || inUseOf(record, true) == key) return;
    record["GloveSkinChoose"] = key;
    SaveGame::writeRecord(record);
    // The cell that was pressed has already given the button feedback: once per press.
    loadSkin();
    // Reads the choice back from the record, so it too depends on the write above.
    setGloveCurrent();
}

// ---------------------------------------------------------------- ownership

std::vector<std::string> ShopController::getKnifeUnlock() const { return ownedOf(SaveGame::readRecord(), false); }

std::vector<std::string> ShopController::getGloveUnlock() const { return ownedOf(SaveGame::readRecord(), true); }

// Pairs each locked key with its position in the page's key table. With keys A, B, C, D and B
// owned the result is (0, A), (2, C), (3, D): the positions keep pointing at the right weights and
// cells although the list is shorter.
std::vector<ShopController::LockedSkin> ShopController::lockedOf(int page) const {
    const auto& keys = pageOf(page).keys;
    const auto owned = page == glovePage ? getGloveUnlock() : getKnifeUnlock();
    std::vector<LockedSkin> locked;
    for (int i = 0; i < static_cast<int>(keys.size()); ++i)
        if (!contains(owned, keys[i])) locked.emplace_back(i, keys[i]);
    return locked;
}

std::vector<ShopController::LockedSkin> ShopController::checkKnifeUnlock(int rare) const {
    // Anything but 0 to 2 falls back to page 0. In particular 3 is not passed on, as it would give
    // the glove page.
    return lockedOf(rare >= 0 && rare <= 2 ? rare : 0);
}

std::vector<ShopController::LockedSkin> ShopController::checkGloveUnlock() const { return lockedOf(glovePage); }

// Adds the knife and puts it in use in one write. The key is appended without looking for a
// duplicate, so callers pass one that is still locked, as the rolls do. The record is read here
// rather than handed in, so changes saved while a spin was running are kept.
void ShopController::unlockKnife(const std::string& newKnife) {
    auto record = SaveGame::readRecord();
    auto owned = ownedOf(record, false);
    owned.push_back(newKnife);
    record["KnifeUnlock"] = owned;
    record["KnifeChoose"] = newKnife;
    SaveGame::writeRecord(record);
}

void ShopController::unlockGlove(const std::string& newGlove) {
    auto record = SaveGame::readRecord();
    auto owned = ownedOf(record, true);
    owned.push_back(newGlove);
    record["GloveSkinUnlock"] = owned;
    record["GloveSkinChoose"] = newGlove;
    SaveGame::writeRecord(record);
}

// Shows the one glove model whose node name equals the chosen key and hides the others. The model
// nodes must therefore be named like the glove keys; if none matches, all are hidden.
void ShopController::setGloveCurrent() {
    Node* holder = HandControll::instance ? HandControll::instance->glovePointList.get() : nullptr;
    if (!holder) return;
    const std::string choose = inUseOf(SaveGame::readRecord(), true);
    for (int i = 0; i < holder->childCount(); ++i) setActive(holder->child(i), holder->child(i)->name() == choose);
}

// ---------------------------------------------------------------- rolls

void ShopController::rollWeaponNormalByCoin() { rollByCoin(0); }
void ShopController::rollWeaponRare2ByCoin() { rollByCoin(1); }
void ShopController::rollWeaponRare3ByCoin() { rollByCoin(2); }
void ShopController::rollGloves_1_ByCoin() { rollByCoin(glovePage); }

void ShopController::rollByCoin(int page) {
    auto locks = lockedOf(page);
    // Checked before the spend, so a page with nothing left to win takes no coins.
    if (locks.empty()) return;
    const Page& p = pageOf(page);
    const int cost = p.costs[1];
    if (!SaveGame::instance) {
        engine::log::warn("ShopController: no save store in the scene; the roll takes no coins and gives nothing");
        return;
    }
    // The spend is the gate: the roll starts only if the store accepts the negative change.
    if (!SaveGame::instance->changeDiamond(-cost, p.rollSource)) {
        // Replaces the notice the refused spend has just shown.
        UIController::showNotice("You not enough " + std::to_string(cost) + " coins !");
        return;
    }
    rollPage(page, std::move(locks));
}

void ShopController::rollWeaponNormalByReward() {
    auto locks = lockedOf(0);
    if (locks.empty()) return;
    engine::Ref<ShopController> shop = this;
    engine::ActionList reward;
    // The list of locked skins is copied into the closure when the ad is asked for, because the
    // reward arrives later, after this function has returned.
    reward += [shop, locks] {
        ShopController* s = shop.get();
        if (!s) return;
        s->rollWeaponNormal(locks);
        UIController::logReward(eventKey::RollKinfeReward);
    };
    showRewardedAd(std::move(reward));
}

// These four start a roll from a list the caller supplies and take no payment; charging or showing
// an ad belongs to the functions above.
void ShopController::rollWeaponNormal(std::vector<LockedSkin> knifeLocks) { rollPage(0, std::move(knifeLocks)); }
void ShopController::rollWeaponRare2(std::vector<LockedSkin> knifeLocks) { rollPage(1, std::move(knifeLocks)); }
void ShopController::rollWeaponRare3(std::vector<LockedSkin> knifeLocks) { rollPage(2, std::move(knifeLocks)); }
void ShopController::rollGlove(std::vector<LockedSkin> gloveLocks) { rollPage(glovePage, std::move(gloveLocks)); }

// Returns an index into `locks`, not a position on the page, or -1 for an empty list. For weights
// {50, 30, 20} with position 1 owned, the draw uses {50, 20}; a result of 1 then means locks[1],
// which is position 2.
int ShopController::pickLocked(int page, const std::vector<LockedSkin>& locks) const {
    if (locks.empty()) return -1;
    const Page& p = pageOf(page);
    std::vector<int> weights;
    for (const auto& entry : locks) {
        const int position = entry.first;
        // A position without a weight gets 0 instead of being skipped: the weights must stay
        // parallel to `locks`, or the drawn index would name another skin.
        weights.push_back(position >= 0 && position < static_cast<int>(p.weights.size()) ? p.weights[position] : 0);
    }
    const int k = StaticVar::totalArrayValue(weights);
    // The clamp guarantees a valid index whatever the draw returns, since rollPage() uses it
    // directly.
    return std::clamp(StaticVar::randomNumber(weights, k), 0, static_cast<int>(locks.size()) - 1);
}

// The winner is settled here, before anything moves; the spin only acts it out. `positions` keeps
// the order of `locks`, so the same id fits both.
void ShopController::rollPage(int page, std::vector<LockedSkin> locks) {
    const int id = pickLocked(page, locks);
    if (id < 0) return;
    std::vector<int> positions;
    for (const auto& entry : locks) positions.push_back(entry.first);
    const std::string won = locks[id].second;
    NodeRef container = pageContainer(page);
    spinRoutine = startRoutine(page == glovePage ? spinGlove(id, std::move(positions), won, container)
                                                 : spinWeapon(id, std::move(positions), won, container));
}

// ---------------------------------------------------------------- spin

Routine ShopController::spinWeapon(int id, std::vector<int> keyLockNumber, std::string newWeapon, NodeRef pageWeapon) {
    return spin(false, id, std::move(keyLockNumber), std::move(newWeapon), pageWeapon);
}

Routine ShopController::spinGlove(int id, std::vector<int> keyLockNumber, std::string newGlove, NodeRef pageGlove) {
    return spin(true, id, std::move(keyLockNumber), std::move(newGlove), pageGlove);
}

// The arguments are taken by value because the routine outlives the call that starts it; the
// helpers below refer to the routine's own copies. The fixed waits add up to 2.53 seconds, plus
// 0.08 and one frame per move: 14 moves take about 3.65 seconds and 14 frames.
Routine ShopController::spin(bool isGlove, int id, std::vector<int> keyLockNumber, std::string newSkin, NodeRef page) {
    const int n = static_cast<int>(keyLockNumber.size());
    // The page may be rebuilt while the spin waits: cells are looked up afresh at each step.
    const auto cellPart = [&page, &keyLockNumber, n](int j, int part) -> Node* {
        if (j < 0 || j >= n) return nullptr;
        // `j` counts locked skins and is turned into a child index here. With positions {0, 2, 3},
        // j = 1 is the cell at child 2, so owned cells are skipped by the running light.
        return childAt(childAt(page.get(), keyLockNumber[j]), part);
    };
    const auto highlight = [&](int j, bool on) { setActive(cellPart(j, contracts::skinPanel::kHighlight), on); };

    setActive(notRaycastShop.get(), true);
    // One locked skin: no moves, straight to the blink.
    const int moves = n == 0 ? 0 : n == 1 ? id : id + 3 * n;
    co_await engine::waitSeconds(0.5);

    int p = 0;
    UIController::playSound(keySound::RollingDot);
    co_await engine::waitSeconds(0.08);
    // Three full rounds and then on to the winner: with 4 locked skins and id 2 there are 2 + 12 =
    // 14 moves, and 14 % 4 = 2, so `p` ends on the id. Changing the start value of `p` or the
    // number of moves has to keep this equality.
    for (int i = 0; i < moves; ++i) {
        const int q = p;
        p = (p + 1) % n;  // n > 0 whenever there are moves
        highlight(p, true);
        UIController::playSound(keySound::RollingDot);
        // The next cell is lit one frame before the previous one goes dark, so the light does not
        // vanish between two cells.
        co_await engine::nextFrame();
        highlight(q, false);
        co_await engine::waitSeconds(0.08);
    }
    // Turns the winner's cell dark so that the first blink below is visible.
    highlight(p, false);
    co_await engine::waitSeconds(0.08);

    for (int blink = 0; blink < 2; ++blink) {
        highlight(id, true);
        UIController::playSound(keySound::RollingDot);
        co_await engine::waitSeconds(0.1);
        highlight(id, false);
        co_await engine::waitSeconds(0.06);
    }
    highlight(id, true);
    UIController::playSound(keySound::RollingClaim);
    co_await engine::waitSeconds(0.5);

    // Only the picture changes at this point; ownership is written further down, and loadSkin()
    // then draws the lock from the record.
    setActive(cellPart(id, contracts::skinPanel::kLock), false);
    co_await engine::waitSeconds(1.0);
    highlight(id, false);
    co_await engine::waitSeconds(0.05);

    if (isGlove) {
        unlockGlove(newSkin);
        // Has to follow unlockGlove(), because it reads the chosen glove from the record.
        setGloveCurrent();
    } else {
        unlockKnife(newSkin);
        setKnifeCurrent();
    }
    // Comes after the unlock so that the redraw shows the new skin as owned and in use, and hides
    // the roll buttons if it was the last locked one.
    loadSkin();
    // Last on purpose: taps stay blocked until the record and the cells agree again.
    setActive(notRaycastShop.get(), false);
}

// ---------------------------------------------------------------- coins for an ad

void ShopController::watchCoin(int coins, keySound soundKey, const char* source, eventKey event) {
    engine::ActionList reward;
    // `source` is copied into a string because the closure runs when the reward arrives, long
    // after the caller's pointer was handed in.
    reward += [coins, soundKey, source = std::string(source), event] {
        UIController::playSound(soundKey);
        if (SaveGame::instance) SaveGame::instance->changeDiamond(coins, source);
        UIController::logReward(event);
    };
    showRewardedAd(std::move(reward));
}

void ShopController::watchCoinRare1() {
    // The same table entry that loadSkin() prints on the page's ad button, so the amount shown and
    // the amount given stay equal.
    watchCoin(StaticVar::costRare1[0], keySound::Coin, "reward_coin_skinpanel", eventKey::CoinSkinReward);
}

void ShopController::watchCoinRare2() {
    watchCoin(StaticVar::costRare2[0], keySound::Coin, "reward_coin_skinpanel", eventKey::CoinSkinReward);
}

void ShopController::watchCoinGloves_1() {
    watchCoin(StaticVar::costGloves[0], keySound::Coin, "reward_panel_gloves", eventKey::RollGloveReward);
}

void ShopController::watchCoinInShop() {
    // This amount belongs to no page and comes from its own constant, not from a page's cost
    // table.
    watchCoin(StaticVar::coinWatchInShop, keySound::Receive, "reward_coin_shoppanel", eventKey::CoinShopReward);
}

#pragma once
// The menu's upgrade cards and bank widget, and the popups that pay out (tools/gen_scenes:
// upgradeCard, bankWidget, bankEarnPanel, specialChessPanel). Popups hold everything under
// their body, child 0 (LevelEndPanels.h).
#include "engine/core/Node.h"
#include "game/contracts/LevelEndPanels.h"

// An upgrade card group (under the menu's upgrade spot, one group per kind): child 0 the card,
// child 1 where the upgrade effect shows, child 2 the pooled effects.
namespace contracts::upgradeCard {
constexpr int kCard = 0;
constexpr int kEffectPoint = 1;
// Under the card.
constexpr int kLevel = 2;         // 0 the level text, 1 -> 0 the progress fill
constexpr int kCoinButton = 3;    // child 0 the price
constexpr int kNoCoinButton = 4;  // shown in place of the coin button when the player cannot pay
constexpr int kAdButton = 5;
constexpr int kMax = 6;  // shown once the upgrade is at its last level

inline engine::Node* card(engine::Node* group) { return engine::childAt(group, kCard); }
inline engine::Node* effectPoint(engine::Node* group) { return engine::childAt(group, kEffectPoint); }
inline engine::Node* levelText(engine::Node* card) { return engine::childAt(card, {kLevel, 0}); }
inline engine::Node* levelFill(engine::Node* card) { return engine::childAt(card, {kLevel, 1, 0}); }
inline engine::Node* priceText(engine::Node* card) { return engine::childAt(card, {kCoinButton, 0}); }
}  // namespace contracts::upgradeCard

// The bank widget on the menu: child 0 the pulsing button, its child 2 the progress bar.
namespace contracts::bankWidget {
inline engine::Node* button(engine::Node* bank) { return engine::childAt(bank, 0); }
inline engine::Node* fill(engine::Node* button) { return engine::childAt(button, {2, 0}); }
inline engine::Node* text(engine::Node* button) { return engine::childAt(button, {2, 1}); }
}  // namespace contracts::bankWidget

namespace contracts::bankEarnPanel {
// Under the body: child 1 -> child 2 the amount; child 2 the four payout groups.
inline engine::Node* amountText(engine::Node* panel) { return engine::childAt(popup::body(panel), {1, 2}); }
inline engine::Node* payoutGroups(engine::Node* panel) { return engine::childAt(popup::body(panel), 2); }
// Payout group 1 shows two advertisements: the second one, and the first one over it, hidden
// once it paid.
constexpr int kTwoAdsGroup = 1;
inline engine::Node* secondAd(engine::Node* group) { return engine::childAt(group, 0); }
inline engine::Node* firstAd(engine::Node* group) { return engine::childAt(group, 1); }
}  // namespace contracts::bankEarnPanel

namespace contracts::specialChestPanel {
// Under the body: child 0 -> child 1 -> child 0 the top prize's pictures (one per knife key),
// child 1 the chests, child 2 the advertisement button, child 3 close.
inline engine::Node* prizePictures(engine::Node* panel) { return engine::childAt(popup::body(panel), {0, 1, 0}); }
inline engine::Node* chests(engine::Node* panel) { return engine::childAt(popup::body(panel), 1); }
inline engine::Node* watchButton(engine::Node* panel) { return engine::childAt(popup::body(panel), 2); }
inline engine::Node* closeButton(engine::Node* panel) { return engine::childAt(popup::body(panel), 3); }
// One chest: child 0 closed, child 1 open with child 0 -> child 0 the amount.
inline engine::Node* closed(engine::Node* chest) { return engine::childAt(chest, 0); }
inline engine::Node* open(engine::Node* chest) { return engine::childAt(chest, 1); }
inline engine::Node* coinLabel(engine::Node* chest) { return engine::childAt(chest, {1, 0}); }
inline engine::Node* amountText(engine::Node* chest) { return engine::childAt(chest, {1, 0, 0}); }
}  // namespace contracts::specialChestPanel

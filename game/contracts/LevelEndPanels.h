#pragma once
// The popups at the end of a level (tools/gen_scenes: winPanel, losePanel, continuePanel,
// newWeaponPanel). Each popup's child 0 is its body; the accessors take the panel itself.
#include "engine/core/Node.h"

namespace contracts::popup {
constexpr int kBody = 0;
inline engine::Node* body(engine::Node* panel) { return engine::childAt(panel, kBody); }
}  // namespace contracts::popup

namespace contracts::winPanel {
// Under the body.
constexpr int kGift = 1;     // child 0 the bar: its child 0 the fill, child 1 the percentage
constexpr int kResult = 2;   // 0 kills (child 0 the text), 1 coins (child 0 the text), 2 the strip
constexpr int kButtons = 3;  // 0 claim (child 0 -> child 0 its text), 1 the second button

inline engine::Node* giftFill(engine::Node* panel) { return engine::childAt(popup::body(panel), {kGift, 0, 0}); }
inline engine::Node* giftText(engine::Node* panel) { return engine::childAt(popup::body(panel), {kGift, 0, 1}); }
inline engine::Node* killText(engine::Node* panel) { return engine::childAt(popup::body(panel), {kResult, 0, 0}); }
inline engine::Node* coinsText(engine::Node* panel) { return engine::childAt(popup::body(panel), {kResult, 1, 0}); }
inline engine::Node* claimButton(engine::Node* panel) { return engine::childAt(popup::body(panel), {kButtons, 0}); }
inline engine::Node* secondButton(engine::Node* panel) { return engine::childAt(popup::body(panel), {kButtons, 1}); }
inline engine::Node* claimText(engine::Node* panel) { return engine::childAt(claimButton(panel), {0, 0}); }

// The multiplier strip: the arrow runs between the two ends over the zones; each zone's child
// 0 is its glow, hidden as the arrow leaves it.
namespace strip {
constexpr int kZones = 0;
constexpr int kArrow = 1;
constexpr int kEnds = 2;  // 0 the left end, 1 the right end
constexpr int kZoneGlow = 0;
inline engine::Node* of(engine::Node* panel) { return engine::childAt(popup::body(panel), {kResult, 2}); }
inline engine::Node* zones(engine::Node* strip) { return engine::childAt(strip, kZones); }
inline engine::Node* arrow(engine::Node* strip) { return engine::childAt(strip, kArrow); }
inline engine::Node* leftEnd(engine::Node* strip) { return engine::childAt(strip, {kEnds, 0}); }
inline engine::Node* rightEnd(engine::Node* strip) { return engine::childAt(strip, {kEnds, 1}); }
inline engine::Node* zoneGlow(engine::Node* zone) { return engine::childAt(zone, kZoneGlow); }
}  // namespace strip

}  // namespace contracts::winPanel

namespace contracts::losePanel {
// The body's child 0 -> child 0: the level's number.
inline engine::Node* levelText(engine::Node* panel) { return engine::childAt(popup::body(panel), {0, 0}); }
}  // namespace contracts::losePanel

namespace contracts::continuePanel {
constexpr int kCountdown = 1;  // under the body
constexpr int kButtons = 2;    // 0 continue, 1 the skip control
inline engine::Node* countdownText(engine::Node* panel) { return engine::childAt(popup::body(panel), kCountdown); }
inline engine::Node* skipControl(engine::Node* panel) { return engine::childAt(popup::body(panel), {kButtons, 1}); }
}  // namespace contracts::continuePanel

namespace contracts::newWeaponPanel {
// Under the body: child 1 -> child 0 holds one picture per knife key; child 2 -> child 1 is the
// second button, shown a moment after the panel.
inline engine::Node* knifePictures(engine::Node* panel) { return engine::childAt(popup::body(panel), {1, 0}); }
inline engine::Node* secondButton(engine::Node* panel) { return engine::childAt(popup::body(panel), {2, 1}); }
}  // namespace contracts::newWeaponPanel

#pragma once
// Prank scenes: the scene point under a chapter's flag (tools/gen_maps: prankPoint), the woman
// (tools/gen_characters: womanTroll) and the option panels (tools/gen_scenes: optionPanel,
// rpsPanels).
#include "engine/core/Node.h"

namespace contracts::prankPoint {
constexpr int kManStart = 0;   // child 0 the man, hidden until he walks in
constexpr int kManTarget = 1;  // where he walks to
constexpr int kAnchors = 2;    // the effect anchors around the woman
// From child 3 on, the props each scene uses, shown while they play.
namespace scene1 {
constexpr int kSlapHand = 3, kPencil = 4, kFeather = 5;
}
namespace scene2 {
constexpr int kFeather = 3;
}
namespace scene3 {
constexpr int kPencil = 3, kFeather = 4;
}
namespace scene4 {
constexpr int kSlapHand = 3;
}
inline engine::Node* man(engine::Node* point) { return engine::childAt(point, {kManStart, 0}); }
inline engine::Node* anchor(engine::Node* point, int i) { return engine::childAt(point, {kAnchors, i}); }
// The slap hand's child 1 is where its effect shows.
inline engine::Node* slapEffectAnchor(engine::Node* hand) { return engine::childAt(hand, 1); }
}  // namespace contracts::prankPoint

namespace contracts::womanTroll {
// A prank chapter's woman stands first among its hostages.
constexpr int kInHostages = 0;
// Her status marks' child 1 holds the two marks the intro hides.
inline engine::Node* marks(engine::Node* statusMarks) { return engine::childAt(statusMarks, 1); }
}  // namespace contracts::womanTroll

// An option panel: child 0 holds one button per option.
namespace contracts::optionPanel {
inline engine::Node* buttons(engine::Node* panel) { return engine::childAt(panel, 0); }
inline engine::Node* button(engine::Node* panel, int option) { return engine::childAt(buttons(panel), option); }
}  // namespace contracts::optionPanel

namespace contracts::rpsPanel {
// The choice panel: children 1 (the signs) and 2 (the prompt) show once the choice can be made.
constexpr int kSigns = 1;
constexpr int kPrompt = 2;
// The result panel: child 0 the player's signs, child 1 hers (one per sign), 2 win, 3 lose.
constexpr int kPlayerSigns = 0;
constexpr int kWomanSigns = 1;
constexpr int kWin = 2;
constexpr int kLose = 3;
inline engine::Node* sign(engine::Node* result, int side, int sign) { return engine::childAt(result, {side, sign}); }
}  // namespace contracts::rpsPanel

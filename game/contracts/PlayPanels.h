#pragma once
// The screens around play (tools/gen_scenes: menuPanel with its campaign row, inGamePanel,
// shootBossPanel, superWeaponPanel).
#include "engine/core/Node.h"
#include "game/contracts/LevelEndPanels.h"

namespace contracts::menuPanel {
constexpr int kCampaign = 1;  // child 0 the campaign row
inline engine::Node* campaignRow(engine::Node* panel) { return engine::childAt(panel, {kCampaign, 0}); }
}  // namespace contracts::menuPanel

// The campaign row: level nodes at even positions, connectors between them.
namespace contracts::campaignRow {
inline engine::Node* levelNode(engine::Node* row, int j) { return engine::childAt(row, 2 * j); }
inline engine::Node* connectorBefore(engine::Node* row, int j) {
    return j > 0 ? engine::childAt(row, 2 * j - 1) : nullptr;
}
inline int levelCount(const engine::Node& row) { return (row.childCount() + 1) / 2; }

// Each level node has three faces, one shown at a time.
enum Face : int { kOrdinary = 0, kGift = 1, kBoss = 2, kFaceCount = 3 };
inline engine::Node* face(engine::Node* levelNode, int face) { return engine::childAt(levelNode, face); }
// In each face: child 1 the current-level mark, child 2 the completed mark. The ordinary face
// shows its number twice: child 0, and child 1 -> child 0 in the current-level colour.
inline engine::Node* currentMark(engine::Node* face) { return engine::childAt(face, 1); }
inline engine::Node* doneMark(engine::Node* face) { return engine::childAt(face, 2); }
inline engine::Node* numberText(engine::Node* face) { return engine::childAt(face, 0); }
inline engine::Node* currentNumberText(engine::Node* face) { return engine::childAt(face, {1, 0}); }
}  // namespace contracts::campaignRow

namespace contracts::inGamePanel {
constexpr int kTop = 0;
constexpr int kHowToPlay = 1;  // the first play's hint
// The top's child 0 is the progress bar: child 0 the fill, child 1 the level badge (child 0 its text).
inline engine::Node* progressBar(engine::Node* panel) { return engine::childAt(panel, {kTop, 0}); }
inline engine::Node* progressFill(engine::Node* panel) { return engine::childAt(progressBar(panel), 0); }
inline engine::Node* levelText(engine::Node* panel) { return engine::childAt(progressBar(panel), {1, 0}); }
inline engine::Node* howToPlay(engine::Node* panel) { return engine::childAt(panel, kHowToPlay); }
}  // namespace contracts::inGamePanel

namespace contracts::shootBossPanel {
inline engine::Node* firstBossHint(engine::Node* panel) { return engine::childAt(panel, 0); }
}  // namespace contracts::shootBossPanel

// The super-weapon offer: under the body, child 1 the three items (glove, TNT, headshot), each
// with its highlight at child 3; child 2 the advertisement button.
namespace contracts::superWeaponPanel {
inline engine::Node* items(engine::Node* panel) { return engine::childAt(popup::body(panel), 1); }
inline engine::Node* adButton(engine::Node* panel) { return engine::childAt(popup::body(panel), 2); }
inline engine::Node* highlight(engine::Node* item) { return engine::childAt(item, 3); }
}  // namespace contracts::superWeaponPanel

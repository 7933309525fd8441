#pragma once
// The skin shop (tools/gen_scenes: skinPanel): pages of cells and one button group per page.
#include "engine/core/Node.h"
#include "game/contracts/LevelEndPanels.h"

namespace contracts::skinPanel {
// Under the body: child 0 the pages' scroll view, whose child 0 holds one container per page;
// child 3 one button group per page.
inline engine::Node* pages(engine::Node* panel) { return engine::childAt(popup::body(panel), {0, 0}); }
inline engine::Node* buttonGroups(engine::Node* panel) { return engine::childAt(popup::body(panel), 3); }
// Child 1 of the body: one tab per page; child 1 of a tab marks the page shown.
inline engine::Node* tabs(engine::Node* panel) { return engine::childAt(popup::body(panel), 1); }
constexpr int kTabShown = 1;

// One cell of a page.
constexpr int kIcon = 0;
constexpr int kLock = 1;       // shown while the skin is not owned
constexpr int kInUse = 2;      // shown on the skin in use; child 1 its icon
constexpr int kHighlight = 3;  // the roll's pointer
inline engine::Node* inUseIcon(engine::Node* cell) { return engine::childAt(cell, {kInUse, 1}); }

// A page's button group: child 0 the watch button (child 0 -> child 0 its text), child 1 the
// coin roll (child 0 -> child 1 its price), child 2 the roll for an advertisement.
inline engine::Node* watchButton(engine::Node* group) { return engine::childAt(group, 0); }
inline engine::Node* watchText(engine::Node* group) { return engine::childAt(group, {0, 0, 0}); }
inline engine::Node* coinRoll(engine::Node* group) { return engine::childAt(group, 1); }
inline engine::Node* coinRollPrice(engine::Node* group) { return engine::childAt(group, {1, 0, 1}); }
inline engine::Node* adRoll(engine::Node* group) { return engine::childAt(group, 2); }
}  // namespace contracts::skinPanel

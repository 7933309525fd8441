#pragma once
// Small UI shapes that components and the UI hub read by position (tools/gen_scenes: the
// counters, the loading panel, the settings rows, the year picker, the tutorial, the house ad
// views, the sound controller's holder).
#include "engine/core/Node.h"

namespace contracts::coinCounter {
// Child 0 the body: child 0 the icon, child 1 the balance.
inline engine::Node* balanceText(engine::Node* counter) { return engine::childAt(counter, {0, 1}); }
}  // namespace contracts::coinCounter

namespace contracts::keyCounter {
// One slot per key; each slot's child 0 is the filled key.
inline engine::Node* filledKey(engine::Node* slot) { return engine::childAt(slot, 0); }
}  // namespace contracts::keyCounter

// The loading panel: child 1 holds the bar image (its child 0) and the percentage (its child 1).
namespace contracts::loadingPanel {
inline engine::Node* bar(engine::Node* panel) { return engine::childAt(panel, {1, 0}); }
inline engine::Node* percentText(engine::Node* panel) { return engine::childAt(panel, {1, 1}); }
}  // namespace contracts::loadingPanel

// Settings: child 0's children 2, 3 and 4 are the sound, music and vibration rows.
namespace contracts::settingPanel {
constexpr int kFirstSwitchRow = 2;
inline engine::Node* rows(engine::Node* panel) { return engine::childAt(panel, 0); }
}  // namespace contracts::settingPanel

// An on/off switch (a settings row, the analytics switch): child 1 shows when the setting is
// off, child 2 when it is on.
namespace contracts::onOffSwitch {
inline engine::Node* offLook(engine::Node* row) { return engine::childAt(row, 1); }
inline engine::Node* onLook(engine::Node* row) { return engine::childAt(row, 2); }
}  // namespace contracts::onOffSwitch

// A year of the birth-year picker: its number is its own Text or its child 0's.
namespace contracts::yearElement {
inline engine::Node* label(engine::Node* element) { return engine::childAt(element, 0); }
}  // namespace contracts::yearElement

// The sound controller's node: child 0 holds one group of audio sources per sound.
namespace contracts::soundController {
inline engine::Node* holder(engine::Node* controller) { return engine::childAt(controller, 0); }
}  // namespace contracts::soundController

// The tutorial: child 0 the panel, child i of which is step i (a TutorialHint). A hint's child
// 0 is its content: child 0 the text box, child 1 the finger.
namespace contracts::tutorial {
inline engine::Node* panel(engine::Node* tutorial) { return engine::childAt(tutorial, 0); }
inline engine::Node* hintContent(engine::Node* hint) { return engine::childAt(hint, 0); }
inline engine::Node* textBox(engine::Node* content) { return engine::childAt(content, 0); }
inline engine::Node* finger(engine::Node* content) { return engine::childAt(content, 1); }
// The box's text is its last child (the rim and the inner face come first).
inline engine::Node* boxText(engine::Node* box) {
    return box && box->childCount() > 0 ? box->child(box->childCount() - 1) : nullptr;
}
}  // namespace contracts::tutorial

// The house ad views: the overlay's child 0 is its backdrop; the banner's child 0 the strip,
// whose child 0 is the picture.
namespace contracts::houseAd {
inline engine::Node* overlayBack(engine::Node* overlay) { return engine::childAt(overlay, 0); }
inline engine::Node* bannerStrip(engine::Node* banner) { return engine::childAt(banner, 0); }
inline engine::Node* bannerPicture(engine::Node* strip) { return engine::childAt(strip, 0); }
}  // namespace contracts::houseAd

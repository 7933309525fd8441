#pragma once
// The face photo panels (tools/gen_scenes: faceCustomPanel, previewPhotoPanel, cropPanel).
#include "engine/core/Node.h"
#include "game/contracts/LevelEndPanels.h"

// The slot list: under the body, child 0 -> child 0 holds two cells per slot, 2k the default
// face, 2k + 1 the photo.
namespace contracts::faceCustomPanel {
inline engine::Node* cells(engine::Node* panel) { return engine::childAt(popup::body(panel), {0, 0}); }
inline int defaultCell(int slot) { return 2 * slot; }
inline int photoCell(int slot) { return 2 * slot + 1; }

// The default cell: child 0 the default face in use (or the slot locked), child 1 the photo in use.
constexpr int kDefaultInUse = 0;
constexpr int kPhotoInUse = 1;

// The photo cell.
constexpr int kPhotoShown = 0;     // the photo in use; child 0 -> child 0 the photo image
constexpr int kPhotoNotShown = 1;  // the photo not in use; child 0 -> child 0 the photo image
constexpr int kAddPhoto = 2;       // no photo yet
constexpr int kLock = 3;           // child 1 -> child 0 the unlock price
inline engine::Node* photoImage(engine::Node* photoCell, int shownOrNot) {
    return engine::childAt(photoCell, {shownOrNot, 0, 0});
}
inline engine::Node* changePriceText(engine::Node* photoCell) {
    return engine::childAt(photoCell, {kPhotoNotShown, 1, 1, 0});
}
inline engine::Node* unlockPriceText(engine::Node* photoCell) { return engine::childAt(photoCell, {kLock, 1, 0}); }
}  // namespace contracts::faceCustomPanel

// The preview: child 0 the body, child 1 the camera view, child 2 an overlay.
namespace contracts::previewPhotoPanel {
constexpr int kBody = 0;
constexpr int kCameraView = 1;
constexpr int kOverlay = 2;
inline engine::Node* body(engine::Node* panel) { return engine::childAt(panel, kBody); }
inline engine::Node* cameraView(engine::Node* panel) { return engine::childAt(panel, kCameraView); }
inline engine::Node* overlay(engine::Node* panel) { return engine::childAt(panel, kOverlay); }

// Under the body: child 1 the photo (a RawImage), child 2 one marker per slot, child 3 the
// controls (0 retake, 1 pick again), child 4 the message line.
inline engine::Node* slotMarkers(engine::Node* body) { return engine::childAt(body, 2); }
inline engine::Node* retakeControl(engine::Node* body) { return engine::childAt(body, {3, 0}); }
inline engine::Node* pickAgainControl(engine::Node* body) { return engine::childAt(body, {3, 1}); }
inline engine::Node* messageLine(engine::Node* body) { return engine::childAt(body, 4); }

// Under the camera view: child 0 the live image, children 3 and 4 the front and back marks.
inline engine::Node* frontMark(engine::Node* view) { return engine::childAt(view, 3); }
inline engine::Node* backMark(engine::Node* view) { return engine::childAt(view, 4); }
}  // namespace contracts::previewPhotoPanel

// The square crop view (ImageCropper's node): child 0 the area, whose child 0 is the image
// and child 1 the selection; then the buttons.
namespace contracts::cropPanel {
inline engine::Node* area(engine::Node* panel) { return engine::childAt(panel, 0); }
inline engine::Node* image(engine::Node* area) { return engine::childAt(area, 0); }
inline engine::Node* selection(engine::Node* area) { return engine::childAt(area, 1); }
}  // namespace contracts::cropPanel

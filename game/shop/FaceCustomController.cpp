/*
 * Lets the player put photos on the face slots: it draws the slot list, gets a picture from the
 * camera, the gallery or a dropped file, and saves the result. Slot state lives in the
 * FaceCustomSave record, which each changing action reads afresh, edits, writes back and redraws
 * from. openChoosePhoto sets slotCurrent, which the later steps rely on. A picked file passes
 * through picked_ and the cropper, a camera shot comes directly, and both end in texture2DTemp
 * through showPending; only applyPhoto writes that photo to disk and marks it in the record.
 */
#include "game/shop/FaceCustomController.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <utility>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/platform/Gallery.h"
#include "engine/platform/Input.h"
#include "engine/platform/Permissions.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/contracts/FacePanels.h"
#include "game/data/JsonRead.h"
#include "game/data/SaveGame.h"
#include "game/data/Settings.h"
#include "game/data/StaticVar.h"
#include "game/data/TemplateList.h"
#include "game/shop/FacePhoto.h"
#include "game/ui/ImageCropper.h"
#include "game/ui/UIController.h"

using engine::Node;
using engine::Routine;
using nlohmann::ordered_json;
using keySaveGame = StaticVar::keySaveGame;

void registerFaceCustomComponents() {
    engine::ComponentRegistry::instance().add<FaceCustomController>();
    registerImageCropper();
}

namespace {

// A photo cell is chosen by a press only once it holds a photo; until then its add-photo
// control (or its lock) is what the player presses.
void setInteractable(Node* n, bool b) {
    if (auto* button = n ? n->getComponent<engine::Button>() : nullptr) button->interactable = b;
}

void setImage(Node* n, const std::shared_ptr<engine::Sprite>& sprite) {
    if (auto* image = n ? n->getComponent<engine::Image>() : nullptr) image->sprite = sprite;
}

// A RawImage with no picture draws its plain colour: a dark box until a photo shows.
void setRaw(Node* n, const std::shared_ptr<engine::Texture>& tex) {
    if (auto* raw = n ? n->getComponent<engine::RawImage>() : nullptr) {
        raw->texture = tex;
        // White lets the picture show in its own colours instead of tinted by the dark box. With
        // no texture the colour stays as it was.
        if (tex) raw->color = {1, 1, 1, 1};
    }
}

constexpr const char* nothingPending = "take or choose a photo first";

// A refusal stays readable for a few seconds, then gets out of the way of the next try.
void notice(const std::string& text) {
    if (UIController::instance) UIController::instance->setNoticationText(text, 3.f);
    engine::log::info("FaceCustom: {}", text);
}

void clearNotice() {
    if (UIController::instance)
        if (Node* p = UIController::instance->noticationTextPanel.get()) setActive(p, false);
}

// The face record as stored, its slot array checked: the record is rebuilt by SaveGame at
// start, so a slot that is not an object here reads as locked and empty.
ordered_json readFaces() { return SaveGame::readRecord(keySaveGame::FaceCustomSave); }

// The pointer points into `record`, so it is valid only while that record lives and its array is
// not resized. A missing array, an index out of range or an entry that is not an object gives
// null, which flag and fileName accept.
ordered_json* slotOf(ordered_json& record, int slot) {
    auto it = record.find("SlotDataTexture");
    if (it == record.end() || !it->is_array() || slot < 0 || slot >= int(it->size())) return nullptr;
    ordered_json& s = (*it)[size_t(slot)];
    return s.is_object() ? &s : nullptr;
}

bool flag(const ordered_json* slot, const char* member) {
    // A null slot, an absent member and a value that is not a boolean all read as false, so a
    // damaged slot counts as locked.
    return slot && jsonread::boolean(*slot, member).value_or(false);
}

std::string fileName(const ordered_json* slot, const char* member) {
    return slot ? jsonread::text(*slot, member).value_or("") : "";
}

engine::Material* faceMaterial(int slot) {
    TemplateList* t = TemplateList::instance;
    if (!t || slot < 0 || slot >= int(t->faceDefaultMaterial.size())) return nullptr;
    return t->faceDefaultMaterial[size_t(slot)].get();
}

void showOnFace(int slot, const std::shared_ptr<engine::Texture>& tex) {
    // A null texture leaves the material's present picture in place, so a failed load does not
    // blank the face.
    if (engine::Material* m = faceMaterial(slot); m && tex) m->texture = tex;
}

std::shared_ptr<engine::Texture> loadTexture(const std::string& file) {
    if (!SaveGame::instance) return nullptr;
    auto sprite = SaveGame::instance->LoadSprite(file);
    return sprite ? sprite->texture : nullptr;
}

// The live image turned as renderCam is (a quarter turn either way); the UI draws no turns.
std::shared_ptr<engine::Texture> turnedForDisplay(const engine::Texture& frame, bool counterClockwise) {
    const int w = frame.width(), h = frame.height();
    std::vector<uint8_t> out(size_t(w) * size_t(h) * 4);
    const auto& in = frame.pixels();
    // out is h wide, w high
    for (int r = 0; r < w; ++r)
        for (int c = 0; c < h; ++c) {
            // For a 4 by 3 frame the output is 3 wide and 4 high. Its first pixel (r = 0, c = 0)
            // comes from source column 3, row 0 when turned counter-clockwise, and from column 0,
            // row 2 when turned clockwise.
            const int sc = counterClockwise ? w - 1 - r : r;
            const int sr = counterClockwise ? c : h - 1 - c;
            // Pixels lie row by row with four bytes each. The source row is w pixels long but the
            // output row is h long, hence the different factors.
            const size_t from = (size_t(sr) * size_t(w) + size_t(sc)) * 4;
            const size_t to = (size_t(r) * size_t(h) + size_t(c)) * 4;
            for (int k = 0; k < 4; ++k) out[to + size_t(k)] = in[from + size_t(k)];
        }
    return engine::Texture::fromPixels(h, w, std::move(out), "CameraView");
}

}  // namespace

void FaceCustomController::fields(engine::Fields& f) {
    f("faceCustomPanel", faceCustomPanel);
    f("choosePhotoPanel", choosePhotoPanel);
    f("previewPhotoPanel", previewPhotoPanel);
    f("rawImage", rawImage);
    f("renderCam", renderCam);
    f("cropPanel", cropPanel);
}

// ---------------------------------------------------------------- life cycle

void FaceCustomController::awake() {
    // A duplicate leaves before it binds any control, so the scene's names keep pointing at the
    // first controller.
    if (instance && instance != this) {
        world().destroy(&node());
        return;
    }
    instance = this;
    bindSceneControls();
}

void FaceCustomController::start() {
    loadFaceCustom();
    setFaceMaterial();
}

void FaceCustomController::onDestroy() {
    // The cameras are a service of the whole world: a duplicate being destroyed must not stop the
    // one the living controller is using.
    if (instance == this) {
        instance = nullptr;
        if (auto* cams = world().findService<engine::Cameras>()) cams->stop();
    }
}

void FaceCustomController::bindSceneControls() {
    bindInvoke("openFaceCustom", [this] { openFaceCustom(); });
    bindInvoke("closeFaceCustom", [this] { closeFaceCustom(); });
    for (int s = 0; s < slotCount; ++s) {
        // The bound calls take no argument, so the slot number is part of the name, as in
        // "unlockSlot_0", and each lambda holds its own copy of s.
        const std::string n = std::to_string(s);
        bindInvoke("unlockSlot_" + n, [this, s] { unlockSlot(s); });
        bindInvoke("addNewTextureCustom_" + n, [this, s] { addNewTextureCustom(s); });
        bindInvoke("changeTextureCustomSlot_" + n, [this, s] { changeTextureCustomSlot(s); });
    }
    // Each slot has two cells, so the names run to 2 * slotCount - 1. The cell is looked up when
    // pressed, not when bound.
    for (int c = 0; c < 2 * slotCount; ++c)
        bindInvoke("chooseTexture_" + std::to_string(c), [this, c] { chooseTexture(slotCell(c)); });
    bindInvoke("openSnapPreview", [this] { openSnapPreview(); });
    bindInvoke("reSnap", [this] { reSnap(); });
    bindInvoke("openCamera", [this] { openCamera(); });
    bindInvoke("changeCameraDirection", [this] { changeCameraDirection(); });
    bindInvoke("takePhotoFromCam", [this] { takePhotoFromCam(); });
    bindInvoke("openLibraryPreview", [this] { openLibraryPreview(); });
    bindInvoke("reSelectLibrary", [this] { reSelectLibrary(); });
    bindInvoke("reChooseLibrary", [this] { reChooseLibrary(); });
    bindInvoke("showCropUI", [this] { showCropUI(); });
    bindInvoke("applyPhoto", [this] { applyPhoto(); });
    bindInvoke("closeChoosePhoto", [this] { closeChoosePhoto(); });
    bindInvoke("closePreview", [this] { closePreview(); });
}

void FaceCustomController::update() {
    // This comes before the early returns below, so the live image keeps moving when no file has
    // been dropped.
    pullCameraFrame();
    // A file dropped on the window while the choice or the preview is open is a gallery pick.
    const auto& drops = world().service<engine::Input>().droppedFiles();
    if (drops.empty() || slotCurrent < 0) return;
    ImageCropper* crop = cropper();
    // While the cropper is open a drop is ignored, so the picture being cropped is not replaced
    // under the player's hands.
    if (crop && crop->isOpen()) return;
    // slotCurrent keeps its last value after the panels close, so it cannot show that a photo is
    // being chosen now; the panels' own active state does.
    const bool choosing = choosePhotoPanel && choosePhotoPanel->activeSelf();
    const bool previewing = previewPhotoPanel && previewPhotoPanel->activeSelf();
    if (!choosing && !previewing) return;
    // The crop result and its messages appear in the preview, so a drop on the choice panel first
    // opens the preview in its gallery form.
    if (choosing) {
        setActive(choosePhotoPanel.get(), false);
        showPreview(false);
    }
    setActive(cameraView(), false);
    if (auto* cams = world().findService<engine::Cameras>()) cams->stop();
    // When several files are dropped at once, the last of them is used.
    usePickedFile(drops.back());
}

// ---------------------------------------------------------------- panels

Node* FaceCustomController::slotCell(int cell) const {
    return childAt(contracts::faceCustomPanel::cells(faceCustomPanel.get()), cell);
}
Node* FaceCustomController::previewBody() const { return contracts::previewPhotoPanel::body(previewPhotoPanel.get()); }
Node* FaceCustomController::cameraView() const {
    return contracts::previewPhotoPanel::cameraView(previewPhotoPanel.get());
}
ImageCropper* FaceCustomController::cropper() const {
    return cropPanel ? cropPanel->getComponent<ImageCropper>() : nullptr;
}

std::string FaceCustomController::previewMessage() const {
    Node* line = contracts::previewPhotoPanel::messageLine(previewBody());
    // A hidden line counts as no message, even if an older text is still stored in it.
    if (!line || !line->activeSelf()) return {};
    auto* t = line->getComponent<engine::Text>();
    return t ? t->text : std::string();
}

void FaceCustomController::setPreviewMessage(const std::string& text) {
    Node* line = contracts::previewPhotoPanel::messageLine(previewBody());
    setText(line, text);
    setActive(line, !text.empty());
}

void FaceCustomController::openFaceCustom() {
    loadFaceCustom();
    setActive(faceCustomPanel.get(), true);
}

void FaceCustomController::closeFaceCustom() {
    // Closing the preview first cancels an open crop and stops the cameras, so neither goes on
    // behind the closed panel.
    closePreview();
    closeChoosePhoto();
    setActive(faceCustomPanel.get(), false);
}

void FaceCustomController::closeChoosePhoto() { setActive(choosePhotoPanel.get(), false); }

void FaceCustomController::closePreview() {
    if (ImageCropper* c = cropper(); c && c->isOpen()) c->cancelCrop();
    if (auto* cams = world().findService<engine::Cameras>()) cams->stop();
    setActive(previewPhotoPanel.get(), false);
}

// ---------------------------------------------------------------- slot list

void FaceCustomController::loadFaceCustom() {
    // Redraws both cells of each slot from the stored record, so it must run after the record is
    // written. It changes only the list; the faces in use are set by setFaceMaterial.
    ordered_json record = readFaces();
    for (int k = 0; k < slotCount; ++k) {
        const ordered_json* slot = slotOf(record, k);
        namespace fc = contracts::faceCustomPanel;
        Node* d = slotCell(fc::defaultCell(k));
        Node* p = slotCell(fc::photoCell(k));
        setInteractable(p, flag(slot, "Slot_Unlock") && flag(slot, "CustomTexture_Exists"));
        // A locked slot shows its default face as in use and hides each photo control behind the
        // lock and price, whatever the other flags say. The `continue` keeps the code for open
        // slots from showing them again.
        if (!flag(slot, "Slot_Unlock")) {
            setActive(childAt(d, fc::kDefaultInUse), true);
            setActive(childAt(d, fc::kPhotoInUse), false);
            for (int i : {fc::kPhotoShown, fc::kPhotoNotShown, fc::kAddPhoto}) setActive(childAt(p, i), false);
            setActive(childAt(p, fc::kLock), true);
            setText(fc::unlockPriceText(p), std::to_string(StaticVar::costUnlockSlotPhoto));
            continue;
        }
        setActive(childAt(p, fc::kLock), false);
        // The choice sets the chosen or not-chosen state of the photo cell first. The
        // CustomTexture_Exists test further down then has the last word: without a photo it
        // switches both states off and shows the add-photo control, so these steps must stay in
        // this order.
        const bool photoChosen = flag(slot, "CustomTexture_Choose");
        setActive(childAt(d, fc::kDefaultInUse), !photoChosen);
        setActive(childAt(p, fc::kPhotoShown), photoChosen);
        setActive(childAt(d, fc::kPhotoInUse), photoChosen);
        setActive(childAt(p, fc::kPhotoNotShown), !photoChosen);
        if (!photoChosen) setText(fc::changePriceText(p), std::to_string(StaticVar::costChangePhoto));
        if (flag(slot, "CustomTexture_Exists")) {
            auto sprite =
                SaveGame::instance ? SaveGame::instance->LoadSprite(fileName(slot, "Texture_NameCustom")) : nullptr;
            setImage(fc::photoImage(p, fc::kPhotoShown), sprite);
            setImage(fc::photoImage(p, fc::kPhotoNotShown), sprite);
            setActive(childAt(p, fc::kAddPhoto), false);
        } else {
            setActive(childAt(p, fc::kPhotoShown), false);
            setActive(childAt(p, fc::kPhotoNotShown), false);
            setActive(childAt(p, fc::kAddPhoto), true);
        }
    }
}

void FaceCustomController::setFaceMaterial() {
    ordered_json record = readFaces();
    for (int i = 0; i < slotCount; ++i) {
        const ordered_json* slot = slotOf(record, i);
        // All three flags are needed: a photo that is chosen but not stored, or that belongs to a
        // locked slot, gives the default face.
        const bool custom =
            flag(slot, "Slot_Unlock") && flag(slot, "CustomTexture_Choose") && flag(slot, "CustomTexture_Exists");
        std::shared_ptr<engine::Texture> tex;
        if (custom) tex = loadTexture(fileName(slot, "Texture_NameCustom"));
        // A photo file that is gone or damaged falls back to the slot's default face.
        if (!tex) tex = loadTexture(fileName(slot, "Texture_NameDefault"));
        showOnFace(i, tex);
    }
}

void FaceCustomController::unlockSlot(int slotId) {
    if (!SaveGame::instance || slotId < 0 || slotId >= slotCount) return;
    ordered_json record = readFaces();
    ordered_json* slot = slotOf(record, slotId);
    if (!slot || flag(slot, "Slot_Unlock")) return;  // nothing to buy
    // The payment comes after the slot checks and before the change. If changeDiamond returns
    // false, the record is not touched and the slot stays locked.
    if (!SaveGame::instance->changeDiamond(-StaticVar::costUnlockSlotPhoto, "unlock_slot_face")) return;
    (*slot)["Slot_Unlock"] = true;
    SaveGame::writeRecord(record, keySaveGame::FaceCustomSave);
    loadFaceCustom();
}

// Goes to the choice panel without a charge, unlike changeTextureCustomSlot.
void FaceCustomController::addNewTextureCustom(int slotId) { openChoosePhoto(slotId); }

void FaceCustomController::changeTextureCustomSlot(int slotId) {
    if (!SaveGame::instance) return;
    if (!SaveGame::instance->changeDiamond(-StaticVar::costChangePhoto, "change_photo_face")) return;
    openChoosePhoto(slotId);
}

void FaceCustomController::openChoosePhoto(int slotId) {
    // A number out of range is dropped here, so slotCurrent is only ever set to a real slot and
    // the later steps need to test just for a negative value.
    if (slotId < 0 || slotId >= slotCount) return;
    slotCurrent = slotId;
    setActive(choosePhotoPanel.get(), true);
}

void FaceCustomController::chooseTexture(Node* cell) {
    if (!cell || !cell->parent()) return;
    // The cell's place among its siblings gives both the slot and the choice: cell 4 is slot 2
    // with an even index, the default face, and cell 5 is slot 2 with an odd index, the photo.
    // Reordering the cells in the panel would break this.
    const int s = cell->siblingIndex();
    ordered_json record = readFaces();
    ordered_json* slot = slotOf(record, s / 2);
    if (!slot) return;
    (*slot)["CustomTexture_Choose"] = s % 2 == 1;
    SaveGame::writeRecord(record, keySaveGame::FaceCustomSave);
    loadFaceCustom();
    setFaceMaterial();
}

// ---------------------------------------------------------------- preview

void FaceCustomController::showPreview(bool cameraMode) {
    Node* body = previewBody();
    // The camera form offers the retake control and the gallery form the pick-again control;
    // exactly one of them is switched on.
    setActive(contracts::previewPhotoPanel::retakeControl(body), cameraMode);
    setActive(contracts::previewPhotoPanel::pickAgainControl(body), !cameraMode);
    StaticVar::setActiveChildNode(contracts::previewPhotoPanel::slotMarkers(body), slotCurrent);
    setPreviewMessage("");
    setActive(previewPhotoPanel.get(), true);
}

// Shows the photo in the preview and on the slot's face material and keeps it as the one
// applyPhoto will save. Nothing is written to disk or to the record here.
void FaceCustomController::showPending(const TextureRef& photo) {
    setRaw(rawImage.get(), photo);
    showOnFace(slotCurrent, photo);
    texture2DTemp = photo;
    setPreviewMessage("");
}

// ---------------------------------------------------------------- camera

// A missing permission is asked for and the flow stops there: the player opens it again once
// it is granted.
bool FaceCustomController::granted(const char* permission) {
    auto& permissions = world().service<engine::Permissions>();
    if (permissions.has(permission)) return true;
    permissions.request(permission);
    return false;
}

void FaceCustomController::configureCameras() {
    // The settings are handed over once per controller, before its first use of the cameras; a
    // later change to them is not picked up here.
    if (camerasConfigured_) return;
    camerasConfigured_ = true;
    world().service<engine::Cameras>().configure(Settings::getString("cameraDevice"), Settings::getString("cameraFile"),
                                                 facephoto::readFrame);
}

void FaceCustomController::openSnapPreview() {
    // Permission is tested before any panel changes, so a player who is still being asked stays on
    // the choice panel.
    if (!granted(cameraPermission)) return;
    if (slotCurrent < 0) return;
    setActive(choosePhotoPanel.get(), false);
    showPreview(true);
    reSnap();
}

void FaceCustomController::reSnap() {
    if (!granted(cameraPermission)) return;
    setActive(cameraView(), true);
    setActive(contracts::previewPhotoPanel::overlay(previewPhotoPanel.get()), false);
    // changeCameraDirection flips this flag first, so setting it to false here makes the front
    // camera the starting one.
    isCamFront = false;
    changeCameraDirection();
}

void FaceCustomController::openCamera() {
    isCamFront = false;
    changeCameraDirection();
}

void FaceCustomController::changeCameraDirection() {
    isCamFront = !isCamFront;
    configureCameras();
    auto& cams = world().service<engine::Cameras>();
    webCamDevices = cams.devices();
    std::string name;
    // The first device facing the wanted way is taken. If none does, the first in the list is
    // used, and isCamFront still holds the direction that was asked for.
    for (const auto& d : webCamDevices)
        if (d.isFrontFacing == isCamFront) {
            name = d.name;
            break;
        }
    if (name.empty() && !webCamDevices.empty()) name = webCamDevices.front().name;  // the default camera
    if (renderCam) renderCam->setLocalEulerAngles({0.f, 0.f, isCamFront ? 90.f : -90.f});
    Node* view = cameraView();
    setActive(contracts::previewPhotoPanel::frontMark(view), isCamFront);
    setActive(contracts::previewPhotoPanel::backMark(view), !isCamFront);
    // Dropping the old frame makes takePhotoRoutine refuse until the new camera has given a
    // picture, so a shot cannot come from the previous camera. The black 1 by 1 texture clears the
    // old image from the view.
    webCamTexture = nullptr;
    camDisplay_ = engine::Texture::fromPixels(1, 1, {0, 0, 0, 255}, "CameraView");
    setRaw(renderCam.get(), camDisplay_);
    // This text is shown as it stands when no device was found, because the empty name skips
    // cams.start; otherwise start is given the same string for its own reason.
    std::string error = "no camera on this computer (a camera file can stand in: the cameraFile setting)";
    if (name.empty() || !cams.start(name, camRequestWidth, camRequestHeight, error)) {
        setPreviewMessage(error);
        return;
    }
    setPreviewMessage("");
    pullCameraFrame();
}

void FaceCustomController::pullCameraFrame() {
    auto* cams = world().findService<engine::Cameras>();
    if (!cams || !cams->isPlaying()) return;
    engine::CameraFrame frame;
    // With no frame to read, the last picture stays on show.
    if (!cams->readFrame(frame)) return;
    if (!webCamTexture) webCamTexture = engine::Texture::fromPixels(1, 1, {0, 0, 0, 255}, "WebCam");
    // webCamTexture keeps the frame as the camera gave it, because takePhotoRoutine cuts and turns
    // that one; camDisplay_ is a turned copy for the screen only.
    webCamTexture->setPixels(frame.width, frame.height, std::move(frame.rgba));
    camDisplay_ = turnedForDisplay(*webCamTexture, isCamFront);
    setRaw(renderCam.get(), camDisplay_);
    // fitted into the camera view, keeping the turned image's shape
    if (auto* r = renderCam ? renderCam->getComponent<engine::RectTransform>() : nullptr) {
        Node* view = cameraView();
        auto* box = view ? view->getComponent<engine::RectTransform>() : nullptr;
        const engine::vec2 area = box ? box->size() : engine::vec2(800.f);
        const float w = float(camDisplay_->width()), h = float(camDisplay_->height());
        // The smaller ratio keeps the whole image inside. A 1280 by 720 frame is 720 by 1280 once
        // turned; in an 800 by 800 area the ratios are about 1.11 and 0.625, so it is drawn 450 by
        // 800.
        const float s = std::min(area.x / w, area.y / h);
        r->setSizeDelta({w * s, h * s});
    }
}

void FaceCustomController::takePhotoFromCam() { startRoutine(takePhotoRoutine()); }

Routine FaceCustomController::takePhotoRoutine() {
    co_await engine::endOfFrame();
    if (slotCurrent < 0) co_return;
    // A width under 2 means the texture is still the 1 by 1 placeholder, not a camera picture.
    if (!webCamTexture || webCamTexture->width() < 2) {
        setPreviewMessage("the camera has given no picture yet");
        co_return;
    }
    // The square block at the image's bottom-left corner (its origin), as wide as the image
    // is high; a portrait image gives its width instead, so the block never leaves the image.
    const int w = webCamTexture->width(), h = webCamTexture->height();
    const int side = std::min(w, h);
    // Row h - side starts the block at the bottom: a 1280 by 720 image gives the 720 square from
    // row 0, and a 720 by 1280 one gives it from row 560.
    auto block = engine::Texture::resampled(*webCamTexture, 0, h - side, side, side, side, side, "Snap");
    if (!block) co_return;
    TextureRef photo = RotateTexture(*block, 90);
    // The front camera needs one quarter turn. The back camera gets two more, 270 degrees in all,
    // which is a quarter turn the other way and matches the opposite turn of its live view.
    if (!isCamFront) {
        photo = RotateTexture(*photo, 90);
        photo = RotateTexture(*photo, 90);
    }
    photo = facephoto::toFace(*photo, 0, 0, photo->width());
    if (!photo) co_return;
    // The live view and the camera are stopped only once a photo is held; the early returns above
    // leave them running for another try.
    showPending(photo);
    setActive(cameraView(), false);
    world().service<engine::Cameras>().stop();
}

FaceCustomController::TextureRef FaceCustomController::RotateTexture(const engine::Texture& tex, int angle) {
    return facephoto::rotateQuarter(tex, angle);
}

// ---------------------------------------------------------------- gallery

void FaceCustomController::openLibraryPreview() {
    if (!granted(storagePermission)) return;
    if (slotCurrent < 0) return;
    setActive(choosePhotoPanel.get(), false);
    showPreview(false);
    reSelectLibrary();
}

void FaceCustomController::reSelectLibrary() {
    setActive(cameraView(), false);
    setActive(contracts::previewPhotoPanel::overlay(previewPhotoPanel.get()), false);
    // The camera may still be running from an earlier step, and its view has just been hidden.
    if (auto* cams = world().findService<engine::Cameras>()) cams->stop();
    reChooseLibrary();
}

void FaceCustomController::reChooseLibrary() {
    // The picker can answer after this controller is gone, so the callback holds a Ref and gives
    // up when it is empty.
    engine::Ref<FaceCustomController> self = this;
    world().service<engine::Gallery>().pickImage("image/*", "", [self](engine::GalleryPick pick) {
        FaceCustomController* me = self.get();
        if (!me) return;
        using Outcome = engine::GalleryPick::Outcome;
        // A cancelled pick stays silent because the player chose it; other failures show their
        // message in the preview.
        if (pick.outcome == Outcome::Picked)
            me->usePickedFile(pick.path);
        else if (pick.outcome != Outcome::Cancelled)
            me->setPreviewMessage(pick.message);
    });
}

void FaceCustomController::usePickedFile(const std::string& path) {
    facephoto::Loaded loaded = facephoto::readFile(path);
    if (!loaded.texture) {
        // A file that cannot be used returns before picked_ is set, so the pending photo and any
        // waiting pick are untouched.
        notice(facephoto::refusal(loaded.error));
        return;
    }
    // The pick waits for the crop: until then the pending photo is what it was, so a
    // cancelled crop changes nothing and an uncropped, full-size pick is never applied.
    picked_ = loaded.texture;
    setPreviewMessage("");
    clearNotice();
    startRoutine(cropRoutine());
}

// ---------------------------------------------------------------- crop and apply

void FaceCustomController::showCropUI() {
    if (!texture2DTemp) {
        setPreviewMessage(nothingPending);
        return;
    }
    // Crops the pending photo again. texture2DTemp stays as it is until the cropper gives a
    // result, so a cancel keeps it.
    picked_ = texture2DTemp;
    startRoutine(cropRoutine());
}

Routine FaceCustomController::cropRoutine() {
    co_await engine::endOfFrame();
    ImageCropper* crop = cropper();
    // The pick is taken out of the member, so if two picks in one frame start two routines, the
    // first opens the cropper with the latest pick and the second finds nothing and ends.
    TextureRef image = std::move(picked_);
    picked_ = nullptr;
    if (!crop || !image) co_return;
    engine::Ref<FaceCustomController> self = this;
    crop->open(std::move(image), [self](TextureRef cropped) {
        if (FaceCustomController* me = self.get()) me->cropImage(cropped);
    });
}

void FaceCustomController::cropImage(const TextureRef& cropped) {
    // An empty result leaves the pending photo and the preview as they were.
    if (!cropped) return;
    // The side is the shorter edge, so the square stays within the picture: a 300 by 400 crop
    // gives a side of 300, taken from 0, 0.
    TextureRef face = facephoto::toFace(*cropped, 0, 0, std::min(cropped->width(), cropped->height()));
    if (!face) return;
    showPending(face);
    setActive(contracts::previewPhotoPanel::overlay(previewPhotoPanel.get()), false);
}

void FaceCustomController::applyPhoto() {
    if (slotCurrent < 0 || !SaveGame::instance) return;
    if (!texture2DTemp) {
        setPreviewMessage(nothingPending);
        return;
    }
    ordered_json record = readFaces();
    ordered_json* slot = slotOf(record, slotCurrent);
    // The slot is checked before the file is written, because its Texture_NameCustom member gives
    // the file name.
    if (!slot) return;
    // The file first: the record says a photo exists only once it is whole on disk.
    if (!SaveGame::instance->SaveTextureToFile(*texture2DTemp, fileName(slot, "Texture_NameCustom"))) {
        notice("the photo could not be saved");
        return;
    }
    (*slot)["CustomTexture_Exists"] = true;
    (*slot)["CustomTexture_Choose"] = true;
    SaveGame::writeRecord(record, keySaveGame::FaceCustomSave);
    // Both redraws read the record and the photo file again, so they must follow the two writes;
    // the list and the face then show what was really stored.
    loadFaceCustom();
    setFaceMaterial();
    setActive(previewPhotoPanel.get(), false);
}

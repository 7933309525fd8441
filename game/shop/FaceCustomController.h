#pragma once
// FaceCustomController: photos on the enemies' faces, reached through `instance`.
//
// Three face slots, each with a default face and room for one photo. Enemy models draw their
// faces with the three materials in TemplateList::faceDefaultMaterial, one per slot, so
// changing a material's texture changes every face that uses it. A photo comes from a camera
// (a square block of the live image, turned upright) or from the gallery (the desktop's file
// chooser, or a file dropped on the window while the choice or the preview is open), is
// cropped square in the game's own crop view, previewed on the faces at once and, on Apply,
// written as a PNG and recorded in the face record (FaceCustomSave). Slot 0 is free; slots 1
// and 2 cost costUnlockSlotPhoto coins; replacing a photo costs costChangePhoto.
//
// Every picked, dropped or camera image is untrusted and goes through facephoto (size, format
// and header checks before decoding, scaled to facephoto::faceSize); a refused one shows
// "this image cannot be used: ..." and changes nothing. The photo file is written atomically
// before the record says it exists.
//
// The panels' shapes (child positions) are in game/contracts/FacePanels.h.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/platform/CameraDevice.h"

namespace engine {
class Texture;
}
class ImageCropper;

class FaceCustomController : public engine::Component {
public:
    ENGINE_COMPONENT(FaceCustomController)
    using NodeRef = engine::Ref<engine::Node>;
    using TextureRef = std::shared_ptr<engine::Texture>;

    static inline FaceCustomController* instance = nullptr;
    static constexpr int slotCount = 3;
    static constexpr const char* cameraPermission = "android.permission.CAMERA";
    static constexpr const char* storagePermission = "android.permission.READ_EXTERNAL_STORAGE";
    // The live image size asked of a camera.
    static constexpr int camRequestWidth = 750, camRequestHeight = 1000;

    NodeRef faceCustomPanel;
    NodeRef choosePhotoPanel;
    NodeRef previewPhotoPanel;
    NodeRef rawImage;
    NodeRef renderCam;
    // The square crop view (an ImageCropper).
    NodeRef cropPanel;

    int slotCurrent = -1;
    TextureRef texture2DTemp;
    TextureRef webCamTexture;  // the live camera image, unturned
    std::vector<engine::CameraDeviceInfo> webCamDevices;
    bool isCamFront = true;

    void fields(engine::Fields& f) override;
    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    // ---- the slot list
    void openFaceCustom();
    void closeFaceCustom();
    void loadFaceCustom();
    void setFaceMaterial();
    void unlockSlot(int slotId);
    void addNewTextureCustom(int slotId);
    void changeTextureCustomSlot(int slotId);
    // `cell` is the pressed cell of the slot list.
    void chooseTexture(engine::Node* cell);

    // ---- camera
    void openSnapPreview();
    void reSnap();
    void openCamera();
    void changeCameraDirection();
    void takePhotoFromCam();

    // ---- gallery and drops
    void openLibraryPreview();
    void reSelectLibrary();
    void reChooseLibrary();
    // A file the player picked or dropped: checked, decoded, then cropped.
    void usePickedFile(const std::string& path);

    // ---- crop, apply
    void showCropUI();
    void cropImage(const TextureRef& cropped);
    void applyPhoto();
    void closeChoosePhoto();
    void closePreview();

    static TextureRef RotateTexture(const engine::Texture& tex, int angle);

    // ---- what the panels hold
    engine::Node* slotCell(int cell) const;
    engine::Node* previewBody() const;
    engine::Node* cameraView() const;
    ImageCropper* cropper() const;
    // The text of the preview's message line ("" when hidden).
    std::string previewMessage() const;

private:
    void bindSceneControls();
    void openChoosePhoto(int slotId);
    void showPreview(bool cameraMode);
    void setPreviewMessage(const std::string& text);
    void showPending(const TextureRef& photo);
    bool granted(const char* permission);
    void configureCameras();
    void pullCameraFrame();
    engine::Routine takePhotoRoutine();
    engine::Routine cropRoutine();
    bool camerasConfigured_ = false;
    TextureRef camDisplay_;
    TextureRef picked_;  // the image the crop view opens on next  // the live image as shown: turned like renderCam
};

void registerFaceCustomComponents();

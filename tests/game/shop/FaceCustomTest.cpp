// Face photos in the real game scene, driven the way a player does: the FACES button, the
// slot buttons, a file dropped on the window, the camera (a camera file), the crop view and
// Apply, all through engine::Input; then what the save, the files and the enemies' face
// materials hold.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>

#include "engine/core/Node.h"
#include "engine/platform/Gallery.h"
#include "engine/platform/Input.h"
#include "engine/platform/Permissions.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/store/PreferenceStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/data/JsonRead.h"
#include "game/data/SaveGame.h"
#include "game/data/Settings.h"
#include "game/data/TemplateList.h"
#include "game/shop/FaceCustomController.h"
#include "game/shop/FacePhoto.h"
#include "game/ui/ImageCropper.h"
#include "game/ui/UIController.h"
#include "tests/support/GameHarness.h"
#include "tests/support/ScenarioPlayer.h"

using engine::Node;
using engine::Texture;
using keySaveGame = StaticVar::keySaveGame;
namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> solid(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = r;
        px[i + 1] = g;
        px[i + 2] = b;
        px[i + 3] = 255;
    }
    return px;
}

bool near(engine::Color c, float r, float g, float b) {
    return std::abs(c.r - r) < 0.06f && std::abs(c.g - g) < 0.06f && std::abs(c.b - b) < 0.06f;
}

// A picker that answers what the test says, at once.
class AnsweringGallery : public engine::GalleryBackend {
public:
    explicit AnsweringGallery(engine::GalleryPick answer) : answer_(std::move(answer)) {}
    void pick(const std::string&, const std::string&, Done done) override {
        ++picks;
        done(answer_);
    }
    int picks = 0;

private:
    engine::GalleryPick answer_;
};

class Faces : public ::testing::Test {
protected:
    GameHarness h;
    FaceCustomController* fc = nullptr;

    void SetUp() override { boot(); }

    void boot() {
        h.prefs().setInt("IsShowHowPlay", 0);  // straight to the menu, no how-to-play hint
        ASSERT_TRUE(h.loadScene("Gameplay"));
        ASSERT_TRUE(h.stepUntil(
            [] {
                return UIController::instance && UIController::instance->menuPanel &&
                       UIController::instance->menuPanel->activeSelf();
            },
            5));
        fc = FaceCustomController::instance;
        ASSERT_NE(fc, nullptr);
    }

    void press(Node* panel, const char* method) {
        ASSERT_TRUE(scenario::pressButton(h, panel, method)) << method;
        // a press holds every touch for half a second, and popups pop in over 0.25 s
        h.stepSeconds(0.55);
    }
    void openFaces() { press(UIController::instance->menuPanel.get(), "openFaceCustom"); }

    void setCoins(int c) { SaveGame::instance->setKey(c, keySaveGame::Diamond); }
    int coins() const { return SaveGame::instance->getKey(keySaveGame::Diamond, 0); }
    std::string notice() const {
        auto* t = UIController::instance->noticationText.get();
        return t ? t->text : "";
    }
    nlohmann::ordered_json slot(int k) const {
        return SaveGame::readRecord(keySaveGame::FaceCustomSave)["SlotDataTexture"][size_t(k)];
    }
    std::shared_ptr<Texture> face(int k) const {
        return TemplateList::instance->faceDefaultMaterial[size_t(k)]->texture;
    }
    Node* cell(int c) const { return fc->slotCell(c); }
    bool shown(Node* n) const { return n && n->activeSelf(); }
    std::string text(Node* n) const { return n->getComponent<engine::Text>()->text; }
    ImageCropper& crop() const { return *fc->cropper(); }
    fs::path file(const std::string& name) const { return h.dataDir() / name; }

    fs::path writeFile(const std::string& name, const std::vector<uint8_t>& bytes) const {
        const fs::path p = file(name);
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return p;
    }

    void drop(const fs::path& p) {
        h.input().feedDrop(p.string());
        h.step(3);  // the drop, the crop view's end-of-frame opening
    }

    // FACES, then slot `k`'s add-photo control, then the gallery; the picker has nothing to
    // offer here, so the photo comes by a drop.
    void openGalleryPreview(int k) {
        h.world().service<engine::Gallery>().useBackend(
            std::make_unique<AnsweringGallery>(engine::GalleryPick{engine::GalleryPick::Outcome::Cancelled, {}, {}}));
        openFaces();
        press(fc->faceCustomPanel.get(), ("addNewTextureCustom_" + std::to_string(k)).c_str());
        press(fc->choosePhotoPanel.get(), "openLibraryPreview");
        ASSERT_TRUE(shown(fc->previewPhotoPanel.get()));
    }
};

TEST_F(Faces, FreshInstallShowsSlotZeroOpenAndTheOthersLockedAt500) {
    openFaces();
    ASSERT_TRUE(shown(fc->faceCustomPanel.get()));
    // slot 0: the default face in use, the add-photo control, no lock
    EXPECT_TRUE(shown(cell(0)->child(0)));
    EXPECT_FALSE(shown(cell(0)->child(1)));
    EXPECT_FALSE(shown(cell(1)->child(0)));
    EXPECT_FALSE(shown(cell(1)->child(1)));
    EXPECT_TRUE(shown(cell(1)->child(2)));
    EXPECT_FALSE(shown(cell(1)->child(3)));
    for (int k = 1; k < 3; ++k) {
        SCOPED_TRACE(k);
        Node* p = cell(2 * k + 1);
        EXPECT_TRUE(shown(cell(2 * k)->child(0)));
        EXPECT_FALSE(shown(p->child(0)));
        EXPECT_FALSE(shown(p->child(1)));
        EXPECT_FALSE(shown(p->child(2)));
        EXPECT_TRUE(shown(p->child(3)));
        EXPECT_EQ(text(p->child(3)->child(1)->child(0)), "500");
    }
    // every face material shows its slot's default face, read back from the data folder
    for (int k = 0; k < 3; ++k) {
        ASSERT_TRUE(face(k));
        EXPECT_TRUE(fs::exists(file("Slot_" + std::to_string(k) + "_TextureDefault.png")));
    }
}

TEST_F(Faces, ADroppedJpegBecomesSlotZerosFaceUntilTheDefaultIsChosenAgainAndAfterARestart) {
    // 2400 x 1200, noisy at the sides and bright orange in the middle square that the crop view
    // selects at first; noise keeps the JPEG above 4 MB
    const int w = 2400, hgt = 1200;
    std::vector<uint8_t> px = solid(w, hgt, 255, 140, 0);
    std::mt19937 rng(7);
    for (int y = 0; y < hgt; ++y)
        for (int x = 0; x < w; ++x)
            if (x < 600 || x >= 1800)
                for (int k = 0; k < 3; ++k) px[(size_t(y) * w + size_t(x)) * 4 + size_t(k)] = uint8_t(rng());
    const fs::path jpg = file("holiday.jpg");
    ASSERT_TRUE(Texture::fromPixels(w, hgt, px)->writeJpg(jpg.string(), 100));
    ASSERT_GE(fs::file_size(jpg), 4u * 1000 * 1000);
    const auto defaultFace = face(0);

    openGalleryPreview(0);
    drop(jpg);
    ASSERT_TRUE(crop().isOpen()) << notice();
    EXPECT_FLOAT_EQ(crop().selectionSide(), 1200.f);
    press(fc->cropPanel.get(), "cropImage");
    EXPECT_FALSE(crop().isOpen());
    ASSERT_TRUE(fc->texture2DTemp);
    EXPECT_EQ(fc->texture2DTemp->width(), facephoto::faceSize);
    EXPECT_EQ(face(0), fc->texture2DTemp) << "previewed on the enemies at once";
    EXPECT_FALSE(slot(0)["CustomTexture_Exists"].get<bool>()) << "nothing stored before Apply";

    press(fc->previewPhotoPanel->child(0), "applyPhoto");
    EXPECT_FALSE(shown(fc->previewPhotoPanel.get()));
    EXPECT_TRUE(slot(0)["CustomTexture_Exists"].get<bool>());
    EXPECT_TRUE(slot(0)["CustomTexture_Choose"].get<bool>());
    auto stored = Texture::fromFile(file("Slot_0_TextureCustom.png").string());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->width(), 512);
    EXPECT_TRUE(near(stored->pixel(256, 256), 1.f, 140 / 255.f, 0.f));
    EXPECT_TRUE(near(face(0)->pixel(10, 500), 1.f, 140 / 255.f, 0.f));
    EXPECT_TRUE(shown(cell(1)->child(0))) << "the photo shows as in use";
    EXPECT_TRUE(shown(cell(0)->child(1)));
    EXPECT_FALSE(shown(cell(1)->child(2)));
    EXPECT_TRUE(cell(1)->child(0)->child(0)->child(0)->getComponent<engine::Image>()->sprite);

    // the default cell brings the default face back; the photo stays stored
    press(fc->faceCustomPanel.get(), "chooseTexture_0");
    EXPECT_FALSE(slot(0)["CustomTexture_Choose"].get<bool>());
    EXPECT_TRUE(slot(0)["CustomTexture_Exists"].get<bool>());
    EXPECT_EQ(face(0)->pixels(), defaultFace->pixels());
    EXPECT_TRUE(shown(cell(1)->child(1))) << "the photo, not in use, with its change price";
    EXPECT_EQ(text(cell(1)->child(1)->child(1)->child(1)->child(0)), "200");
    EXPECT_TRUE(fs::exists(file("Slot_0_TextureCustom.png")));

    // chosen again, then a restart: the scene comes up with the photo on the faces
    press(fc->faceCustomPanel.get(), "chooseTexture_1");
    boot();
    EXPECT_TRUE(near(face(0)->pixel(256, 256), 1.f, 140 / 255.f, 0.f));
}

TEST_F(Faces, RefusedFilesShowANoticeAndChangeNothing) {
    auto png = Texture::fromPixels(64, 64, solid(64, 64, 0, 200, 0))->encodePng();
    auto truncated = png;
    truncated.resize(png.size() / 2);
    auto huge = Texture::fromPixels(2, 2, solid(2, 2, 0, 0, 0))->encodePng();
    for (int i = 0; i < 4; ++i) {  // IHDR width and height: 20000 x 20000
        huge[16 + size_t(i)] = uint8_t(20000u >> (24 - 8 * i));
        huge[20 + size_t(i)] = uint8_t(20000u >> (24 - 8 * i));
    }
    const std::string words = "a shopping list, not a photo";
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"truncated.png", truncated, "damaged"},
        {"huge.png", huge, "too large"},
        {"list.png", {words.begin(), words.end()}, "not a PNG, JPEG or BMP"},
        {"empty.png", {}, "empty"},
    };
    openGalleryPreview(0);
    const auto before = face(0);
    const std::string record = SaveGame::instance->getKey(keySaveGame::FaceCustomSave).value_or("");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        drop(writeFile(c.name, c.bytes));
        EXPECT_EQ(notice().rfind("this image cannot be used: ", 0), 0u) << notice();
        EXPECT_NE(notice().find(c.reason), std::string::npos) << notice();
        EXPECT_FALSE(crop().isOpen());
        EXPECT_FALSE(fc->texture2DTemp);
        EXPECT_EQ(face(0), before);
    }
    // over 64 MB is refused unread (a sparse file: no disk is spent)
    const fs::path big = file("big.png");
    std::ofstream(big, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    fs::resize_file(big, facephoto::maxFileBytes + 1);
    drop(big);
    EXPECT_NE(notice().find("larger than 64 MB"), std::string::npos) << notice();
    EXPECT_FALSE(fc->texture2DTemp);
    // Apply with nothing pending stores nothing
    press(fc->previewPhotoPanel->child(0), "applyPhoto");
    EXPECT_EQ(SaveGame::instance->getKey(keySaveGame::FaceCustomSave).value_or(""), record);
    EXPECT_FALSE(fs::exists(file("Slot_0_TextureCustom.png")));
}

TEST_F(Faces, TheGalleryPickIsCroppedWhereThePlayerDragsAndSizesTheSquare) {
    // left half red, right half blue, 400 x 200
    std::vector<uint8_t> px = solid(400, 200, 255, 0, 0);
    for (int y = 0; y < 200; ++y)
        for (int x = 200; x < 400; ++x) {
            px[(size_t(y) * 400 + size_t(x)) * 4] = 0;
            px[(size_t(y) * 400 + size_t(x)) * 4 + 2] = 255;
        }
    const fs::path picked = file("picked.png");
    ASSERT_TRUE(Texture::fromPixels(400, 200, px)->writePng(picked.string()));
    auto* gallery = new AnsweringGallery({engine::GalleryPick::Outcome::Picked, picked.string(), {}});
    openFaces();
    press(fc->faceCustomPanel.get(), "addNewTextureCustom_0");
    h.world().service<engine::Gallery>().useBackend(std::unique_ptr<engine::GalleryBackend>(gallery));
    press(fc->choosePhotoPanel.get(), "openLibraryPreview");
    h.step(2);
    EXPECT_EQ(gallery->picks, 1);
    ASSERT_TRUE(crop().isOpen());
    EXPECT_FLOAT_EQ(crop().selectionSide(), 200.f);
    EXPECT_FLOAT_EQ(crop().selectionOrigin().x, 100.f);

    // the wheel shrinks the square to half; a drag to the right carries it into the blue half
    h.input().feedZoom(0.5f);
    h.step();
    EXPECT_FLOAT_EQ(crop().selectionSide(), 100.f);
    Node* image = fc->cropPanel->child(0)->child(0);
    const auto r = image->getComponent<engine::RectTransform>()->screenRect();
    const float sh = float(h.input().screenHeight());
    const engine::vec2 from{r.x + r.width / 2, sh - (r.y + r.height / 2)};
    h.input().feedPointerDown(from);
    h.step();
    for (int i = 1; i <= 10; ++i) {
        h.input().feedPointerMove(from + engine::vec2(r.width * 0.04f * float(i), 0.f));
        h.step();
    }
    h.input().feedPointerUp(from + engine::vec2(r.width * 0.4f, 0.f));
    h.step();
    EXPECT_FLOAT_EQ(crop().selectionOrigin().x, 300.f) << "kept inside the image";
    press(fc->cropPanel.get(), "cropImage");
    ASSERT_TRUE(fc->texture2DTemp);
    EXPECT_TRUE(near(fc->texture2DTemp->pixel(256, 256), 0.f, 0.f, 1.f));

    // a second pick, cancelled in the crop view, leaves the pending photo as it was
    const auto pending = fc->texture2DTemp;
    press(fc->previewPhotoPanel->child(0), "reSelectLibrary");
    h.step(2);
    ASSERT_TRUE(crop().isOpen());
    press(fc->cropPanel.get(), "cancelCrop");
    EXPECT_EQ(fc->texture2DTemp, pending);
    EXPECT_EQ(face(0), pending);
}

TEST_F(Faces, WithNoFileChooserThePreviewSaysSoAndADropStillWorks) {
    openFaces();
    press(fc->faceCustomPanel.get(), "addNewTextureCustom_0");
    h.world().service<engine::Gallery>().useBackend(std::make_unique<AnsweringGallery>(
        engine::GalleryPick{engine::GalleryPick::Outcome::Unavailable, {}, engine::Gallery::kNoChooser}));
    press(fc->choosePhotoPanel.get(), "openLibraryPreview");
    EXPECT_EQ(fc->previewMessage(), "no file chooser on this desktop; drop an image on the window");
    drop(writeFile("ok.png", Texture::fromPixels(30, 30, solid(30, 30, 0, 255, 0))->encodePng()));
    EXPECT_TRUE(crop().isOpen());
    EXPECT_EQ(fc->previewMessage(), "");
}

TEST_F(Faces, CameraPhotosTurnOnceFromTheFrontAndThreeTimesFromTheBack) {
    // The camera file: 300 x 200 (landscape, as a sensor gives it). Its bottom-left 200 x 200
    // block is the photo: red top-left, green top-right, blue bottom-left, white bottom-right.
    std::vector<uint8_t> px = solid(300, 200, 0, 0, 0);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) {
            uint8_t* p = &px[(size_t(y) * 300 + size_t(x)) * 4];
            const bool top = y < 100, left = x < 100;
            p[0] = (top && left) || (!top && !left) ? 255 : 0;
            p[1] = (top && !left) || (!top && !left) ? 255 : 0;
            p[2] = !top ? 255 : 0;
        }
    const fs::path camFile = file("camera.png");
    ASSERT_TRUE(Texture::fromPixels(300, 200, px)->writePng(camFile.string()));
    Settings::apply(R"({"cameraFile": ")" + camFile.string() + R"("})");

    openFaces();
    press(fc->faceCustomPanel.get(), "addNewTextureCustom_0");
    // without the permission the request is made and the flow stops; the next press opens
    auto& permissions = h.world().service<engine::Permissions>();
    permissions.setGranted(FaceCustomController::cameraPermission, false);
    press(fc->choosePhotoPanel.get(), "openSnapPreview");
    EXPECT_FALSE(shown(fc->previewPhotoPanel.get()));
    EXPECT_EQ(permissions.requests(), std::vector<std::string>{"android.permission.CAMERA"});
    press(fc->choosePhotoPanel.get(), "openSnapPreview");
    ASSERT_TRUE(shown(fc->cameraView()));
    EXPECT_TRUE(fc->isCamFront) << "the front camera opens first";
    EXPECT_TRUE(shown(fc->cameraView()->child(3)));
    EXPECT_FALSE(shown(fc->cameraView()->child(4)));
    EXPECT_NEAR(fc->renderCam->localEulerAngles().z, 90.f, 0.01f);
    EXPECT_TRUE(shown(fc->previewBody()->child(3)->child(0))) << "retake";
    EXPECT_FALSE(shown(fc->previewBody()->child(3)->child(1)));
    ASSERT_TRUE(fc->webCamTexture);
    EXPECT_EQ(fc->webCamTexture->width(), 300);

    auto corners = [&] {
        const auto& t = *fc->texture2DTemp;
        const int e = t.width() - 20;
        return std::vector<engine::Color>{t.pixel(20, 20), t.pixel(e, 20), t.pixel(20, e), t.pixel(e, e)};
    };
    const engine::Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1}, white{1, 1, 1, 1};
    press(fc->cameraView(), "takePhotoFromCam");
    ASSERT_TRUE(fc->texture2DTemp);
    EXPECT_FALSE(shown(fc->cameraView()));
    EXPECT_EQ(fc->texture2DTemp->width(), 512);
    // one quarter turn counter-clockwise: the right column comes to the top
    EXPECT_EQ(corners(), (std::vector<engine::Color>{green, white, red, blue}));
    EXPECT_EQ(face(0), fc->texture2DTemp);

    press(fc->previewBody()->child(3), "reSnap");
    press(fc->cameraView(), "changeCameraDirection");
    EXPECT_FALSE(fc->isCamFront);
    EXPECT_TRUE(shown(fc->cameraView()->child(4)));
    EXPECT_NEAR(std::fmod(fc->renderCam->localEulerAngles().z + 360.f, 360.f), 270.f, 0.01f);
    press(fc->cameraView(), "takePhotoFromCam");
    // three quarter turns: the left column comes to the top
    EXPECT_EQ(corners(), (std::vector<engine::Color>{blue, red, white, green}));

    press(fc->previewPhotoPanel->child(0), "applyPhoto");
    EXPECT_TRUE(slot(0)["CustomTexture_Exists"].get<bool>());
}

TEST_F(Faces, PaymentsUnlockAndChangeOrShowTheCoinNotice) {
    openFaces();
    setCoins(499);
    press(fc->faceCustomPanel.get(), "unlockSlot_1");
    EXPECT_FALSE(slot(1)["Slot_Unlock"].get<bool>());
    EXPECT_EQ(coins(), 499);
    EXPECT_FALSE(notice().empty());

    setCoins(500);
    press(fc->faceCustomPanel.get(), "unlockSlot_1");
    EXPECT_TRUE(slot(1)["Slot_Unlock"].get<bool>());
    EXPECT_EQ(coins(), 0);
    EXPECT_FALSE(shown(cell(3)->child(3)));
    EXPECT_TRUE(shown(cell(3)->child(2))) << "the add-photo control of the new slot";

    // a photo in slot 1, not in use: changing it costs 200
    ASSERT_TRUE(SaveGame::instance->SaveTextureToFile(*Texture::fromPixels(8, 8, solid(8, 8, 9, 9, 9)),
                                                      "Slot_1_TextureCustom.png"));
    auto record = SaveGame::readRecord(keySaveGame::FaceCustomSave);
    record["SlotDataTexture"][1]["CustomTexture_Exists"] = true;
    SaveGame::writeRecord(record, keySaveGame::FaceCustomSave);
    fc->loadFaceCustom();
    h.step();
    setCoins(199);
    UIController::instance->noticationText->text.clear();
    press(fc->faceCustomPanel.get(), "changeTextureCustomSlot_1");
    EXPECT_FALSE(shown(fc->choosePhotoPanel.get()));
    EXPECT_EQ(coins(), 199);
    EXPECT_FALSE(notice().empty());
    setCoins(200);
    press(fc->faceCustomPanel.get(), "changeTextureCustomSlot_1");
    EXPECT_TRUE(shown(fc->choosePhotoPanel.get()));
    EXPECT_EQ(fc->slotCurrent, 1);
    EXPECT_EQ(coins(), 0);
}

TEST_F(Faces, AKillBetweenThePhotoFileAndTheRecordLeavesAConsistentSlot) {
    // The photo file is written, whole, and a half-written temporary lies beside it; the record
    // never learnt of either. After the restart the slot is still the empty default one.
    ASSERT_TRUE(SaveGame::instance->SaveTextureToFile(*Texture::fromPixels(16, 16, solid(16, 16, 0, 255, 255)),
                                                      "Slot_0_TextureCustom.png"));
    writeFile("Slot_0_TextureCustom.png.tmp", {0x89, 'P', 'N', 'G'});
    auto record = SaveGame::readRecord(keySaveGame::FaceCustomSave);
    record["SlotDataTexture"][0]["CustomTexture_Choose"] = true;  // chosen, but no photo recorded
    SaveGame::writeRecord(record, keySaveGame::FaceCustomSave);
    boot();
    openFaces();
    EXPECT_TRUE(shown(cell(1)->child(2))) << "add photo";
    EXPECT_FALSE(shown(cell(1)->child(0)));
    EXPECT_FALSE(near(face(0)->pixel(8, 8), 0.f, 1.f, 1.f)) << "the default face, not the unrecorded file";

    // A photo recorded but damaged on disk falls back to the default face too.
    writeFile("Slot_0_TextureCustom.png", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0});
    record = SaveGame::readRecord(keySaveGame::FaceCustomSave);
    record["SlotDataTexture"][0]["CustomTexture_Exists"] = true;
    SaveGame::writeRecord(record, keySaveGame::FaceCustomSave);
    boot();
    ASSERT_TRUE(face(0));
    EXPECT_GT(face(0)->width(), 1);
}

TEST(FacePhoto, RecordNamesThatLeaveTheDataFolderAreNeverWritten) {
    GameHarness h;
    ASSERT_TRUE(h.loadScene("Gameplay"));
    h.step();
    auto tex = Texture::fromPixels(2, 2, solid(2, 2, 1, 2, 3));
    for (const char* name : {"../escape.png", "/tmp/escape.png", "a/../../escape.png", ""}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(SaveGame::instance->SaveTextureToFile(*tex, name));
        EXPECT_FALSE(SaveGame::instance->LoadSprite(name));
    }
    EXPECT_FALSE(fs::exists(h.dataDir().parent_path() / "escape.png"));
    // an ordinary name is written whole, with no temporary left behind
    EXPECT_TRUE(SaveGame::instance->SaveTextureToFile(*tex, "ok.png"));
    EXPECT_TRUE(fs::exists(h.dataDir() / "ok.png"));
    EXPECT_FALSE(fs::exists(h.dataDir() / "ok.png.tmp"));
}

}  // namespace

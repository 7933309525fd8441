/*
 * Exercises the helpers of Dravelin and the delayed actions of DravelinDelay: text encryption,
 * text and image files, chance checks, distances and child counts, enum lookup, and pointer tests
 * on canvas and scene objects. The tests share a fixture that supplies a fresh data folder and a
 * world. File tests look at the folder directly as well as through the helpers, while timing and
 * pointer tests set up nodes or input first and then step the world, because the results depend on
 * frames having run.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "DataTestSupport.h"
#include "engine/core/Component.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/data/Dravelin.h"
#include "game/data/DravelinDelay.h"
#include "game/data/StaticVar.h"

namespace {

using Brindle::Dravelin;

class DravelinTest : public datatest::DataTest {};

TEST_F(DravelinTest, EncryptionRoundTripsAndRejectsForeignText) {
    const std::string phrase = Settings::getString("textFilePassPhrase");
    ASSERT_EQ(phrase.size(), 9u);
    // The vector's 16 bytes match the sample of exactly 16 characters below, which checks text
    // that ends on a block boundary. The other samples add text shorter than a block, multi-byte
    // characters and many blocks.
    ASSERT_EQ(Settings::getString("textFileInitVector").size(), 16u);
    for (std::string plain : {std::string(""), std::string("a"), std::string("exactly sixteen!"),
                              std::string("Ảnh đã có rồi!! {\"Level\":12}"), std::string(1000, 'x')}) {
        std::string sealed = Dravelin::Encrypt(plain, phrase);
        // Base64 turns three bytes into four characters and pads the last group, so the length
        // must be a multiple of 4.
        EXPECT_EQ(sealed.size() % 4, 0u);
        EXPECT_NE(sealed, plain);
        EXPECT_EQ(Dravelin::Decrypt(sealed, phrase), plain);
    }
    // Same input, same output: the vector is fixed, so files stay comparable between runs.
    EXPECT_EQ(Dravelin::Encrypt("coins", phrase), Dravelin::Encrypt("coins", phrase));

    const std::string sealed = Dravelin::Encrypt("secret progress", phrase);
    // A wrong phrase has to give nullopt, so a caller can tell a failed decryption from real text.
    EXPECT_EQ(Dravelin::Decrypt(sealed, "otherPass"), std::nullopt);
    for (const char* bad : {"", "not base64!", "abc", "QUJD"})  // "QUJD" is Base64 of three bytes: no block
        EXPECT_EQ(Dravelin::Decrypt(bad, phrase), std::nullopt) << bad;
}

TEST_F(DravelinTest, TextFilesLiveInTheDataFolder) {
    EXPECT_EQ(Dravelin::ReadString("progress"), std::nullopt);
    Dravelin::WriteString("progress", "level=12");
    ASSERT_TRUE(std::filesystem::exists(dataFolder / "progress.txt"));
    std::ifstream in(dataFolder / "progress.txt");
    std::string onDisk((std::istreambuf_iterator<char>(in)), {});
    // Reads the raw file, because ReadString alone could not show whether the content was stored
    // as plain text.
    EXPECT_EQ(onDisk.find("level"), std::string::npos);
    EXPECT_EQ(Dravelin::ReadString("progress"), "level=12");
    Dravelin::WriteString("progress", "level=13");  // replaces the whole content
    EXPECT_EQ(Dravelin::ReadString("progress"), "level=13");

    // Written around WriteString. Four characters is a valid Base64 length, but '!' is not in its
    // alphabet, so reading must fail as nullopt.
    datatest::writeFile(dataFolder / "tampered.txt", "!!!!");
    EXPECT_EQ(Dravelin::ReadString("tampered"), std::nullopt);
}

TEST_F(DravelinTest, ChanceChecksOverThePreparedPool) {
    // A fixed seed makes the pool, and so this test, repeat from run to run.
    engine::Random::seed(3);
    auto source = Dravelin::GetSourceXacSuat();
    ASSERT_EQ(source.size(), 1000u);
    EXPECT_EQ(source[0], 0);
    EXPECT_EQ(source[1], 0);
    // Entry k must lie in 0 to k - 1, which is also why entry 1 can be nothing but 0.
    for (int k = 1; k < 1000; ++k) ASSERT_TRUE(source[k] >= 0 && source[k] < k) << k;

    // With ten equal values it does not matter which one is drawn. The check passes when the drawn
    // value is strictly below the bound: 7 is below 8 but not below 7.
    const std::vector<int> sevens(10, 7);
    EXPECT_TRUE(Dravelin::CheckXacSuat(sevens, 8));
    EXPECT_FALSE(Dravelin::CheckXacSuat(sevens, 7));
    struct Case {
        std::vector<int> bounds;
        int index;
    };
    // The expected index is that of the first bound above 7: in {5, 8, 20}, 5 is too low and 8
    // fits, giving 1. A result of 0 can mean the first bound fitted or that none did.
    for (const auto& c : {Case{{5, 8, 20}, 1}, Case{{8, 20}, 0}, Case{{1, 2, 3}, 0} /* none above 7 */, Case{{}, 0}})
        EXPECT_EQ(Dravelin::CheckXacSuat(sevens, c.bounds), c.index);
}

TEST_F(DravelinTest, ImageFilesAreNeverOverwritten) {
    std::vector<uint8_t> red(8 * 8 * 4, 0);
    // Four bytes to a pixel: the first is red and the fourth alpha, so this gives opaque red.
    for (size_t i = 0; i < red.size(); i += 4) red[i] = red[i + 3] = 255;
    auto image = engine::Texture::fromPixels(8, 8, red);

    EXPECT_FALSE(Dravelin::isExistsTextureFile("face.jpg"));
    Dravelin::SaveTextureFile("face.jpg", *image);  // creates <data>/<product>/ first
    const auto file = Dravelin::GetPathTextureFile("face.jpg");
    EXPECT_EQ(file, dataFolder / Settings::getString("productName") / "face.jpg");
    ASSERT_TRUE(Dravelin::isExistsTextureFile("face.jpg"));
    auto size = std::filesystem::file_size(file);
    auto decoded = engine::Texture::fromFile(file.string());
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->width(), 8);

    std::vector<uint8_t> noise(64 * 64 * 4);
    // Noise at 64 by 64 compresses badly, so replacing the small plain image would change the file
    // size. The equal size below shows the second save left the file alone.
    for (auto& b : noise) b = static_cast<uint8_t>(engine::Random::Range(0, 256));
    Dravelin::SaveTextureFile("face.jpg", *engine::Texture::fromPixels(64, 64, noise));
    EXPECT_EQ(std::filesystem::file_size(file), size);

    // The first argument is a full path and the second a bare name; the renamed file must turn up
    // in the same folder.
    Dravelin::RenameFile(file, "old_face.jpg");
    EXPECT_FALSE(Dravelin::isExistsTextureFile("face.jpg"));
    EXPECT_TRUE(Dravelin::isExistsTextureFile("old_face.jpg"));
}

TEST_F(DravelinTest, GeometryAndSceneHelpers) {
    auto& a = world->create("a");
    auto& b = world->create("b");
    a.setPosition({1, 1, 50});
    b.setPosition({4, 5, -50});  // z is ignored
    // The offsets are 3 and 4, so the distance is 5. The limit is inclusive: 5 passes and 4.99
    // does not.
    EXPECT_FLOAT_EQ(Dravelin::Distance(a, b), 5.f);
    EXPECT_TRUE(Dravelin::Distance(a, b, 5.f));
    EXPECT_FALSE(Dravelin::Distance(a, b, 4.99f));
    EXPECT_TRUE(Dravelin::Distance(a, engine::vec2(1, 3), 2.f));
    EXPECT_FALSE(Dravelin::Distance(engine::vec2(0, 0), engine::vec2(3, 4), 4.f));

    for (int i = 0; i < 4; ++i) a.createChild("c" + std::to_string(i));
    a.child(1)->setActive(false);
    a.child(2)->createChild("grandchild");
    // Four children less the inactive one gives 3; the grandchild is not counted.
    EXPECT_EQ(Dravelin::ChildCountActive(a), 3);
    a.setActive(false);  // counts the children's own flags
    EXPECT_EQ(Dravelin::ChildCountActive(a), 3);

    auto pair = Dravelin::CreateKeyValuePair(std::string("coins"), 5);
    EXPECT_EQ(pair.first, "coins");
    // Names match whatever their case, but a space is not skipped, so "Head Shot" finds nothing.
    EXPECT_EQ(Dravelin::ToEnum<StaticVar::eventKey>("winevent"), StaticVar::eventKey::WinEvent);
    EXPECT_EQ(Dravelin::ToEnum<StaticVar::keySound>("HEADSHOT"), StaticVar::keySound::HeadShot);
    EXPECT_EQ(Dravelin::ToEnum<StaticVar::keySound>("Head Shot"), std::nullopt);
}

class DelayUser : public engine::Component {
public:
    ENGINE_COMPONENT(DelayUser)
    std::vector<int> ran;
};

TEST_F(DravelinTest, DelayedActionsRunAfterGameTime) {
    auto& user = world->create("user").addComponent<DelayUser>();
    using Brindle::Delay::DravelinDelay;
    // At 60 frames a second the waits are 30 and 15 frames. After 1 + 14 = 15 frames neither
    // action has run, and after 17 the shorter one has. The 60 frames at time scale 0 add nothing,
    // and 16 more make 33, past the 30 of the longer wait.
    user.startRoutine(DravelinDelay::wait(0.5f, [&user] { user.ran.push_back(1); }));
    // This form passes the trailing 7 to the action, which is how 7 gets into ran.
    user.startRoutine(DravelinDelay::wait<int>(
        0.25f, [&user](int v) { user.ran.push_back(v); }, 7));
    auto none = user.startRoutine(DravelinDelay::wait(0.1f, std::function<void()>()));
    step();
    EXPECT_FALSE(user.isRunning(none));  // no action: over at once
    step(14);
    EXPECT_TRUE(user.ran.empty());
    step(2);
    EXPECT_EQ(user.ran, std::vector<int>{7});
    world->setTimeScale(0);  // game time stands still
    step(60);
    EXPECT_EQ(user.ran, std::vector<int>{7});
    world->setTimeScale(1);
    step(16);
    EXPECT_EQ(user.ran, (std::vector<int>{7, 1}));
}

TEST_F(DravelinTest, TouchOnCanvasCountsEveryTargetUnderThePointer) {
    auto& input = world->service<engine::Input>();
    input.setScreenSize(1080, 1920);
    auto& ui = engine::UiSystem::of(*world);
    auto& canvasNode = world->create("Canvas");
    canvasNode.addComponent<engine::CanvasScaler>();
    canvasNode.addComponent<engine::Canvas>();
    auto image = [&](const char* name, engine::vec2 size) {
        auto& n = world->create(name, &canvasNode);
        auto& rt = n.addComponent<engine::RectTransform>();
        // With both anchors on the same point, the size delta is the full size of the rectangle.
        rt.setAnchors(engine::vec2(0.5f), engine::vec2(0.5f));
        rt.setPivot(engine::vec2(0.5f));
        rt.setSizeDelta(size);
        n.addComponent<engine::Image>();
    };
    image("Play", {400, 200});
    image("Label", {100, 50});  // drawn over the middle of Play
    step();

    input.feedPointerDown({540, 960});  // the centre: both
    step();
    EXPECT_TRUE(Dravelin::isMouseDownOnObjInCanvas(input, ui, "Play"));
    EXPECT_TRUE(Dravelin::isMouseDownOnObjInCanvas(input, ui, "Label"));
    // The canvas node holds no Image, so it is not a target itself although both targets are its
    // children.
    EXPECT_FALSE(Dravelin::isMouseDownOnObjInCanvas(input, ui, "Canvas"));

    // At one canvas unit per pixel, x = 700 is 160 from the centre: within Play's half width of
    // 200 and outside Label's 50.
    input.feedPointerMove({700, 960});  // inside Play only
    step();
    EXPECT_TRUE(Dravelin::isMouseDownOnObjInCanvas(input, ui, "Play"));
    EXPECT_FALSE(Dravelin::isMouseDownOnObjInCanvas(input, ui, "Label"));
    input.feedPointerUp({700, 960});
}

TEST_F(DravelinTest, TouchOnObjectLooksStraightDownFromThePointer) {
    auto& input = world->service<engine::Input>();
    input.setScreenSize(540, 960);
    auto& eye = world->create("Camera");
    // isMouseDownOnObj is given no camera, so the tag marks this one as the main camera.
    eye.setTag("MainCamera");
    eye.setPosition({0, 10, 0});
    eye.addComponent<engine::Camera>();
    auto box = [&](const char* name, engine::vec3 at) {
        auto& n = world->create(name);
        n.setPosition(at);
        // A box of size 2 reaches 1 to each side, so Coin's top face is at y = 1, 9 below the
        // camera.
        n.addComponent<engine::BoxCollider>().setSize({2, 2, 2});
    };
    box("Coin", {0, 0, 0});    // under the camera
    box("Other", {0, 20, 0});  // above it: a downward ray never meets it
    step();

    input.feedPointerDown({270, 480});  // the centre of the screen
    step();
    EXPECT_TRUE(Dravelin::isMouseDownOnObj("Coin"));
    EXPECT_FALSE(Dravelin::isMouseDownOnObj("Other"));
    input.feedPointerUp({270, 480});
}

}  // namespace

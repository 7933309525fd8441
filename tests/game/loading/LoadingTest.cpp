// The loading scene and the loader that waits for the service hub, on the real scene loader
// with a tiny game scene that loads at once (or is held at a given progress).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/content/SceneLoader.h"
#include "engine/core/Assets.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/LoadingDemo.h"
#include "game/ui/LoadingScene.h"
#include "tests/support/GameHarness.h"

#include "game/services/ServiceController.h"

namespace {

using namespace engine;

// Runs the loading screens frame by frame against a small content directory written for each test,
// and takes the appearance of a marker node from that content as proof that the game scene has
// come in. The fixture writes the scene files and points the global asset root at them, then a
// test builds its loading nodes by hand and steps the harness. The demo fixture further down
// inherits the same content and marker check, and adds its own node builder.
class LoadingTest : public ::testing::Test {
protected:
    GameHarness harness;
    // Bound from harness, so it must stay declared after it: members are initialised in
    // declaration order.
    World& world = harness.world();

    void SetUp() override {
        auto dir = harness.dataDir() / "content";
        // Output streams create files but not directories, so this has to come before the writes.
        // Each stream is a temporary that closes at the end of its statement, which leaves both
        // files complete before the root changes.
        std::filesystem::create_directories(dir / "Scenes");
        std::ofstream(dir / "Scenes" / "Gameplay.json") << R"({"nodes": [{"name": "GameMarker"}]})";
        std::ofstream(dir / "Scenes" / "BuildOrder.json") << R"(["LoadingScene", "Gameplay"])";
        Assets::setContentRoot(dir);
    }
    // The content root is static and outlives the fixture, so later tests would otherwise look in
    // this test's directory.
    void TearDown() override { Assets::setContentRoot(THROWLINE_CONTENT_DIR); }

    bool switched() const { return world.find("GameMarker") != nullptr; }

    // The loading panel's shape: child 1 holds the bar (child 0) and the percentage (child 1).
    struct Panel {
        Node* panel;
        Image* bar;
        Text* text;
    };
    Panel loadingScene() {
        Node& panel = world.create("LoadingPanel");
        panel.setActive(false);
        // Takes child index 0 so that Progress lands at index 1.
        panel.createChild("Back");
        Node& progress = panel.createChild("Progress");
        auto& bar = progress.createChild("Fill").addComponent<Image>();
        bar.type = Image::Type::Filled;
        auto& text = progress.createChild("Percent").addComponent<Text>();
        Node& n = world.create("LoadingScene");
        // Inactive while the component is added, so loadingPanel is already set when the node
        // becomes active.
        n.setActive(false);
        n.addComponent<LoadingScene>().loadingPanel = &panel;
        n.setActive(true);
        return {&panel, &bar, &text};
    }
};

struct Shown {
    int frame;
    std::string text;
    float fill;
};

TEST_F(LoadingTest, InstantLoadStillClimbsTo39ThenPausesTwoSecondsThenJumpsTo100) {
    Panel p = loadingScene();
    Ref<Text> text = p.text;
    Ref<Image> bar = p.bar;
    std::vector<Shown> changes;  // every frame the shown value changed
    for (int frame = 0; frame < 600 && !switched(); ++frame) {
        harness.step();
        // The scene switch can destroy the text during the step, so the Ref is tested before it is
        // read.
        if (!text) break;
        if (changes.empty() || changes.back().text != text->text)
            changes.push_back({frame, text->text, bar->fillAmount()});
    }
    ASSERT_TRUE(switched());
    // Guards the fixed indices below, which reach changes[40].
    ASSERT_GT(changes.size(), 41u);

    for (int i = 0; i < 40; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(changes[i].text, std::to_string(i) + "%");
        EXPECT_FLOAT_EQ(changes[i].fill, i * 0.01f);
        // The first step is left out because it is longer: 38 steps of 2 frames make 76 of the 80
        // checked below, leaving 4 for 0 % to 1 %.
        if (i >= 2) {
            EXPECT_EQ(changes[i].frame - changes[i - 1].frame, 2);
        }
    }
    EXPECT_EQ(changes[39].frame - changes[0].frame, 80) << "0 % to 39 % over 80 frames";
    EXPECT_GE(changes[40].frame - changes[39].frame, 120) << "two seconds at 39 %";
    EXPECT_LE(changes[40].frame - changes[39].frame, 122);
    EXPECT_EQ(changes.back().text, "100%");
    EXPECT_FLOAT_EQ(changes.back().fill, 1.f);
    for (size_t i = 40; i < changes.size(); ++i) {
        // stoi stops at the percent sign, so "100%" gives 100.
        const int percent = std::stoi(changes[i].text);
        EXPECT_GE(percent, 40);
        EXPECT_FLOAT_EQ(changes[i].fill, percent / 100.f);
    }
}

TEST_F(LoadingTest, LoadStuckAtHalfShows70Percent) {
    world.service<SceneLoader>().holdProgressAt(0.45f);
    Panel p = loadingScene();
    // Long enough for the climb (80 frames) and the two-second pause, about 3.4 seconds together.
    harness.stepSeconds(4);
    EXPECT_FALSE(switched());
    EXPECT_EQ(p.text->text, "70%");
    EXPECT_FLOAT_EQ(p.bar->fillAmount(), 0.7f);
    EXPECT_TRUE(p.panel->activeSelf()) << "the panel is shown while loading";

    world.service<SceneLoader>().releaseProgress();
    EXPECT_TRUE(harness.stepUntil([&] { return switched(); }, 1));
}

TEST_F(LoadingTest, SceneThatFailsToLoadSaysSoAndATapQuits) {
    // Replaces the good scene from SetUp, and has to happen before the loading scene is built.
    // Nothing writes the prefab it names.
    std::ofstream(harness.dataDir() / "content" / "Scenes" / "Gameplay.json")
        << R"({"nodes": [{"prefab": "Prefabs/Missing"}]})";
    Panel p = loadingScene();
    harness.stepSeconds(5);
    EXPECT_FALSE(switched());
    EXPECT_EQ(p.text->text, "Gameplay could not be loaded. Tap to quit.");
    // Checked before the tap, so the quit that follows can be put down to it.
    EXPECT_FALSE(world.quitRequested());
    harness.tap(vec2(100, 100));
    EXPECT_TRUE(harness.stepUntil([&] { return world.quitRequested(); }, 1));
}

TEST_F(LoadingTest, FirstLoadingSceneKeepsTheInstance) {
    loadingScene();
    LoadingScene* first = world.find("LoadingScene")->getComponent<LoadingScene>();
    ASSERT_EQ(LoadingScene::instance, first);
    Node& later = world.create("LoadingScene2");
    later.addComponent<LoadingScene>();
    EXPECT_EQ(LoadingScene::instance, first);
    EXPECT_NE(world.find("LoadingScene2"), nullptr) << "a later one stays";
}

class LoadingDemoTest : public LoadingTest {
protected:
    Ref<Image> demo() {
        Node& n = world.create("LoadingDemo");
        n.setActive(false);
        auto& bar = n.createChild("Bar").addComponent<Image>();
        n.addComponent<LoadingDemo>()._Loading = &bar;
        n.setActive(true);
        return &bar;
    }
};

TEST_F(LoadingDemoTest, WithoutAReadyHubTheSceneShowsEightSecondsAfterStart) {
    Ref<Image> bar = demo();
    harness.stepSeconds(1);
    EXPECT_FALSE(switched()) << "loaded, but held";
    ASSERT_TRUE(bar);
    EXPECT_FLOAT_EQ(bar->fillAmount(), 0.9f);
    // One second has already run, so this allows up to about nine in all.
    ASSERT_TRUE(harness.stepUntil([&] { return switched(); }, 8));
    EXPECT_GE(world.time().realtimeSinceStartup, LoadingDemo::kMaxHubWait);
    // Three frames of slack at 60 per second, or 0.05 s.
    EXPECT_LE(world.time().realtimeSinceStartup, LoadingDemo::kMaxHubWait + 3 / 60.0);
}

TEST_F(LoadingDemoTest, AReadyHubLetsTheSceneShowAsSoonAsItIsLoaded) {
    Node& hub = world.create("ServiceController");
    auto& service = hub.addComponent<ServiceController>();
    // Set before the demo exists, so the hub is ready from its first frame.
    service.ischeckS3 = true;
    demo();
    ASSERT_TRUE(harness.stepUntil([&] { return switched(); }, 1));
    EXPECT_LT(world.time().realtimeSinceStartup, 1.0);
}

}  // namespace

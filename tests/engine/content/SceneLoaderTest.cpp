/*
 * Writes scene files, loads them through the world's SceneLoader service and checks the world
 * before, during and after the switch. An asynchronous load moves on as the test steps frames and
 * leaves real time to the parser thread, so the loops here do both. Progress reaches 0.9 once the
 * scene is loaded and waits there while activation is not allowed; then the new tree is built
 * inactive and swapped in. Failing scenes are checked for the logged place and for whether the old
 * scene is still there.
 */
#include "engine/content/SceneLoader.h"

#include <chrono>
#include <thread>

#include "ContentFixture.h"

using namespace testing_content;

namespace {

class SceneLoaderTest : public ContentTest {
protected:
    // Steps frames until the operation reaches `progress` (or is done), giving the parser thread
    // time to run; returns the progress seen at each frame.
    std::vector<float> stepUntil(const SceneLoadOperation& op, float progress) {
        std::vector<float> seen;
        // The limit keeps a stuck load from hanging the test, so callers must check isDone
        // themselves afterwards. An operation that is already done gives an empty list.
        for (int frame = 0; frame < 2000 && !op.isDone() && op.progress() < progress; ++frame) {
            world->step(1.0 / 60.0);
            seen.push_back(op.progress());
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return seen;
    }
    // Controller comes first and refers to nodes after it, and to "/Kept", which is not in the
    // file. A test must create a top-level node of that name before the scene is built, or the
    // path has nothing to find.
    void writeGameplay() {
        write("Prefabs/Panel.json", R"({"components": [{"type": "Other", "fields": {"id": 3}}],
                                        "children": [{"name": "Bar"}]})");
        std::string nodes = R"(
          {"name": "Controller", "components": [{"type": "Probe", "fields": {
             "target": "/Canvas/Bar", "other": "/Canvas", "targets": ["/Kept", "/Filler3"]}}]},
          {"prefab": "Prefabs/Panel", "name": "Canvas"})";
        // Fourteen fillers make sixteen top-level nodes, enough for progress to be seen between
        // start and end. Filler3 is also a reference target.
        for (int i = 0; i < 14; ++i) nodes += R"(, {"name": "Filler)" + std::to_string(i) + R"("})";
        write("Scenes/Gameplay.json", R"({"nodes": [)" + nodes + "]}");
    }
};

TEST_F(SceneLoaderTest, LoadsInTheBackgroundHoldsAtNinetyAndKeepsPersistentNodes) {
    writeGameplay();
    world->beginScene("Loading");
    Node& kept = world->create("Kept");
    world->dontDestroyOnLoad(&kept);
    // Held as a Ref because it must read as null once the old scene is destroyed; a raw pointer
    // would be left dangling.
    Ref<Node> loadingPanel = &world->create("LoadingPanel");

    auto op = world->service<SceneLoader>().loadSceneAsync("Gameplay");
    // Must be set before the first step, or the load could go on to the switch without stopping at
    // 0.9.
    op->allowSceneActivation = false;
    auto seen = stepUntil(*op, 0.9f);
    ASSERT_FALSE(op->isDone()) << allErrors();
    ASSERT_FALSE(seen.empty());
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_LE(seen[i - 1], seen[i]) << "progress never goes back";
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](float p) { return p > 0.1f && p < 0.9f; }))
        << "a scene of many nodes shows progress in between";

    // Loaded but held: the running scene is untouched however many frames pass.
    for (int i = 0; i < 5; ++i) world->step(1.0 / 60.0);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_TRUE(loadingPanel);
    EXPECT_FALSE(world->find("Controller"));

    // Allowed: the tree is built beside the running scene over a fixed number of frames, none
    // of its hooks running, then the switch takes a frame of its own.
    op->allowSceneActivation = true;
    // Runs one step fewer than kBuildFrames; the step after the loop is the one that switches. If
    // the constant were 4, three steps would build and the fourth would finish.
    for (int i = 1; i < SceneLoader::kBuildFrames; ++i) {
        world->step(1.0 / 60.0);
        ASSERT_FALSE(op->isDone()) << "frame " << i;
        EXPECT_TRUE(loadingPanel);
        EXPECT_EQ(world->activeSceneName(), "Loading");
        // Conditional because the tree grows over several frames and Controller may not exist yet.
        // Once it does, it must be inactive and not awake.
        if (Node* early = world->find("Controller")) {
            EXPECT_FALSE(early->activeInHierarchy());
            EXPECT_EQ(early->getComponent<Probe>()->awakeCount, 0);
        }
    }
    world->step(1.0 / 60.0);
    ASSERT_TRUE(op->isDone());
    EXPECT_FALSE(op->failed()) << allErrors();
    EXPECT_FLOAT_EQ(op->progress(), 1.f);
    EXPECT_EQ(world->activeSceneName(), "Gameplay");
    EXPECT_FALSE(loadingPanel) << "the old scene's nodes are destroyed";
    EXPECT_EQ(world->find("Kept"), &kept);

    // Top-level order is the file's; "/" paths reach other top-level nodes and kept ones.
    Node* controller = world->find("Controller");
    ASSERT_TRUE(controller);
    auto* probe = controller->getComponent<Probe>();
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->awakeCount, 1);
    // Canvas follows Controller in the file, so finding its child during awake shows that all
    // top-level nodes were there before any hook ran.
    EXPECT_EQ(probe->targetAtAwake, world->find("Canvas/Bar"));
    EXPECT_EQ(probe->otherIdAtAwake, 3);
    ASSERT_EQ(probe->targets.size(), 2u);
    EXPECT_EQ(probe->targets[0].get(), &kept);
    EXPECT_EQ(probe->targets[1].get(), world->find("Filler3"));
    EXPECT_TRUE(errors.empty()) << allErrors();

    // Loading again by build index replaces this scene; the kept node stays on.
    write("Scenes/BuildOrder.json", R"(["Loading", "Gameplay", "Empty"])");
    write("Scenes/Empty.json", R"({"nodes": []})");
    Ref<Node> controllerRef = controller;
    // Build indices count from zero through BuildOrder.json: Loading 0, Gameplay 1, Empty 2.
    auto second = world->service<SceneLoader>().loadSceneAsync(2);
    stepUntil(*second, 1.f);
    ASSERT_TRUE(second->isDone());
    EXPECT_FALSE(second->failed()) << allErrors();
    EXPECT_EQ(world->activeSceneName(), "Empty");
    EXPECT_FALSE(controllerRef);
    EXPECT_EQ(world->find("Kept"), &kept);
}

TEST_F(SceneLoaderTest, HeldProgressReadsExactlyAndReleases) {
    writeGameplay();
    auto& loader = world->service<SceneLoader>();
    // Set before the load starts, so that progress cannot pass 0.45 first.
    loader.holdProgressAt(0.45f);
    auto op = loader.loadSceneAsync("Gameplay");
    // A fixed number of frames, not stepUntil, as the point is that progress stays put however
    // long it is given.
    for (int i = 0; i < 100; ++i) {
        world->step(1.0 / 60.0);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    EXPECT_FLOAT_EQ(op->progress(), 0.45f);
    EXPECT_FALSE(op->isDone());
    loader.releaseProgress();
    // Early enough even here: "/Kept" is only looked up when the scene is built, which the hold
    // has prevented so far.
    world->dontDestroyOnLoad(&world->create("Kept"));
    stepUntil(*op, 1.f);
    EXPECT_TRUE(op->isDone());
    EXPECT_FALSE(op->failed()) << allErrors();
}

TEST_F(SceneLoaderTest, LoadSceneAtOnce) {
    writeGameplay();
    world->dontDestroyOnLoad(&world->create("Kept"));
    ASSERT_TRUE(world->service<SceneLoader>().loadScene("Gameplay")) << allErrors();
    EXPECT_TRUE(world->find("Canvas/Bar"));
    // No frame is stepped after loadScene, so awake has already run by the time it returns.
    EXPECT_EQ(world->find("Controller")->getComponent<Probe>()->awakeCount, 1);
    EXPECT_FALSE(world->service<SceneLoader>().loadScene("Missing"));
    EXPECT_TRUE(world->find("Controller")) << "a scene that cannot load leaves the running one";
}

struct BrokenScene {
    const char* what;
    std::string text;       // of Scenes/Broken.json ("" writes no file)
    bool oldSceneSurvives;  // false: the problem shows only while building the new scene
    std::vector<std::string> expected;
};

// Builds on SceneLoaderTest to have stepUntil for its rows.
class BrokenScenes : public SceneLoaderTest, public ::testing::WithParamInterface<BrokenScene> {};

TEST_P(BrokenScenes, FailWithFileAndPlace) {
    const BrokenScene& c = GetParam();
    if (!c.text.empty()) write("Scenes/Broken.json", c.text);
    Ref<Node> old = &world->create("OldScene");
    auto op = world->service<SceneLoader>().loadSceneAsync("Broken");
    stepUntil(*op, 1.f);
    // A failed load also counts as done, so waiting on isDone ends in both cases and failed()
    // tells them apart.
    ASSERT_TRUE(op->isDone()) << c.what;
    EXPECT_TRUE(op->failed()) << c.what;
    EXPECT_EQ(static_cast<bool>(old), c.oldSceneSurvives) << c.what;
    bool found = false;
    for (auto& e : errors) {
        bool all = true;
        for (auto& p : c.expected) all = all && e.find(p) != std::string::npos;
        found = found || all;
    }
    EXPECT_TRUE(found) << c.what << "\nlogged:\n" << allErrors();
}

INSTANTIATE_TEST_SUITE_P(
    Table, BrokenScenes,
    ::testing::Values(BrokenScene{"no such scene", "", true, {"scene \"Broken\" not found", "Scenes/Broken.json"}},
                      BrokenScene{"JSON syntax",
                                  "{\"nodes\": [\n  {\"name\": \"A\"}\n  {\"name\": \"B\"}]}",
                                  true,
                                  {"Scenes/Broken.json: ", "line 3, column 3"}},
                      BrokenScene{"nodes not an array",
                                  R"({"nodes": {"name": "A"}})",
                                  true,
                                  {"Scenes/Broken.json: nodes: expected an array of nodes, got object"}},
                      BrokenScene{
                          "path to a top-level node that is not there",
                          R"({"nodes": [{"components": [{"type": "Probe", "fields": {"target": "/Nowhere"}}]}]})",
                          false,
                          {"Scenes/Broken.json: nodes[0].components[0].fields.target: no node at \"/Nowhere\""}}),
    [](const ::testing::TestParamInfo<BrokenScene>& info) { return "Case" + std::to_string(info.index); });

TEST_F(SceneLoaderTest, BuildIndexOutsideTheListFails) {
    write("Scenes/BuildOrder.json", R"(["Loading"])");
    // With one entry in the list, 0 is the only valid index. The operation comes back already done
    // and failed, without a frame being stepped.
    auto op = world->service<SceneLoader>().loadSceneAsync(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(op->failed());
    EXPECT_TRUE(loggedError({"Scenes/BuildOrder.json", "build index 1"})) << allErrors();
}

}  // namespace

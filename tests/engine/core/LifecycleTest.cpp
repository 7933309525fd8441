/*
 * Drives a World frame by frame and compares what a logging component wrote with the exact
 * sequence expected. Recorder appends its tag and the hook name to the shared g_log, which the
 * fixture empties before a test; some tests empty it again midway to look at one phase alone. A
 * check placed before step() sees what happens inside the call itself, one placed after it sees
 * the work left to the frame, such as start and deferred destruction. The later tests use the same
 * fixture for weak references, transforms, paths and component searches.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

std::vector<std::string> g_log;

struct Recorder : Component {
    ENGINE_COMPONENT(Recorder)
    std::string tag;
    explicit Recorder(std::string t = "r") : tag(std::move(t)) {}
    void awake() override { g_log.push_back(tag + ".awake"); }
    void onEnable() override { g_log.push_back(tag + ".onEnable"); }
    void start() override { g_log.push_back(tag + ".start"); }
    void update() override { g_log.push_back(tag + ".update"); }
    void lateUpdate() override { g_log.push_back(tag + ".lateUpdate"); }
    void onDisable() override { g_log.push_back(tag + ".onDisable"); }
    void onDestroy() override { g_log.push_back(tag + ".onDestroy"); }
};

struct LifecycleTest : ::testing::Test {
    World world;
    void SetUp() override { g_log.clear(); }
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) world.step(1.0 / 60.0);
    }
};

TEST_F(LifecycleTest, HooksRunInOrderOnAnActiveNode) {
    Node& n = world.create("a");
    n.addComponent<Recorder>();
    EXPECT_EQ(g_log, (std::vector<std::string>{"r.awake", "r.onEnable"}));
    // start waits for the first frame, where it comes right before the first update.
    step();
    EXPECT_EQ(g_log, (std::vector<std::string>{"r.awake", "r.onEnable", "r.start", "r.update", "r.lateUpdate"}));
    g_log.clear();
    world.destroy(&n);
    EXPECT_TRUE(g_log.empty()) << "destroy is deferred";
    // The doomed node still gets its update and lateUpdate in this frame; the destroy lands after
    // them.
    step();
    EXPECT_EQ(g_log, (std::vector<std::string>{"r.update", "r.lateUpdate", "r.onDisable", "r.onDestroy"}));
}

TEST_F(LifecycleTest, InactiveNodeDefersAwakeUntilActivated) {
    Node& parent = world.create("p");
    parent.setActive(false);
    // The child's own flag is untouched: it is inactive through its parent, which is what
    // activeInHierarchy() reports.
    Node& child = parent.createChild("c");
    child.addComponent<Recorder>();
    EXPECT_FALSE(child.activeInHierarchy());
    step();
    EXPECT_TRUE(g_log.empty());
    // Both hooks run inside setActive(), with no frame between. The toggle that follows repeats
    // onDisable and onEnable but not awake.
    parent.setActive(true);
    EXPECT_EQ(g_log, (std::vector<std::string>{"r.awake", "r.onEnable"}));
    parent.setActive(false);
    parent.setActive(true);
    EXPECT_EQ(g_log, (std::vector<std::string>{"r.awake", "r.onEnable", "r.onDisable", "r.onEnable"}));
}

TEST_F(LifecycleTest, DisabledComponentGetsNoUpdateAndStartsOnlyWhenEnabled) {
    Node& n = world.create("a");
    auto& r = n.addComponent<Recorder>();
    r.setEnabled(false);
    // Drops what creation and disabling logged, so the next check covers the frame alone.
    g_log.clear();
    step();
    EXPECT_TRUE(g_log.empty());
    r.setEnabled(true);
    step();
    EXPECT_EQ(g_log, (std::vector<std::string>{"r.onEnable", "r.start", "r.update", "r.lateUpdate"}));
}

TEST_F(LifecycleTest, WeakRefsReadNullAfterTheDeferredDestroy) {
    Node& n = world.create("a");
    Node& c = n.createChild("b");
    auto& comp = c.addComponent<Recorder>();
    Ref<Node> rn(&n), rc(&c);
    Ref<Recorder> rcomp(&comp);
    // Destroying the parent takes the child and the child's component along, so three references
    // go null together, but not before the frame has run.
    world.destroy(&n);
    world.destroy(&n);  // twice is harmless
    EXPECT_TRUE(rn && rc && rcomp);
    step();
    EXPECT_FALSE(rn);
    EXPECT_FALSE(rc);
    EXPECT_FALSE(rcomp);
    // A new object reusing the slot does not revive the old handle.
    Node& again = world.create("again");
    EXPECT_FALSE(rn);
    EXPECT_TRUE(Ref<Node>(&again));
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesTheNode) {
    Node& n = world.create("a");
    auto& r = n.addComponent<Recorder>();
    world.destroy(&r);
    EXPECT_EQ(n.getComponent<Recorder>(), nullptr) << "a component on its way out is not found";
    step();
    EXPECT_EQ(n.components().size(), 0u);
    EXPECT_EQ(g_log.back(), "r.onDestroy");
}

TEST_F(LifecycleTest, HierarchyTransformsAndLookups) {
    Node& root = world.create("Root");
    Node& a = root.createChild("A");
    Node& b = a.createChild("B");
    root.setLocalPosition({10, 0, 0});
    root.setLocalEulerAngles({0, 90, 0});
    // In world space A sits at 10 + 5 = 15 on X: the root's offset plus A's own 5 along Z, turned
    // onto X.
    a.setLocalPosition({0, 0, 5});
    EXPECT_NEAR(a.position().x, 15, 1e-4);  // +Z turned by 90 degrees about Y points at +X
    // A path searched from a node starts below it, while one searched from the world starts with
    // the root's name.
    EXPECT_EQ(root.find("A/B"), &b);
    EXPECT_EQ(world.find("Root/A/B"), &b);
    EXPECT_EQ(b.siblingIndex(), 0);
    Node& c = a.createChild("C");
    // C was appended after B; moving it to 0 shifts B to 1.
    c.setSiblingIndex(0);
    EXPECT_EQ(a.child(0), &c);
    EXPECT_EQ(a.child(1), &b);
    EXPECT_EQ(a.child(5), nullptr);

    vec3 before = b.position();
    // With true the world position survives the move to the top level, so the local one has to
    // make up for the lost parents.
    b.setParent(nullptr, true);
    EXPECT_NEAR(glm::distance(b.position(), before), 0, 1e-4);
    b.setParent(&a, false);
    EXPECT_EQ(b.parent(), &a);
    EXPECT_EQ(b.pathFrom(&root), "A/B");
}

TEST_F(LifecycleTest, ComponentQueriesWalkTheTree) {
    Node& root = world.create("Root");
    Node& a = root.createChild("A");
    Node& b = a.createChild("B");
    auto& ra = a.addComponent<Recorder>("a");
    auto& rb = b.addComponent<Recorder>("b");
    // The search starts at the node itself: B's own Recorder wins over the one on its parent A.
    EXPECT_EQ(b.getComponentInParent<Recorder>(), &rb);
    EXPECT_EQ(root.getComponentInChildren<Recorder>(), &ra);
    b.setActive(false);
    // B is inactive and is skipped unless the caller passes true.
    EXPECT_EQ(root.getComponentsInChildren<Recorder>().size(), 1u);
    EXPECT_EQ(root.getComponentsInChildren<Recorder>(true).size(), 2u);
}

}  // namespace

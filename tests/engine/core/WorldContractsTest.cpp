// The frame loop's contracts, checked at run time: a call its header forbids stops the program
// (strict, the default) or is logged and done the safe way (lenient, the game's release build).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

// Runs `once` in its next update: the call under test, made from component code.
struct Caller : Component {
    ENGINE_COMPONENT(Caller)
    std::function<void(Caller&)> once;
    void update() override {
        if (!once) return;
        // Moved out and cleared before the call, so it runs in one update and not again, and the
        // closure stays alive in f even if the call destroys this component.
        auto f = std::move(once);
        once = nullptr;
        f(*this);
    }
};

// Two ways in: service<Probe>() uses the World constructor, while the tests pass a number to
// setService() to tell one instance from the next.
struct Probe : Service {
    explicit Probe(World&) {}
    explicit Probe(int v) : value(v) {}
    int value = 0;
};

void step(World& w) { w.step(1.0 / 60.0); }

// Each forbidden call, made the way a game would make it by mistake.
struct Misuse {
    const char* name;
    // Sets up an empty World and runs the frame in which the forbidden call happens.
    std::function<void(World&)> run;
    const char* message;  // a regular expression over the assertion line
};

// One table serves both modes: the strict test expects an entry to stop the program with its
// message, the lenient test expects the same entry to log one error and carry on. It is built on
// first use and kept; an entry gets a fresh World per run.
const std::vector<Misuse>& misuses() {
    static const std::vector<Misuse> all = {
        {"beginScene from a component of the scene it replaces",
         [](World& w) {
             w.create("a").addComponent<Caller>().once = [](Caller& c) { c.node().world().beginScene("Next"); };
             step(w);
         },
         "beginScene\\(\"Next\"\\) called by Caller on 'a', a part of the scene it replaces: load the scene through "
         "SceneLoader"},
        {"destroyImmediate of the running component's own node",
         [](World& w) {
             w.create("a").addComponent<Caller>().once = [](Caller& c) {
                 c.node().world().destroyImmediate(&c.node());
             };
             step(w);
         },
         "destroyImmediate\\('a'\\) called by Caller on 'a', inside that subtree.*call destroy\\(\\)"},
        {"destroyImmediate of an ancestor of the running component",
         [](World& w) {
             Node& parent = w.create("parent");
             // The caller sits below the node being destroyed, so the check has to look up the
             // tree and not just at the caller's own node.
             w.create("child", &parent).addComponent<Caller>().once = [&parent](Caller& c) {
                 c.node().world().destroyImmediate(&parent);
             };
             step(w);
         },
         "destroyImmediate\\('parent'\\) called by Caller on 'child', inside that subtree"},
        {"setService from a component while the frame runs",
         [](World& w) {
             // Puts a Probe in place first, so the later call replaces an existing service.
             w.service<Probe>();
             w.create("a").addComponent<Caller>().once = [](Caller& c) {
                 c.node().world().setService(std::make_unique<Probe>(2));
             };
             step(w);
         },
         "setService<.*Probe> called while a frame runs.*install services between frames"},
        {"setService from a stage handler",
         [](World& w) {
             w.service<Probe>();
             // The rule does not depend on a component: a stage handler runs inside the frame too.
             w.addStageHandler(Stage::Input, 0, [&w] { w.setService(std::make_unique<Probe>(2)); });
             step(w);
         },
         "setService<.*Probe> called while a frame runs"},
    };
    return all;
}

TEST(WorldContractsDeathTest, EachForbiddenCallStopsWithWhatToDoInstead) {
    // Starts the test program anew for the child instead of just forking, which holds up better if
    // other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const Misuse& m : misuses()) {
        SCOPED_TRACE(m.name);
        // The World is made inside the statement, so it lives and dies in the child process and
        // the parent goes on to the next entry.
        EXPECT_DEATH(
            {
                World w;
                m.run(w);
            },
            m.message);
    }
}

// Switches contract checks to lenient and collects error lines for one test. The order of the
// members matters: errors must exist before the sink that writes to it. The calls that install the
// new settings return the old ones, which are kept for the destructor.
struct WorldContractsLenient : ::testing::Test {
    std::vector<std::string> errors;
    log::ContractCheck previousCheck = log::setContractCheck(log::ContractCheck::Lenient);
    log::Sink previousSink = log::setSink([this](log::Level level, std::string_view line) {
        if (level == log::Level::Error) errors.emplace_back(line);
    });
    ~WorldContractsLenient() override {
        // Runs before the members are destroyed, so the sink that captured this is replaced while
        // errors still exists.
        log::setSink(std::move(previousSink));
        log::setContractCheck(previousCheck);
    }
};

TEST_F(WorldContractsLenient, EachForbiddenCallIsLoggedAndDoneTheSafeWay) {
    for (const Misuse& m : misuses()) {
        SCOPED_TRACE(m.name);
        errors.clear();
        World w;
        m.run(w);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("engine contract broken"), std::string::npos) << errors[0];
    }
}

TEST_F(WorldContractsLenient, TheSafeWayLandsAtTheEndOfTheFrame) {
    World w;
    bool ranOn = false;
    Ref<Node> self;
    Caller& c = w.create("a").addComponent<Caller>();
    // The reference taken before the destroy tells the two outcomes apart: it would read null at
    // once if the node had been freed inside its own update.
    c.once = [&](Caller& me) {
        self = &me.node();
        me.node().world().destroyImmediate(&me.node());
        ranOn = static_cast<bool>(self);  // still there: the running code was not freed
    };
    step(w);
    EXPECT_TRUE(ranOn);
    EXPECT_FALSE(self) << "destroyed the deferred way at the end of that frame";

    w.create("b").addComponent<Caller>().once = [](Caller& me) { me.node().world().beginScene("Next"); };
    step(w);
    EXPECT_EQ(w.activeSceneName(), "Next");
    EXPECT_EQ(w.find("b"), nullptr);

    w.setService(std::make_unique<Probe>(1));
    int seenInFrame = 0;
    w.create("c").addComponent<Caller>().once = [&](Caller& me) {
        me.node().world().setService(std::make_unique<Probe>(2));
        seenInFrame = me.node().world().findService<Probe>()->value;
    };
    step(w);
    EXPECT_EQ(seenInFrame, 1) << "the service in use stays for the rest of the frame";
    EXPECT_EQ(w.findService<Probe>()->value, 2);
}

TEST_F(WorldContractsLenient, TheAllowedCallsAreNotFlagged) {
    World w;
    Node& kept = w.create("kept");
    // Lets the node outlive the scene, so its component is not part of what beginScene() replaces.
    w.dontDestroyOnLoad(&kept);
    Node& other = w.create("other");
    // From a component that outlives the switch, from the end of the frame, between frames.
    kept.addComponent<Caller>().once = [&other](Caller& me) {
        // other is neither the caller's node nor an ancestor of it, so it may go at once.
        me.node().world().destroyImmediate(&other);
        me.node().world().beginScene("FromKept");
    };
    step(w);
    EXPECT_EQ(w.activeSceneName(), "FromKept");
    w.runAtEndOfFrame([&w] {
        w.beginScene("FromEndOfFrame");
        w.setService(std::make_unique<Probe>(3));
    });
    step(w);
    EXPECT_EQ(w.activeSceneName(), "FromEndOfFrame");
    w.setService(std::make_unique<Probe>(4));
    EXPECT_EQ(w.findService<Probe>()->value, 4);
    // errors.front() is evaluated only on failure, when there is at least one entry.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST(StageHandlers, ARemovedHandlerNeverRunsAgainEvenLaterInTheRunningStage) {
    World w;
    std::vector<std::string> ran;
    // Declared before the handlers, which capture the ids by reference and read them when they
    // run, after both have been assigned.
    StageHandlerId second;
    StageHandlerId self;
    w.addStageHandler(Stage::Input, 0, [&] {
        ran.push_back("first");
        w.removeStageHandler(second);
    });
    second = w.addStageHandler(Stage::Input, 10, [&] { ran.push_back("second"); });
    self = w.addStageHandler(Stage::Input, 20, [&] {
        ran.push_back("self");
        w.removeStageHandler(self);
    });
    step(w);
    step(w);
    // In frame one, first removes second before its turn, then self runs and removes itself. Frame
    // two leaves first alone, whose repeated removal does nothing.
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "self", "first"}));
    w.removeStageHandler(second);  // gone already: ignored
    w.removeStageHandler({});
}

}  // namespace

namespace {
// A service that, as it goes, asks the world for the others and touches what it finds.
struct NeighbourBase : Service {
    explicit NeighbourBase(World& w) : world(w) {}
    World& world;
    // Heap storage that goes with its owner. The elements are 1, so reading one neighbour adds one
    // to touched.
    std::vector<int> values = std::vector<int>(64, 1);
    // Sits in the base, which is not a template, so the instantiations add to one total.
    static inline int touched = 0;
};
// The number makes each instantiation a type of its own, and so a service of its own.
template <int N>
struct Neighbour : NeighbourBase {
    using NeighbourBase::NeighbourBase;
    ~Neighbour() override {
        // Relies on the World still answering lookups during its own teardown, with null for
        // services already gone.
        const NeighbourBase* others[] = {world.findService<Neighbour<0>>(), world.findService<Neighbour<1>>(),
                                         world.findService<Neighbour<2>>(), world.findService<Neighbour<3>>()};
        for (const NeighbourBase* other : others)
            if (other && other != this) touched += other->values.at(0);
    }
};
}  // namespace

TEST(WorldServices, AServiceMayLookUpTheOthersWhileTheWorldTearsItDown) {
    {
        // The inner block destroys the World before the total is read.
        World w;
        w.service<Neighbour<0>>();
        w.service<Neighbour<1>>();
        w.service<Neighbour<2>>();
        w.service<Neighbour<3>>();
    }
    // Each sees only those still alive: three, two, one, none.
    EXPECT_EQ(NeighbourBase::touched, 6);
}

// The hub's motion and effect operations: jumps and throws, the effect pool, coin flights to a
// counter, share splitting, counting numbers and popups.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/render/ParticleSystem.h"
#include "engine/store/PreferenceStore.h"
#include "engine/ui/Text.h"
#include "game/data/DataHooks.h"
#include "game/data/SaveGame.h"
#include "game/ui/UIController.h"
#include "tests/support/GameHarness.h"

using engine::Node;
using engine::vec3;

namespace {

// Drives the hub controller in a stepped world and checks what its operations leave behind: node
// positions and scales, active flags, callback logs and the stored balance. A test starts an
// operation, advances the harness by frames or seconds, then compares. Motions run over time, so
// stepping has to come between the call and the check of its result. Progress is read from the
// controller's public flags or from callbacks handed to it. A target that an operation may remove
// is held through a Ref, which reads as empty once the node is gone.
class Hub : public ::testing::Test {
protected:
    // SaveGame is created before the controller, and one step runs before the test body, so
    // operations are called in a world that is already running.
    Hub() {
        engine::Node& data = h.world().create("Data");
        data.addComponent<SaveGame>();
        ui = &h.world().create("UI").addComponent<UIController>();
        h.step();
    }
    Node& make(const std::string& name, vec3 at = vec3(0.f)) {
        Node& n = h.world().create(name);
        n.setPosition(at);
        return n;
    }
    GameHarness h;
    UIController* ui = nullptr;
};

}  // namespace

TEST_F(Hub, JumpArcsToItsDestinationAndKeepsOrDropsTheTarget) {
    struct Case {
        const char* name;
        bool second;  // Jump1 instead of Jump
        int type;
        bool keep;
        vec3 start, dest;
        vec3 bulge;  // the side of the straight line the arc passes on
    };
    const Case cases[] = {
        {"Jump up, kept", false, 0, true, vec3(0), vec3(100, 0, 0), vec3(0, 1, 0)},
        {"Jump up, dropped", false, 0, false, vec3(0), vec3(100, 0, 0), vec3(0, 1, 0)},
        {"Jump sideways", false, 1, true, vec3(0), vec3(100, 0, 0), vec3(-1, 0, 0)},
        {"Jump sideways, leftward", false, 1, true, vec3(100, 0, 0), vec3(0), vec3(1, 0, 0)},
        {"Jump1 downhill bends down", true, 0, true, vec3(0, 20, 0), vec3(100, 0, 0), vec3(0, -1, 0)},
        {"Jump1 uphill bends up", true, 0, true, vec3(0), vec3(100, 20, 0), vec3(0, 1, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node& target = make("Target", c.start);
        engine::Ref<Node> ref = &target;
        int done = 0;
        engine::ActionList e;
        e += [&] { ++done; };
        if (c.second)
            ui->Jump1(&target, c.dest, 5.f, 1.f, c.type, e, 0.f, c.keep, false);
        else
            ui->Jump(&target, c.dest, 5.f, 1.f, c.type, e, 0.f, c.keep, false);
        // These are references on purpose: the loop below has to see the controller's fields
        // change with the steps, and a copied flag would never end it.
        const bool& running = c.second ? ui->isStartJump1 : ui->isStartJump;
        const float& progress = c.second ? ui->JumpProgress1 : ui->JumpProgress;
        // Halfway along "Jump up" the line point is (50, 0, 0), so a target at (50, 5, 0) scores 5
        // against the bulge (0, 1, 0). In the sideways cases the bulge points back toward the
        // start, so the score is the lag along the path: x = 45 instead of 50 also gives 5.
        // Progress is capped at 1 so that mix cannot run past the destination.
        float peak = 0;
        while (running) {
            h.step();
            // How far the target stands off the straight line from the start to the destination.
            if (Node* t = ref.get())
                peak = std::max(peak,
                                glm::dot(t->position() - glm::mix(c.start, c.dest, std::min(progress, 1.f)), c.bulge));
        }
        // The arc is sampled once per step, so its top may fall between two samples; hence the
        // tolerance around the height of 5 passed to the jump.
        EXPECT_NEAR(peak, 5.f, 0.05f);
        EXPECT_EQ(done, 1);
        h.step();
        // This must be an ASSERT, since the kept branch dereferences ref.
        ASSERT_EQ(static_cast<bool>(ref), c.keep);
        if (c.keep) {
            EXPECT_EQ(ref->position(), c.dest);
            h.world().destroy(ref.get());
        }
        // The controller is shared by the cases, so the destroyed target gets a step to leave the
        // world before the next one is made.
        h.step();
    }
}

TEST_F(Hub, NewJumpAbandonsTheRunningOneWhereItIs) {
    Node& target = make("Target");
    int firstDone = 0;
    engine::ActionList first;
    first += [&] { ++firstDone; };
    ui->Jump(&target, vec3(100, 0, 0), 0.f, 2.f, 0, first, 0.f, true, false);
    h.stepSeconds(0.5);
    const vec3 abandoned = target.position();
    // If the first jump had not moved the target, the later comparisons with this position would
    // prove nothing.
    ASSERT_GT(abandoned.x, 1.f);
    ui->Jump(&target, vec3(0, 0, 100), 0.f, 1.f, 0, {}, 0.5f, true, false);
    h.stepSeconds(0.4);  // the new jump still waits out its delay
    EXPECT_EQ(target.position(), abandoned);
    // Now 0.6 s have passed since the second call, which is 0.1 s beyond its 0.5 s delay, so the
    // target has left but is far from landing.
    h.stepSeconds(0.2);
    EXPECT_GT(target.position().z, 0.f);
    EXPECT_LT(target.position().x, abandoned.x);  // from where the first one left it
    h.stepSeconds(2.0);
    EXPECT_EQ(target.position(), vec3(0, 0, 100));
    // By now 3.1 s have passed since the first jump began, longer than its 2 s, so a callback that
    // was merely late would have shown up.
    EXPECT_EQ(firstDone, 0);
}

TEST_F(Hub, ThrowSwellsMidFlightThenLandsAndGoes) {
    Node& target = make("Target");
    // Starting at 2 tells a relative swell from an added one: 2 × 1.5 is 3, while 2 + 0.5 would be
    // 2.5 and fall outside the tolerance.
    target.setLocalScale(vec3(2.f));
    engine::Ref<Node> ref = &target;
    bool done = false;
    engine::ActionList e;
    e += [&] { done = true; };
    ui->Throw(&target, vec3(0, 0, 50), 0.5f, 1.f, e);
    float biggest = 0;
    while (ui->isStartThrow) {
        h.step();
        if (ref) biggest = std::max(biggest, ref->localScale().x);
    }
    EXPECT_NEAR(biggest, 3.f, 0.1f);  // 2 × (1 + 0.5)
    EXPECT_TRUE(done);
    h.step();
    EXPECT_FALSE(ref);
}

TEST(HubShares, SplitsAValueIntoCountShares) {
    GameHarness h;
    UIController& ui = h.world().create("UI").addComponent<UIController>();
    struct Case {
        int count, value;
        std::vector<int> shares;
    };
    // Equal shares follow a first one that takes the remainder: 100 in ten parts is 1 + 9 × 11.
    // When the value is smaller than the number of shares, ones are dealt after a leading zero
    // until it is used up, so 5 in ten gives five ones and then zeros. A single share takes the
    // whole value, and a count of zero gives an empty list.
    const Case cases[] = {{3, 2, {0, 1, 1}},
                          {10, 100, {1, 11, 11, 11, 11, 11, 11, 11, 11, 11}},
                          {10, 5, {0, 1, 1, 1, 1, 1, 0, 0, 0, 0}},
                          {1, 7, {7}},
                          {0, 7, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " shares of " << c.value);
        EXPECT_EQ(ui.caculatorEffectCoun(c.count, c.value), c.shares);
    }
}

TEST_F(Hub, EffectPoolHandsOutIdleInstancesOnly) {
    Node& pool = make("Pool");
    // An inactive entry counts as idle. The effect name selects a group by its position in the
    // pool, so the order of these children matters.
    for (int g = 0; g < 4; ++g) {
        Node& group = pool.createChild("Group" + std::to_string(g));
        for (int i = 0; i < 2; ++i) {
            Node& fx = group.createChild("Fx");
            fx.setPosition(vec3(0, 0, 7));
            fx.setActive(false);
        }
    }
    ui->effectGameplayPool = &pool;
    Node* a = ui->setEffect("ProcessEffect", vec3(1, 2, 3));
    // The call returns the entry it switched on, and a is dereferenced next, so a null has to stop
    // the test here.
    ASSERT_EQ(a, pool.child(2)->child(0));
    EXPECT_TRUE(a->activeSelf());
    EXPECT_EQ(a->position(), vec3(1, 2, 7));  // keeps its own depth
    EXPECT_EQ(ui->setEffect("ProcessEffect", vec3(0)), pool.child(2)->child(1));
    EXPECT_EQ(ui->setEffect("ProcessEffect", vec3(0)), nullptr);  // group 2 all in use
    EXPECT_EQ(ui->setEffect("EggOpenEffect", vec3(0)), pool.child(3)->child(0));
    // The name matches no group, so the answer is null even though groups 0 and 1 are wholly idle.
    EXPECT_EQ(ui->setEffect("HitEffect", vec3(0)), nullptr);
    // Switching the node off is all it takes to return it; the next request finds it again while
    // its neighbour is still in use.
    a->setActive(false);
    EXPECT_EQ(ui->setEffect("ProcessEffect", vec3(0)), a);
}

TEST_F(Hub, CoinFlightCreditsEachShareOnArrival) {
    // Counts the balance refreshes, one per share that lands, in place of the game's hooks.
    struct CountCredits final : DataHooks {
        int credits = 0;
        // Creating the object installs it as the game's hooks and remembers the previous ones. The
        // destructor puts them back even when an ASSERT leaves the test early, and it runs before
        // the fixture's world is torn down.
        DataHooks* game = std::exchange(DataHooks::instance, this);
        ~CountCredits() { DataHooks::instance = game; }
        void showNotice(const std::string&) override {}
        void refreshDiamond() override { ++credits; }
        void refreshUpgrades() override {}
        void logEvent(const std::string&, const std::vector<Parameter>&) override {}
        void startServices(engine::World&) override {}
    } hooks;
    const int& credits = hooks.credits;
    Node& icons = make("Icons");
    // Twelve icons for ten particles: a flight that ignored the particle count and used the whole
    // pool would show 12.
    for (int i = 0; i < 12; ++i) icons.createChild("Icon").setActive(false);
    icons.setActive(false);
    Node& burst = make("Burst");
    // The pool entry carries its particles on a child, as a nested effect does.
    Node& fx = burst.createChild("Fx");
    fx.setActive(false);
    auto& ps = fx.createChild("Particles").addComponent<engine::ParticleSystem>();
    // Ten particles with a fixed 5 s lifetime are still alive when the burst is turned into icons,
    // so the expected count is exact.
    ps.burstCount = 10;
    ps.lifetime = 5.f;
    ps.lifetimeRandom = 0.f;
    ps.speed = 1.f;

    ui->objectFlyToTarget(&burst, 0.1f, vec3(5, 5, 0), &icons, vec3(50, 80, 0), 0.5f, 100, 0, 0.f);
    h.stepSeconds(0.3);
    EXPECT_TRUE(icons.activeSelf());
    EXPECT_FALSE(fx.activeSelf()) << "the particle burst gives way to the icons and its entry is free again";
    int flying = 0;
    for (int i = 0; i < icons.childCount(); ++i) flying += icons.child(i)->activeSelf();
    EXPECT_EQ(flying, 10);  // one icon per live particle
    h.stepSeconds(1.0);
    EXPECT_EQ(h.prefs().getInt("Diamond"), 100);
    // Ten refreshes for a total of 100 show that the balance grows icon by icon, not in one sum at
    // the end.
    EXPECT_EQ(credits, 10);
    for (int i = 0; i < icons.childCount(); ++i) EXPECT_FALSE(icons.child(i)->activeSelf());
    h.stepSeconds(0.5);
    EXPECT_FALSE(icons.activeSelf()) << "the pool is put away after the flight";

    // A flight of another type only shows the way: no coins.
    ui->objectFlyToTarget(nullptr, 0.f, vec3(0), &icons, vec3(10, 10, 0), 0.3f, 500, 1, 0.f);
    h.stepSeconds(0.2);
    Node* icon = icons.child(0);
    // No burst was given this time, yet an icon still flies.
    EXPECT_TRUE(icon->activeSelf());
    h.stepSeconds(0.8);
    EXPECT_FALSE(icon->activeSelf());
    EXPECT_EQ(h.prefs().getInt("Diamond"), 100);
}

TEST_F(Hub, CountingNumberStepsThenLandsOnTheEnd) {
    engine::Text& text = make("Label").addComponent<engine::Text>();
    std::vector<std::string> shown;
    engine::ActionList each, done;
    // The label is read inside the callback, so the log also proves that the text is set before
    // the callback runs.
    each += [&] { shown.push_back(text.text); };
    done += [&] { shown.push_back("done:" + text.text); };
    // The integer step is 100 / 3 = 33, giving 0, 33 and 66. The end value is then written
    // outright, so the lost remainder does not matter.
    ui->delayCountNumber(0.1f, &text, 0, 100, 3, done, each);
    h.stepSeconds(0.5);
    EXPECT_EQ(shown, (std::vector<std::string>{"0", "33", "66", "done:100"}));
    shown.clear();
    // Here the step is -10 / 4 = -2; rounding down to -3 would show 10, 7, 4, 1.
    ui->delayCountNumber(0.1f, &text, 10, 0, 4, done, each);  // counting down truncates toward zero
    h.stepSeconds(0.6);
    EXPECT_EQ(shown, (std::vector<std::string>{"10", "8", "6", "4", "done:0"}));
}

TEST_F(Hub, PopupsGrowInAndShrinkOut) {
    struct Case {
        const char* name;
        // Lambdas that capture nothing convert to this pointer type, which lets one table call
        // overloads with different arguments.
        void (*run)(UIController&, Node&);
        vec3 start;  // scale right after the call (current scale for closing ones)
        vec3 end;
        float time;
    };
    const Case cases[] = {
        {"popupScale", [](UIController& u, Node& g) { u.popupScale(&g); }, vec3(0), vec3(1), 0.5f},
        {"popupScaleHorizontal", [](UIController& u, Node& g) { u.popupScaleHorizontal(&g); }, vec3(1, 0, 0), vec3(1),
         0.5f},
        {"popupScaleVertical(t)", [](UIController& u, Node& g) { u.popupScaleVertical(&g, 0.2f); }, vec3(0, 1, 0),
         vec3(1), 0.2f},
        {"popupScale(vec)", [](UIController& u, Node& g) { u.popupScale(&g, vec3(0.5f, 0.3f, 9)); },
         vec3(0.5f, 0.3f, 0), vec3(1), 0.5f},
        {"popupScaleOff", [](UIController& u, Node& g) { u.popupScaleOff(&g); }, vec3(1), vec3(0, 0, 1), 0.4f},
        {"popupScaleVerticalOff", [](UIController& u, Node& g) { u.popupScaleVerticalOff(&g); }, vec3(1), vec3(0, 1, 1),
         0.4f},
        {"popupScaleOff(vec, t)", [](UIController& u, Node& g) { u.popupScaleOff(&g, vec3(0.2f, 0.4f, 0), 0.1f); },
         vec3(1), vec3(0.2f, 0.4f, 1), 0.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node& g = make("Popup");
        c.run(*ui, g);
        // No step has run yet, so the call itself must set the opening scale, or the popup would
        // flash at full size for a frame.
        EXPECT_EQ(g.localScale(), c.start);
        h.stepSeconds(c.time + 0.05);
        EXPECT_NEAR(glm::distance(g.localScale(), c.end), 0.f, 1e-4f);
        // Closing only shrinks the node; it stays active, even at zero width and height.
        EXPECT_TRUE(g.activeSelf());
        h.world().destroy(&g);
    }
}

TEST_F(Hub, ValueTweenCallsTheNamedOperationAfterItsDelay) {
    std::vector<float> values;
    // The tween finds its receiver by this string, so the binding has to exist under the same
    // name.
    ui->bindValueCall("setBar", [&](float v) { values.push_back(v); });
    ui->tweenValueTo(nullptr, engine::Ease::Linear, 10.f, 20.f, 0.5f, 0.25f, "setBar");
    h.stepSeconds(0.2);
    EXPECT_TRUE(values.empty()) << "nothing during the delay";
    // At 0.9 s the tween is past its end, 0.25 s of delay plus 0.5 s of run.
    h.stepSeconds(0.7);
    ASSERT_FALSE(values.empty());
    EXPECT_FLOAT_EQ(values.front(), 10.f);
    EXPECT_FLOAT_EQ(values.back(), 20.f);
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    ui->tweenValueTo(nullptr, engine::Ease::Linear, 0.f, 1.f, 0.1f, 0.f, "noSuchOperation");  // logged, harmless
    // The unbound name is looked up only as the tween runs, so the world has to step for this case
    // to be exercised.
    h.stepSeconds(0.2);
}

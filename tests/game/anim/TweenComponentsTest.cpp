/*
 * Checks the tween components, which animate a property of their node, and EnabledObjectEvents,
 * which raises start and complete events around a clip. The tests set components up on a hidden
 * node and then show it, since enabling is what plays a tween. A tween may write its start value
 * at once; it then waits, raises onStart, runs for tweenTime and raises onComplete. In the vector
 * and alpha tweens the first step lands on the start value itself, so a tween of 30 frames is
 * halfway after 16 steps and complete after 31.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/EnabledObjectEvents.h"
#include "game/ui/TweenAlphaTo.h"
#include "game/ui/TweenFillAmountTo.h"
#include "game/ui/TweenLocalRotationToNoneReset.h"
#include "game/ui/TweenPositionTo.h"
#include "game/ui/TweenPositionToNoneReset.h"
#include "game/ui/TweenRectPositionTo.h"
#include "game/ui/TweenRectPositionToNoneReset.h"
#include "game/ui/TweenRotationTo.h"
#include "game/ui/TweenRotationToNoneReset.h"
#include "game/ui/TweenScaleTo.h"
#include "game/ui/TweenScaleToNoneReset.h"
#include "game/ui/TweenShake.h"

using namespace engine;

namespace {

class TweenComponentsTest : public ::testing::Test {
protected:
    World world;
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.step(1.0 / 60.0);
    }
    // Components are set up on an inactive node, as a scene would, then the node is shown.
    Node& hidden(const char* name) {
        Node& n = world.create(name);
        // Hidden before anything is added, because a tween plays on being enabled and would
        // otherwise start before the test has set its values.
        n.setActive(false);
        return n;
    }
};

}  // namespace

TEST_F(TweenComponentsTest, AlphaFadeIsTransparentAtOnceAndOpaqueAfterItsTimeKeepingColours) {
    Node& n = hidden("panel");
    auto& image = n.addComponent<Image>();
    image.color = Color(0.2f, 0.4f, 0.6f, 1.f);
    auto& text = n.addComponent<Text>();
    text.color = Color(1, 0, 0, 1);
    auto& group = n.addComponent<CanvasGroup>();
    auto& fade = n.addComponent<TweenAlphaTo>();
    fade.tweenTime = 0.5f;
    int started = 0, completed = 0;
    fade.onStart.add([&] { ++started; });
    fade.onComplete.add([&] { ++completed; });
    n.setActive(true);
    EXPECT_FLOAT_EQ(image.color.a, 0.f);
    EXPECT_FLOAT_EQ(text.color.a, 0.f);
    EXPECT_FLOAT_EQ(group.alpha, 0.f);
    // 0.5 s is 30 frames and the first step is at time 0, so 16 steps are 15/30 of the way, alpha
    // 0.5. Another 15 steps complete the fade.
    frames(16);
    EXPECT_NEAR(image.color.a, 0.5f, 1e-3f);
    frames(15);
    EXPECT_FLOAT_EQ(image.color.a, 1.f);
    EXPECT_FLOAT_EQ(group.alpha, 1.f);
    EXPECT_EQ(image.color, Color(0.2f, 0.4f, 0.6f, 1.f));
    EXPECT_EQ(text.color, Color(1, 0, 0, 1));
    EXPECT_EQ(started, 1);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenComponentsTest, ScaleWithoutResetJumpsAtTheFirstStepNotAtPlay) {
    Node& n = hidden("icon");
    // A scale of 2 is neither end of the tween, so the checks can tell an untouched node from one
    // already written to.
    n.setLocalScale({2, 2, 2});
    auto& noReset = n.addComponent<TweenScaleToNoneReset>();
    noReset.valueFrom = vec3(0.f);
    noReset.valueTo = vec3(1.f);
    n.setActive(true);
    EXPECT_EQ(n.localScale(), vec3(2.f));  // play leaves it
    frames(1);
    EXPECT_EQ(n.localScale(), vec3(0.f));

    // The resetting twin applies the start value at play already.
    Node& m = hidden("icon2");
    m.setLocalScale({2, 2, 2});
    auto& reset = m.addComponent<TweenScaleTo>();
    reset.valueFrom = vec3(0.5f);
    m.setActive(true);
    EXPECT_EQ(m.localScale(), vec3(0.5f));
}

TEST_F(TweenComponentsTest, DisablingHalfwayLeavesThePropertyAndEnablingRestartsFromTheStart) {
    Node& n = hidden("banner");
    auto& move = n.addComponent<TweenPositionToNoneReset>();
    move.valueFrom = {0, 0, 0};
    move.valueTo = {100, 0, 0};
    move.tweenTime = 1;
    n.setActive(true);
    frames(31);
    ASSERT_NEAR(n.localPosition().x, 50.f, 0.5f);
    n.setActive(false);
    frames(30);
    EXPECT_NEAR(n.localPosition().x, 50.f, 0.5f);
    n.setActive(true);
    // Enabling writes valueFrom at once, before a step has run, and the time already spent is
    // forgotten: it takes the full 61 steps to arrive.
    EXPECT_FLOAT_EQ(n.localPosition().x, 0.f);
    frames(61);
    EXPECT_FLOAT_EQ(n.localPosition().x, 100.f);
}

TEST_F(TweenComponentsTest, ResettingComponentsSnapBackWhenTheDelayedTweenStarts) {
    struct Case {
        bool resetting;
        // The position as onStart sees it: 10 if valueFrom is written back before the event is
        // raised, 55 if the outside move is still in place.
        float xSeenAtStart;
    };
    for (Case c : {Case{true, 10.f}, Case{false, 55.f}}) {
        SCOPED_TRACE(c.resetting ? "TweenPositionTo" : "TweenPositionToNoneReset");
        Node& n = hidden("slide");
        // The cast gives both branches of the conditional one type; pointers to two different
        // derived classes would not compile here.
        TweenVectorComponent* t = c.resetting ? static_cast<TweenVectorComponent*>(&n.addComponent<TweenPositionTo>())
                                              : &n.addComponent<TweenPositionToNoneReset>();
        t->valueFrom = {10, 0, 0};
        t->valueTo = {20, 0, 0};
        t->waitTime = 0.5f;
        t->tweenTime = 1;
        float seen = -1;
        t->onStart.add([&] { seen = n.localPosition().x; });
        n.setActive(true);
        EXPECT_FLOAT_EQ(n.localPosition().x, 10.f);  // both apply the start value at play
        frames(10);
        n.setLocalPosition({55, 0, 0});  // moved by something else meanwhile
        // 10 + 20 frames use up the 0.5 s wait exactly. The tween starts on the step after that,
        // so seen still holds its initial -1.
        frames(20);
        EXPECT_FLOAT_EQ(seen, -1.f);
        frames(1);  // 0.5 s since play: the tween starts
        EXPECT_FLOAT_EQ(seen, c.xSeenAtStart);
        EXPECT_NEAR(n.localPosition().x, 10.f, 1e-3f);  // the first step starts from valueFrom either way
        world.destroyImmediate(&n);
    }
}

TEST_F(TweenComponentsTest, FillAmountIsAppliedAtPlayAndAgainWhenTheTweenStarts) {
    Node& n = hidden("bar");
    auto& image = n.addComponent<Image>();
    auto& fill = n.addComponent<TweenFillAmountTo>();
    fill.valueFrom = 0.25f;
    fill.valueTo = 0.75f;
    fill.waitTime = 0.2f;
    fill.tweenTime = 0.5f;
    float atStart = -1;
    fill.onStart.add([&] { atStart = image.fillAmount(); });
    n.setActive(true);
    EXPECT_FLOAT_EQ(image.fillAmount(), 0.25f);
    frames(3);
    // Overwrites the value during the 0.2 s wait (12 frames), so the 0.25 read in onStart must
    // have been written again and can't be left over from play.
    image.setFillAmount(1);
    frames(20);
    EXPECT_FLOAT_EQ(atStart, 0.25f);
    frames(40);
    EXPECT_FLOAT_EQ(image.fillAmount(), 0.75f);
}

TEST_F(TweenComponentsTest, ShakeStartsAfterADelayedCallAndUnknownTypesDoNothing) {
    // Type 0 shakes, while 3 is a type the component doesn't act on. The checks compare with type
    // == 0, so the second pass expects neither movement nor onStart.
    for (int type : {0, 3}) {
        SCOPED_TRACE(type);
        Node& n = hidden("shaky");
        n.setLocalPosition({1, 1, 1});
        auto& shake = n.addComponent<TweenShake>();
        shake.type = type;
        shake.amount = {5, 5, 5};
        shake.tweenTime = 0.5f;
        bool started = false;
        shake.onStart.add([&] { started = true; });
        n.setActive(true);
        frames(11);  // < 0.2 s
        EXPECT_EQ(n.localPosition(), vec3(1, 1, 1));
        EXPECT_FALSE(started);
        bool moved = false;
        // Looks after each frame, because a shake can pass through its rest position and a single
        // look at the end could miss it.
        for (int i = 0; i < 20; ++i) {
            frames(1);
            moved = moved || n.localPosition() != vec3(1, 1, 1);
        }
        EXPECT_EQ(moved, type == 0);
        EXPECT_EQ(started, type == 0);
        // About 1.5 s have passed by then, beyond the 0.2 s delay and the 0.5 s shake, and the
        // node must be back where it began.
        frames(60);
        EXPECT_EQ(n.localPosition(), vec3(1, 1, 1));
        world.destroyImmediate(&n);
    }
}

TEST_F(TweenComponentsTest, EachVectorComponentDrivesItsOwnProperty) {
    enum class Prop { LocalPosition, WorldEuler, LocalEuler, Scale };
    struct Case {
        const char* name;
        // A plain function pointer will do since the lambdas capture nothing, and the base pointer
        // lets the loop set values without knowing the concrete type.
        TweenVectorComponent* (*add)(Node&);
        Prop prop;
    };
    const Case cases[] = {
        {"TweenPositionToNoneReset",
         [](Node& n) -> TweenVectorComponent* { return &n.addComponent<TweenPositionToNoneReset>(); },
         Prop::LocalPosition},
        {"TweenPositionTo", [](Node& n) -> TweenVectorComponent* { return &n.addComponent<TweenPositionTo>(); },
         Prop::LocalPosition},
        {"TweenRectPositionToNoneReset",
         [](Node& n) -> TweenVectorComponent* { return &n.addComponent<TweenRectPositionToNoneReset>(); },
         Prop::LocalPosition},
        {"TweenRectPositionTo", [](Node& n) -> TweenVectorComponent* { return &n.addComponent<TweenRectPositionTo>(); },
         Prop::LocalPosition},
        {"TweenRotationToNoneReset",
         [](Node& n) -> TweenVectorComponent* { return &n.addComponent<TweenRotationToNoneReset>(); },
         Prop::WorldEuler},
        {"TweenRotationTo", [](Node& n) -> TweenVectorComponent* { return &n.addComponent<TweenRotationTo>(); },
         Prop::WorldEuler},
        {"TweenLocalRotationToNoneReset",
         [](Node& n) -> TweenVectorComponent* { return &n.addComponent<TweenLocalRotationToNoneReset>(); },
         Prop::LocalEuler},
        {"TweenScaleToNoneReset",
         [](Node& n) -> TweenVectorComponent* { return &n.addComponent<TweenScaleToNoneReset>(); }, Prop::Scale},
        {"TweenScaleTo", [](Node& n) -> TweenVectorComponent* { return &n.addComponent<TweenScaleTo>(); }, Prop::Scale},
    };
    Node& parent = world.create("parent");
    // A child with no turn of its own has a world yaw of 30 and a local yaw of 0, so a component
    // that wrote to the wrong one would miss the expected angles.
    parent.setEulerAngles({0, 30, 0});  // tells world and local rotation apart
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Node& n = parent.createChild("n");
        n.setActive(false);
        n.addComponent<RectTransform>();
        TweenVectorComponent* t = c.add(n);
        t->valueFrom = {10, 20, 0};
        t->valueTo = {30, 40, 0};
        t->tweenTime = 0.5f;
        n.setActive(true);
        // 15 of the 30 frames are done after 16 steps, which puts (10, 20, 0) to (30, 40, 0) at
        // (20, 30, 0).
        frames(16);
        auto read = [&] {
            switch (c.prop) {
                case Prop::LocalPosition:
                    return n.localPosition();
                case Prop::WorldEuler:
                    return n.eulerAngles();
                case Prop::LocalEuler:
                    return n.localEulerAngles();
                case Prop::Scale:
                    return n.localScale();
            }
            return vec3(0.f);
        };
        EXPECT_LT(glm::length(read() - vec3(20, 30, 0)), 0.01f);  // halfway
        frames(20);
        EXPECT_LT(glm::length(read() - vec3(30, 40, 0)), 0.01f);
        world.destroyImmediate(&n);
    }
}

TEST_F(TweenComponentsTest, RectPositionGoesToItsStartAtCreationAndOnEveryEnable) {
    Node& n = hidden("rect");
    n.addComponent<RectTransform>();
    auto& t = n.addComponent<TweenRectPositionToNoneReset>();
    t.valueFrom = {-500, 0, 0};
    t.valueTo = {0, 0, 0};
    t.waitTime = 1;  // so only the start value is applied in this test
    n.setActive(true);
    EXPECT_FLOAT_EQ(n.localPosition().x, -500.f);
    n.setActive(false);
    n.setLocalPosition({7, 0, 0});
    // No frame is stepped in this test, so the move from 7 back to -500 can only come from the
    // enabling itself.
    n.setActive(true);
    EXPECT_FLOAT_EQ(n.localPosition().x, -500.f);
}

namespace {
// Plays the part of a skeleton on the node: it notes track and clip as one string, such as
// 0:Dance, and answers with a clip length of 0.5 s, from which the time of completion follows.
struct FakeSkeleton : Component, SkeletalClipPlayer {
    ENGINE_COMPONENT(FakeSkeleton)
    bool ui = true;
    std::vector<std::string> played;
    bool onUi() const override { return ui; }
    float playOnce(int track, const std::string& clip) override {
        played.push_back(std::to_string(track) + ":" + clip);
        return 0.5f;
    }
};
}  // namespace

TEST_F(TweenComponentsTest, EnabledObjectEventsRaisesStartOnEnableAndCompleteAfterTheClip) {
    Node& n = hidden("events");
    auto& skeleton = n.addComponent<FakeSkeleton>();
    auto& events = n.addComponent<EnabledObjectEvents>();
    int started = 0, completed = 0;
    events.onStart.add([&] { ++started; });
    events.onComplete.add([&] { ++completed; });
    n.setActive(true);
    EXPECT_EQ(started, 1);

    events.setAnimation("Dance");  // no world-space skeleton here: nothing happens
    events.setAnimationGraphic("Dance");
    // There is one entry because the fake reports that it is on the UI: setAnimation passed it
    // over and setAnimationGraphic used it, on track 0.
    EXPECT_EQ(skeleton.played, std::vector<std::string>{"0:Dance"});
    // The clip's 0.5 s plus 0.1 s make 36 frames, so onComplete is still due after 35 and has come
    // by 37.
    frames(35);  // 0.5 + 0.1 s
    EXPECT_EQ(completed, 0);
    frames(2);
    EXPECT_EQ(completed, 1);

    events.finish(0.25f);
    // 0.25 s is 15 frames, so 16 are enough for finish() to raise onComplete a second time.
    frames(16);
    EXPECT_EQ(completed, 2);
}

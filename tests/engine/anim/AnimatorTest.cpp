/*
 * Checks clip playback, state changes, events, bone roles and the JSON loaders. The fixture builds
 * a chain of three nodes, Character, Hips and Arm, in a world of its own. A playback test fills
 * the shared controller with clips made in code, hands it over with use(), steps the world and
 * then reads Arm's local transform and the state name. The loader tests do without the fixture and
 * parse text or temporary files. Where a test swaps the log sink, it puts the old one back before
 * it checks what was caught.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/anim/AnimModule.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationLoader.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

// Length of one step. The first frame poses a clip at time 0, so many tests count 1 + n frames:
// after 1 + 30 the clip stands at 30/60 = 0.5 s.
constexpr double kFrame = 1.0 / 60.0;

// A single key per track gives the same pose at any time, so a change in Arm can only come from
// blending or from a change of state. The length is passed in because keys that all lie at time 0
// span no time.
std::shared_ptr<AnimationClip> constantClip(const std::string& name, vec3 armPos, float armYawDeg, float length = 1.f,
                                            WrapMode wrap = WrapMode::Loop) {
    auto c = std::make_shared<AnimationClip>(name);
    c->addPositionKey("Hips/Arm", 0, armPos);
    c->addRotationKey("Hips/Arm", 0, eulerToQuat({0, armYawDeg, 0}));
    c->length = length;
    c->wrapMode = wrap;
    return c;
}

// Arm.x runs from 0 to `distance` over one second.
std::shared_ptr<AnimationClip> slideClip(const std::string& name, float distance, WrapMode wrap) {
    auto c = std::make_shared<AnimationClip>(name);
    c->addPositionKey("Hips/Arm", 0, {0, 0, 0});
    c->addPositionKey("Hips/Arm", 1, {distance, 0, 0});
    c->wrapMode = wrap;
    // The last key lies at 1 s, so the length becomes 1 and normalized time equals seconds.
    c->recalculateLength();
    return c;
}

// Binds the name that the clips' events carry to a counter, so a test can tell how often an event
// fired.
struct Receiver : Component {
    ENGINE_COMPONENT(Receiver)
    int calls = 0;
    void awake() override {
        bindInvoke("eventCall", [this] { ++calls; });
    }
};

// Clip paths start below the animator's node: "Hips/Arm" leaves out Character. The raw pointers
// are borrowed from world, which owns the nodes and components.
class AnimatorTest : public ::testing::Test {
protected:
    World world;
    Node* root = nullptr;
    Node* arm = nullptr;
    Animator* animator = nullptr;
    std::shared_ptr<AnimatorController> controller = std::make_shared<AnimatorController>();

    void SetUp() override {
        root = &world.create("Character");
        Node& hips = root->createChild("Hips");
        arm = &hips.createChild("Arm");
        // No clip here has a y of 7, so a y of 0 later on proves that a key was applied.
        arm->setLocalPosition({0, 7, 0});  // rest pose, for bones a clip does not animate
        animator = &root->addComponent<Animator>();
    }
    // Called once the states are added. No test here names a default state in code, so the first
    // one added is the one that plays.
    void use() { animator->setController(controller); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.step(kFrame);
    }
    // Good only for turns about y of up to 90 degrees either way: glm takes this angle from an
    // arcsine, which reaches no further.
    float yawOf(const Node& n) { return glm::degrees(glm::eulerAngles(n.localRotation()).y); }
};

}  // namespace

TEST_F(AnimatorTest, DefaultStatePlaysOnTheFirstFrameAndClipsInterpolate) {
    controller->addState("Slide", slideClip("Slide", 6, WrapMode::Loop));
    use();
    frames(1);
    EXPECT_EQ(animator->currentStateName(), "Slide");
    EXPECT_FLOAT_EQ(arm->localPosition().x, 0.f);
    // Half a second into a slide of 6 per second: x = 3.
    frames(30);
    EXPECT_NEAR(arm->localPosition().x, 3.f, 1e-3f);
    EXPECT_NEAR(arm->localPosition().y, 0.f, 1e-6f);  // keyed, so the rest pose is overridden
    frames(45);                                       // 1.25 s: a loop wraps
    EXPECT_NEAR(arm->localPosition().x, 1.5f, 1e-3f);
    // Normalized time goes on counting through loops, 1.25 here, while the pose uses the wrapped
    // 0.25: 6 * 0.25 = 1.5.
    EXPECT_NEAR(animator->currentNormalizedTime(), 1.25f, 1e-3f);
}

TEST_F(AnimatorTest, WrapModeIsReadLiveSoChangingItAffectsThePlayingClip) {
    auto clip = slideClip("Slide", 6, WrapMode::Once);
    controller->addState("Slide", clip);
    use();
    frames(1 + 90);  // 1.5 s of a clip played once: holds its last pose
    EXPECT_NEAR(arm->localPosition().x, 6.f, 1e-4f);
    clip->wrapMode = WrapMode::Loop;
    frames(1);
    // The state's time ran on to 1.5 s while the pose was held. One more frame and one pass less
    // leaves 0.517 s, so x is about 3.1. Had time stopped at the clip's end, x would be about 0.1.
    EXPECT_NEAR(arm->localPosition().x, 6.f * (1.5f + 1.f / 60.f - 1.f), 1e-3f);
}

TEST_F(AnimatorTest, CrossFadeBlendsTheTwoPosesHalfwayThroughTheTransition) {
    controller->addState("A", slideClip("A", 2, WrapMode::Loop));
    controller->addState("B", constantClip("B", {10, 0, 0}, 90));
    use();
    frames(1 + 12);                  // A at 0.2 s: arm.x = 0.4
    animator->crossFade("B", 0.5f);  // B is 1 s long: a 0.5 s blend
    frames(1);                       // the request is posed in the next frame, before any blend
    // Only A shows, moved on by one frame: 2 * 0.2167, about 0.433. B has no weight yet.
    EXPECT_NEAR(arm->localPosition().x, 2 * (0.2f + 1.f / 60.f), 1e-3f);
    EXPECT_TRUE(animator->isInTransition());
    frames(15);                                   // a quarter second into the blend: weight 1/2
    const float aNow = 2 * (0.2f + 16.f / 60.f);  // A keeps playing underneath
    // A has reached about 0.933, so the even mix with B's 10 is about 5.47. Yaw mixes the same
    // way, from 0 and 90 to 45.
    EXPECT_NEAR(arm->localPosition().x, (aNow + 10.f) / 2, 1e-3f);
    EXPECT_NEAR(yawOf(*arm), 45.f, 0.05f);
    frames(15);
    // 30 frames after the request was first posed, the 0.5 s are over and A has no share left.
    EXPECT_FALSE(animator->isInTransition());
    EXPECT_EQ(animator->currentStateName(), "B");
    EXPECT_NEAR(arm->localPosition().x, 10.f, 1e-4f);
    EXPECT_NEAR(yawOf(*arm), 90.f, 0.05f);
}

// The second fade has to start from the mixed pose at x = 5, neither from A's 0 nor from B's 10.
TEST_F(AnimatorTest, InterruptedCrossFadeContinuesFromThePoseOnScreen) {
    controller->addState("A", constantClip("A", {0, 0, 0}, 0));
    controller->addState("B", constantClip("B", {10, 0, 0}, 0));
    controller->addState("C", constantClip("C", {-10, 0, 0}, 0));
    use();
    frames(1);
    animator->crossFade("B", 1.f);
    frames(1 + 30);  // halfway to B: x = 5
    ASSERT_NEAR(arm->localPosition().x, 5.f, 0.01f);
    animator->crossFade("C", 1.f);
    frames(1);
    EXPECT_NEAR(arm->localPosition().x, 5.f, 0.01f);  // no snap
    frames(30);
    // 5 + (-10 - 5) / 2 = -2.5. A fade that started from B's own pose would stand at 0 here, so
    // this value tells the two apart.
    EXPECT_NEAR(arm->localPosition().x, -2.5f, 0.01f);  // halfway from 5 to -10
}

// The three transitions have zero duration, so a change shows in full in the frame that makes it.
// Each state holds its own x, from 0 to 3, which tells which one is posed.
TEST_F(AnimatorTest, TransitionsFollowBoolsTriggersAndExitTime) {
    controller->addState("Idle", constantClip("Idle", {0, 0, 0}, 0));
    controller->addState("GetUpFromBack", constantClip("GetUpFromBack", {1, 0, 0}, 0, 0.5f, WrapMode::Once));
    controller->addState("Walk", constantClip("Walk", {2, 0, 0}, 0));
    controller->addState("Disabled", constantClip("Disabled", {3, 0, 0}, 0));
    // Parameters and states are named apart from each other: GetUpFromBack and Disabled are each
    // both a state and a parameter.
    controller->addParameter("GetUpFromBack", AnimatorParameterType::Bool);
    controller->addParameter("Disabled", AnimatorParameterType::Trigger);
    // Each returned reference is filled in before the next addTransition call, so it does not
    // matter whether adding one moves those before it.
    auto& up = controller->addTransition("Idle", "GetUpFromBack");
    up.conditions.push_back({"GetUpFromBack", AnimatorCondition::Mode::If});
    up.duration = 0;
    auto& walk = controller->addTransition("GetUpFromBack", "Walk");
    walk.hasExitTime = true;
    // Counted in passes of the clip, not seconds: 1 means the end of the 0.5 s clip. With no
    // conditions, the exit time alone decides.
    walk.exitTime = 1;
    walk.duration = 0;
    auto& dis = controller->addTransition(AnimatorController::kAnyState, "Disabled");
    dis.conditions.push_back({"Disabled", AnimatorCondition::Mode::If});
    dis.duration = 0;
    use();

    frames(10);
    EXPECT_EQ(animator->currentStateName(), "Idle");
    animator->setBool("GetUpFromBack", true);
    frames(1);
    EXPECT_EQ(animator->currentStateName(), "GetUpFromBack");
    EXPECT_NEAR(arm->localPosition().x, 1.f, 1e-5f);
    // 29 frames are 0.483 s, just short of the clip's end; the next two bring it to 0.517 s.
    frames(29);
    EXPECT_EQ(animator->currentStateName(), "GetUpFromBack");
    frames(2);  // past its 0.5 s: the exit time leads on into walking
    EXPECT_EQ(animator->currentStateName(), "Walk");
    // Only the transition out of Idle asks for this bool, so leaving it set does not pull Walk
    // back.
    EXPECT_TRUE(animator->getBool("GetUpFromBack"));  // bools stay as set

    animator->setTrigger("Disabled");
    frames(1);
    EXPECT_EQ(animator->currentStateName(), "Disabled");
    frames(5);  // the trigger was used up: no transition from Disabled to itself again and again
    EXPECT_EQ(animator->currentStateName(), "Disabled");
    // Five frames of a 1 s clip give about 0.083. Entering Disabled anew each frame would keep
    // this near 0, which the state name alone would not show.
    EXPECT_GT(animator->currentNormalizedTime(), 0.05f);

    // Unknown names are logged and ignored.
    std::vector<std::string> warnings;
    auto old = log::setSink([&](log::Level l, std::string_view m) {
        if (l == log::Level::Warn) warnings.emplace_back(m);
    });
    animator->setBool("Nope", true);
    animator->crossFade("Nowhere", 0.1f);
    log::setSink(old);
    // One warning for the parameter and one for the state.
    EXPECT_EQ(warnings.size(), 2u);
    EXPECT_EQ(animator->currentStateName(), "Disabled");
}

TEST_F(AnimatorTest, DisabledAnimatorLeavesBonesAndRestartsFromTheDefaultState) {
    controller->addState("Idle", slideClip("Idle", 6, WrapMode::Loop));
    controller->addState("Walk", constantClip("Walk", {2, 0, 0}, 0));
    controller->addParameter("Flag", AnimatorParameterType::Bool);
    use();
    frames(1);
    animator->play("Walk");
    animator->setBool("Flag", true);
    frames(1);
    animator->setEnabled(false);
    // 42 is in no clip, so a write by the disabled animator would show.
    arm->setLocalPosition({42, 0, 0});  // physics owns the bone now
    frames(10);
    EXPECT_FLOAT_EQ(arm->localPosition().x, 42.f);
    animator->setEnabled(true);
    frames(1);
    // Enabling it again resets more than the state: the bool is back to false, and x = 0 shows
    // that Idle starts from time 0.
    EXPECT_EQ(animator->currentStateName(), "Idle");
    EXPECT_FALSE(animator->getBool("Flag"));
    EXPECT_FLOAT_EQ(arm->localPosition().x, 0.f);

    // With this set, the same off and on keeps Walk.
    animator->keepStateOnDisable = true;
    animator->play("Walk");
    frames(1);
    animator->setEnabled(false);
    frames(1);
    animator->setEnabled(true);
    frames(1);
    EXPECT_EQ(animator->currentStateName(), "Walk");
}

TEST_F(AnimatorTest, EventsCallBoundOperationsOncePerPass) {
    auto& receiver = root->addComponent<Receiver>();
    auto loop = slideClip("Loop", 1, WrapMode::Loop);
    loop->addEvent("eventCall", 0.5f);
    auto once = slideClip("Once", 1, WrapMode::Once);
    once->addEvent("eventCall", 0.f);
    once->addEvent("eventCall", 1.f);
    controller->addState("Loop", loop);
    controller->addState("Once", once);
    use();
    // The clip reaches 3.0 s and the events fall at 0.5, 1.5 and 2.5 s. The last is half a pass
    // away from the end, so rounding in the steps cannot change the count.
    frames(1 + 60 * 3);  // three loops, one event each
    EXPECT_EQ(receiver.calls, 3);
    receiver.calls = 0;
    animator->play("Once");
    frames(1);
    EXPECT_EQ(receiver.calls, 1);  // the event at time 0 fires when the state starts
    // Two seconds for a 1 s clip: the second half only holds the last pose.
    frames(120);
    EXPECT_EQ(receiver.calls, 2);  // and the one at the end once, not every frame it holds
}

TEST_F(AnimatorTest, HumanoidRolesResolveBonePathsBelowTheAnimator) {
    animator->setHumanBone(HumanBone::Hips, "Hips");
    animator->setHumanBone(HumanBone::LeftFoot, "Hips/Arm");
    EXPECT_EQ(animator->boneTransform(HumanBone::Hips), root->find("Hips"));
    EXPECT_EQ(animator->boneTransform(HumanBone::LeftFoot), arm);
    // A role that was never set gives null, so callers have to check for it.
    EXPECT_EQ(animator->boneTransform(HumanBone::Head), nullptr);
}

TEST(AnimationLoader, ClipWrittenInCodeReadsBackTheSame) {
    AnimationClip c("Slap");
    c.wrapMode = WrapMode::Loop;
    // Position and scale keys for the same path share one track, so these three key calls make two
    // tracks.
    c.addPositionKey("Hips", 0.f, {1, 2, 3});
    c.addRotationKey("Hips/Spine", 0.5f, eulerToQuat({0, 45, 0}));
    c.addScaleKey("Hips", 0.25f, {2, 2, 2});
    c.addEvent("eventCall", 0.3f);
    // The latest key, the rotation at 0.5 s, sets the length.
    c.recalculateLength();
    auto back = parseAnimationClip(writeAnimationClip(c), "Anim/Slap.json");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->name, "Slap");
    EXPECT_EQ(back->wrapMode, WrapMode::Loop);
    EXPECT_FLOAT_EQ(back->length, 0.5f);
    ASSERT_EQ(back->tracks.size(), 2u);
    EXPECT_EQ(back->findTrack("Hips")->positions[0].value, vec3(1, 2, 3));
    // The dot product of two equal unit quaternions is 1; this allows for small rounding on the
    // way through text.
    EXPECT_NEAR(glm::dot(back->findTrack("Hips/Spine")->rotations[0].value, eulerToQuat({0, 45, 0})), 1.f, 1e-6f);
    ASSERT_EQ(back->events.size(), 1u);
    EXPECT_EQ(back->events[0].functionName, "eventCall");
}

TEST(AnimationLoader, BadInputIsLoggedAndSkipped) {
    std::vector<std::string> lines;
    auto old = log::setSink([&](log::Level, std::string_view m) { lines.emplace_back(m); });
    // Text that is not JSON gives no clip at all, whereas faults inside valid JSON cost only the
    // part they are in.
    EXPECT_FALSE(parseAnimationClip("{not json", "Anim/Broken.json"));
    auto clip = parseAnimationClip(
        R"({"wrapMode": "Sometimes", "tracks": [{"path": "A", "position": [[0, 1, 2], [1, 1, 2, 3]]}, {"nopath": 1}],
                                      "events": [{"function": "x"}]})",
        "Anim/Half.json");
    log::setSink(old);
    ASSERT_TRUE(clip);
    // The text has no name, so the clip takes it from the path, without folder and extension.
    EXPECT_EQ(clip->name, "Half");
    EXPECT_EQ(clip->wrapMode, WrapMode::Once);
    ASSERT_EQ(clip->tracks.size(), 1u);
    EXPECT_EQ(clip->tracks[0].positions.size(), 1u);
    EXPECT_TRUE(clip->events.empty());
    // One line for the broken text and four for the second clip: the unknown wrap mode, the key
    // with three numbers instead of four, the track without a path, and the event that has only a
    // function.
    EXPECT_EQ(lines.size(), 5u);
    for (auto& l : lines) EXPECT_NE(l.find("Anim/"), std::string::npos) << l;  // names the file
}

TEST(AnimationLoader, ControllerFromContentLoadsItsClipsByStateName) {
    // The process id keeps test processes that run at the same time out of each other's folder.
    auto root = std::filesystem::temp_directory_path() / ("anim_content_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "Anim/Enemy");
    // The stream is a temporary, so the file is written and closed when the statement ends, before
    // anything loads it. It makes no folders, which is why they are created first.
    auto put = [&](const std::string& rel, const std::string& text) { std::ofstream(root / rel) << text; };
    put("Anim/Enemy/Idle.json", R"({"tracks": [{"path": "Hips", "position": [[0, 0, 1, 0]]}], "length": 2})");
    put("Anim/Enemy/Walk.json",
        R"({"wrapMode": "Loop", "tracks": [{"path": "Hips", "position": [[0, 0, 2, 0]]}], "length": 1})");
    // Idle and Walk name no clip and get the one in clipFolder that has the state's name. Ghost
    // names a file that does not exist: it stays as a state, without a clip.
    put("Anim/Enemy/Enemy.controller.json", R"({
        "clipFolder": "Anim/Enemy", "defaultState": "Walk",
        "parameters": [{"name": "GetUpFromBack", "type": "Bool"}, {"name": "Disabled", "type": "Trigger"}],
        "states": [{"name": "Idle"}, {"name": "Walk", "speed": 2}, {"name": "Ghost", "clip": "Anim/Missing"}],
        "transitions": [{"from": "Any", "to": "Idle", "conditions": [{"parameter": "Disabled"}], "duration": 0.2},
                        {"from": "Idle", "to": "Walk", "conditions": [{"parameter": "Unknown"}]},
                        {"from": "Idle", "to": "Walk", "exitTime": 0.9}]})");
    Assets::setContentRoot(root);
    registerAnimComponents();
    auto old = log::setSink([](log::Level, std::string_view) {});
    auto c = Assets::load<AnimatorController>("Anim/Enemy/Enemy.controller");
    log::setSink(old);
    ASSERT_TRUE(c);
    ASSERT_EQ(c->states.size(), 3u);
    EXPECT_EQ(c->defaultState, "Walk");
    ASSERT_TRUE(c->states[0].clip);
    EXPECT_EQ(c->states[0].clip->name, "Idle");
    EXPECT_FLOAT_EQ(c->states[0].clip->length, 2.f);
    EXPECT_FLOAT_EQ(c->states[1].speed, 2.f);
    EXPECT_FALSE(c->states[2].clip);
    EXPECT_EQ(c->animationClips().size(), 2u);
    ASSERT_EQ(c->transitions.size(), 2u);  // the one on an unknown parameter is dropped
    EXPECT_EQ(c->transitions[0].from, "Any");
    // Giving an exitTime is enough to turn this on. This is the third transition in the text,
    // moved up to index 1 by the dropped one.
    EXPECT_TRUE(c->transitions[1].hasExitTime);

    // And it round-trips through the writer.
    old = log::setSink([](log::Level, std::string_view) {});  // the missing clip again
    // Parsing looks the clips up again, so it has to run while the content root and the folder are
    // still there.
    auto again = parseAnimatorController(writeAnimatorController(*c), "again");
    log::setSink(old);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->states.size(), 3u);
    EXPECT_EQ(again->transitions.size(), 2u);
    EXPECT_EQ(again->parameters.size(), 2u);
    Assets::setContentRoot("content");
    std::filesystem::remove_all(root);
}

/*
 * Checks ClipTimingHelper, which keeps a table of clip lengths and events and switches animator
 * states on a timer. The fixture builds a controller, make() puts an animator and a recording
 * component on a node, and request() passes a state change to setAnim. The call itself changes
 * neither status nor animator: world.step() has to run first, so the tests count frames of 1/60 s.
 * Lookups come first, then single requests, chains of two states and the differences between
 * styles.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/actors/ClipTimingHelper.h"
#include "game/data/StaticVar.h"

using namespace engine;

namespace {

// Keeps one entry of animCurrentStatus per update, so a test can search the whole history for a
// state that showed for a single frame and was gone by the last one.
struct Character : ClipTimingHelper {
    ENGINE_COMPONENT(Character)
    explicit Character(ClipTimingStyle s = ClipTimingStyle::enemy()) : ClipTimingHelper(s) {}
    std::vector<std::string> statusPerFrame;
    void update() override { statusPerFrame.push_back(animCurrentStatus); }
};

std::shared_ptr<AnimationClip> clip(const std::string& name, float length, WrapMode wrap,
                                    std::vector<std::pair<std::string, float>> events = {}) {
    auto c = std::make_shared<AnimationClip>(name);
    c->addPositionKey("Body", 0, {0, 0, 0});
    c->length = length;
    c->wrapMode = wrap;
    for (auto& [fn, t] : events) c->addEvent(fn, t);
    return c;
}

class ClipTimingTest : public ::testing::Test {
protected:
    World world;
    Node* root = nullptr;
    Animator* animator = nullptr;
    Character* ch = nullptr;
    std::shared_ptr<AnimatorController> controller = std::make_shared<AnimatorController>();
    log::Sink oldSink;

    void SetUp() override {
        // The old sink is kept and put back in TearDown; a silent one left in place would swallow
        // the log of tests that run later.
        oldSink = log::setSink([](log::Level, std::string_view) {});  // unknown states are logged
        // The order matters: the table test expects Attack_2 at index 2, and Idle, added first, is
        // the state the animator reports before a switch.
        controller->addState("Idle", clip("Idle", 2, WrapMode::Loop));
        controller->addState("Walk_1", clip("Walk_1", 0.5f, WrapMode::Once));
        controller->addState("Attack_2", clip("Attack_2", 1, WrapMode::Once, {{"eventCall", 0.3f}, {"hit", 0.6f}}));
        // Two clips of the same name; only the second has events.
        controller->addState("Slap", clip("Slap", 1, WrapMode::Once));
        controller->addState("SlapAgain", clip("Slap", 1, WrapMode::Once, {{"other", 0.2f}, {"eventCall", 0.7f}}));
    }
    void TearDown() override { log::setSink(oldSink); }

    // Uses the controller as it is at the time of the call, so a test that wants other states must
    // replace it first. The clip table is loaded last, once the animator has its controller; a
    // style that doesn't look up its animator needs anim set and the table loaded again.
    void make(ClipTimingStyle style = ClipTimingStyle::enemy(), bool animOnChild = false) {
        root = &world.create("Character");
        Node& holder = animOnChild ? root->createChild("Model") : *root;
        holder.createChild("Body");
        animator = &holder.addComponent<Animator>();
        animator->setController(controller);
        ch = &root->addComponent<Character>(style);
        ch->loadAnimClipDuration();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.step(1.0 / 60.0);
    }
    void request(const std::string& name, bool loop, float delay = 0, bool next = false,
                 const std::string& nextName = "", bool loopNext = false) {
        ch->setAnim(ch->anim.get(), name, loop, delay, next, nextName, loopNext);
    }
};

}  // namespace

TEST_F(ClipTimingTest, ClipTableFollowsTheControllerAndAnimatorIsFoundOnChildren) {
    make(ClipTimingStyle::enemy(), true);
    EXPECT_EQ(ch->anim.get(), animator);
    // Five states give five entries although two clips are both named Slap: equal names aren't
    // merged.
    ASSERT_EQ(ch->animationClipDurationList.size(), 5u);
    const auto& attack = ch->animationClipDurationList[2];
    EXPECT_EQ(attack.name, "Attack_2");
    EXPECT_FLOAT_EQ(attack.length, 1.f);
    ASSERT_EQ(attack.events.size(), 2u);
    EXPECT_EQ(attack.events[1], (std::pair<std::string, float>{"hit", 0.6f}));
    EXPECT_FLOAT_EQ(ch->getDurationClipByName("Walk_1"), 0.5f);
    EXPECT_FLOAT_EQ(ch->getDurationClipByName("walk_1"), -1.f);  // exact, case-sensitive
}

TEST_F(ClipTimingTest, EventLookupsSkipCopiesWithoutEvents) {
    make();
    using Key = StaticVar::animationKeyEnemy;
    using Ev = StaticVar::eventAnimationKey;
    EXPECT_FLOAT_EQ(ch->getDurationEventClipByName(Key::Slap), 0.2f);  // first event of the second copy
    EXPECT_FLOAT_EQ(ch->getDurationEventClipByName(Key::Slap, Ev::eventCall), 0.7f);
    EXPECT_FLOAT_EQ(ch->getDurationEventClipByName(Key::Attack_2, Ev::eventCall), 0.3f);
    EXPECT_FLOAT_EQ(ch->getDurationEventClipByName(Key::Idle), -1.f);
    EXPECT_FLOAT_EQ(ch->getDurationEventClipByName("Walk_1", "eventCall"), -1.f);
}

TEST_F(ClipTimingTest, EmptyControllerMissesEveryLookup) {
    controller = std::make_shared<AnimatorController>();
    make();
    EXPECT_TRUE(ch->animationClipDurationList.empty());
    EXPECT_FLOAT_EQ(ch->getDurationClipByName("Idle"), -1.f);
    EXPECT_FLOAT_EQ(ch->getDurationEventClipByName("Idle"), -1.f);
    EXPECT_FLOAT_EQ(ch->getDurationEventClipByName("Idle", "eventCall"), -1.f);
    // A miss is told by the empty name and the length of -1. It holds no clip, so a caller must
    // check before using that pointer.
    AnimClipRecord r = ch->getClipByName("Idle");
    EXPECT_EQ(r.name, "");
    EXPECT_FLOAT_EQ(r.length, -1.f);
    EXPECT_TRUE(r.events.empty());
    EXPECT_FALSE(r.clip);
    request("Idle", true);  // still requested and recorded
    frames(2);
    EXPECT_EQ(ch->animCurrentStatus, "Idle");
}

TEST_F(ClipTimingTest, SwitchHappensOnTheFollowingFrameNotAtOnce) {
    make();
    frames(1);
    request("Walk_1", true);
    EXPECT_EQ(ch->animCurrentStatus, "");
    frames(1);  // the frame of the request ends; the switch waits for the next one
    EXPECT_EQ(ch->animCurrentStatus, "");
    EXPECT_EQ(animator->currentStateName(), "Idle");
    frames(1);
    EXPECT_EQ(ch->animCurrentStatus, "Walk_1");
    EXPECT_EQ(animator->nextStateName(), "Walk_1");  // cross-fading, 0.1 of 0.5 s
    // The blend lasts a tenth of the target clip: 0.1 of 0.5 s is 0.05 s, or three frames.
    frames(3);
    EXPECT_FALSE(animator->isInTransition());
    EXPECT_EQ(animator->currentStateName(), "Walk_1");
}

TEST_F(ClipTimingTest, DelayCountsAfterTheEndOfTheFrame) {
    make();
    frames(1);
    request("Attack_2", false, 0.5f);
    // 0.5 s is 30 frames, but they count from the end of the requesting frame, so the switch comes
    // on frame 1 + 30 = 31.
    frames(30);
    EXPECT_EQ(ch->animCurrentStatus, "");
    frames(1);
    EXPECT_EQ(ch->animCurrentStatus, "Attack_2");
}

TEST_F(ClipTimingTest, LastRequestOfAFrameWinsAndDropsTheChainedState) {
    make();
    frames(1);
    request("Attack_2", false, 0, true, "Walk_1", true);
    request("Idle", true);
    // 200 frames are about 3.3 s, longer than the 1 s of Attack_2 before its follow-up, so a first
    // request that was still alive would show in the history.
    frames(200);
    for (auto& s : ch->statusPerFrame) {
        EXPECT_NE(s, "Attack_2");
        EXPECT_NE(s, "Walk_1");
    }
    EXPECT_EQ(ch->animCurrentStatus, "Idle");
    EXPECT_FALSE(ch->animPending());
}

TEST_F(ClipTimingTest, SecondStateFollowsAfterTheClipLengthOrNextFrameWhenTheClipIsMissing) {
    make();
    frames(1);
    request("Walk_1", false, 0, true, "Idle", true);
    frames(2);
    ASSERT_EQ(ch->animCurrentStatus, "Walk_1");
    frames(32);  // 0.5 + 0.04 s = 32.4 frames
    EXPECT_EQ(ch->animCurrentStatus, "Walk_1");
    frames(1);
    EXPECT_EQ(ch->animCurrentStatus, "Idle");

    // With no clip there is no length to wait out (the lookup gives -1), so the second state
    // follows one frame after the first.
    request("Missing", false, 0, true, "Walk_1", false);
    frames(2);
    EXPECT_EQ(ch->animCurrentStatus, "Missing");
    frames(1);
    EXPECT_EQ(ch->animCurrentStatus, "Walk_1");
}

TEST_F(ClipTimingTest, LoopFlagSetsThePlayModeUntilALaterRequestClearsIt) {
    make();
    // These pointers are taken once, before the requests, and still see the new modes, because the
    // helper writes to the clip object itself and not to a copy.
    auto walk = ch->getClipByName("Walk_1").clip;
    auto idle = ch->getClipByName("Idle").clip;
    ASSERT_TRUE(walk && idle);
    request("Walk_1", true);
    frames(2);
    EXPECT_EQ(walk->wrapMode, WrapMode::Loop);
    request("Idle", true);
    frames(2);
    EXPECT_EQ(walk->wrapMode, WrapMode::Loop);  // stays for later requests
    request("Walk_1", false);
    frames(2);
    EXPECT_EQ(walk->wrapMode, WrapMode::Once);
    idle->wrapMode = WrapMode::PingPong;  // other play modes are left alone
    request("Idle", false);
    frames(2);
    EXPECT_EQ(idle->wrapMode, WrapMode::PingPong);
}

TEST_F(ClipTimingTest, FamilyMembersDifferInHowTheySwitch) {
    struct Case {
        const char* member;
        ClipTimingStyle style;
        float delayNext;
        bool firstBlends, secondBlends;
        float blendSeconds;  // of the first switch into Attack_2 (1 s long)
        // Clip length plus 0.04 s plus delayNext, rounded up to whole frames: 1.04 s is 62.4 and
        // gives 63, while a delayNext of 0.5 s makes it 1.54 s, 92.4, and gives 93.
        int framesToSecond;  // after the first switch
    };
    const Case cases[] = {
        {"Enemy", ClipTimingStyle::enemy(), 0, true, true, 0.1f, 63},
        {"PeopleHelp", ClipTimingStyle::peopleHelp(), 0, true, true, 0.1f, 63},
        {"ManAdsScript", ClipTimingStyle::manAdsScript(), 0, true, true, 0.1f, 63},
        {"WomanTroll", ClipTimingStyle::womanTroll(), 0, true, true, 0.04f, 63},
        {"HandControll", ClipTimingStyle::handControll(), 0.5f, false, false, 0, 93},
        {"Test", ClipTimingStyle::test(), 0, true, false, 0.1f, 63},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.member);
        make(c.style);
        if (!c.style.findAnimAtCreation) {
            EXPECT_FALSE(ch->anim);  // set in the scene, never looked up
            ch->anim = animator;
            ch->loadAnimClipDuration();
        }
        frames(1);
        ch->setAnimHand(animator, "Attack_2", false, 0, true, "Walk_1", false, c.delayNext);
        frames(2);
        ASSERT_EQ(ch->animCurrentStatus, "Attack_2");
        EXPECT_EQ(animator->isInTransition(), c.firstBlends);
        // Rounds up to whole frames, less a hair so that float error can't turn 6 into 7: 0.1 s
        // gives 6, and 0.04 s is 2.4 and gives 3.
        int blendFrames = static_cast<int>(std::ceil(c.blendSeconds * 60 - 1e-3f));
        if (c.firstBlends) {
            frames(blendFrames - 1);
            EXPECT_TRUE(animator->isInTransition());
            frames(1);
            EXPECT_FALSE(animator->isInTransition());
        }
        // Stops one frame short of the second switch. With a blend of 6 frames and 63 in total, 56
        // more are run: 6 + 56 = 62, and the next frame must switch.
        frames(c.framesToSecond - 1 - (c.firstBlends ? blendFrames : 0));
        EXPECT_EQ(ch->animCurrentStatus, "Attack_2");
        frames(1);
        EXPECT_EQ(ch->animCurrentStatus, "Walk_1");
        EXPECT_EQ(animator->isInTransition(), c.secondBlends);
        world.destroyImmediate(root);
    }
}

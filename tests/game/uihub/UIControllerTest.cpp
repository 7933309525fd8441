// The UI hub: camera and canvas fitting, counters, analytics call shape, blockers, timers,
// the music gate, scene loading behind the loading panel.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Assets.h"
#include "engine/core/World.h"
#include "engine/platform/Input.h"
#include "engine/platform/Vibrator.h"
#include "engine/render/Camera.h"
#include "engine/store/PreferenceStore.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/SaveGame.h"
#include "game/level/GameplayController.h"
#include "game/ui/SoundController.h"
#include "game/ui/UIController.h"
#include "tests/support/GameHarness.h"

using engine::Node;
using eventKey = StaticVar::eventKey;

namespace {

// One event as the hub's onTracked hook delivered it. Name and parameters are copied, so a test
// can examine them after the call that sent them has returned.
struct Tracked {
    std::string name;
    std::vector<Parameter> parameters;
};

class UiHub : public ::testing::Test {
protected:
    GameHarness h;
    UIController* ui = nullptr;
    std::vector<Tracked> tracked;

    // Adds the hub and hooks its analytics output, but runs no frame. Tests can therefore assign
    // panels, cameras and counters to the hub before its first step. The hook captures this
    // fixture, which owns the list it appends to.
    void SetUp() override {
        Node& node = h.world().create("UIController");
        ui = &node.addComponent<UIController>();
        ui->onTracked = [this](const std::string& n, const std::vector<Parameter>& p) { tracked.push_back({n, p}); };
    }
    engine::World& world() { return h.world(); }
    int count(const std::string& name) const {
        int n = 0;
        for (auto& t : tracked) n += t.name == name;
        return n;
    }
};

// ---------------------------------------------------------------- camera fitting

TEST_F(UiHub, FitsCamerasCanvasesAndFieldsOfViewToTheScreen) {
    Node& mainNode = world().create("Main");
    mainNode.setTag("MainCamera");
    auto& mainCam = mainNode.addComponent<engine::Camera>();
    auto& extra = world().create("UiCam").addComponent<engine::Camera>();
    extra.depth = 5;
    auto& scaler = world().create("Canvas").addComponent<engine::CanvasScaler>();
    ui->cameras = {&extra};
    ui->canvas = {&scaler};

    Node& levelNode = world().create("Level");
    auto& level = levelNode.addComponent<GameplayController>();
    auto& inGame = world().create("InGameCam").addComponent<engine::Camera>();
    auto& ads1 = world().create("AdsCam1").addComponent<engine::Camera>();
    auto& ads2 = world().create("AdsCam2").addComponent<engine::Camera>();
    level.cameraInGame = &inGame;
    level.cameraAds = {&ads1, &ads2};

    // For 1536x2048 this is 0.75 * 0.6 * 16 * 1.7777778 = 12.8. The 0.6 is the argument passed to
    // setOrthographicSize below, so changing one means changing the other. The extra camera
    // ignores that factor and gets 2048 / 1536 * 5.4 = 7.2.
    const float wide = 1536.f / 2048.f * 0.6f * 16.f * 1.7777778f;
    struct Case {
        // The r in the row notes is h / w * 9, so 1080x1920 gives 16. In the rows with r of 16 or
        // more, both orthographic sizes are h / w * 5.4, which keeps size * w / h at 5.4 whatever
        // the height.
        int w, h;
        float mainSize, extraSize, match, fovInGame, fovAds;
    } cases[] = {
        {1080, 1920, 9.6f, 9.6f, 0.f, 75.f, 65.f},                                      // r = 16
        {1000, 2033, 2033.f / 1000.f * 5.4f, 2033.f / 1000.f * 5.4f, 0.f, 80.f, 70.f},  // r ≈ 18.3
        {1080, 2340, 11.7f, 11.7f, 0.f, 85.f, 75.f},                                    // r = 19.5
        {1000, 2255, 2255.f / 1000.f * 5.4f, 2255.f / 1000.f * 5.4f, 0.f, 90.f, 80.f},  // r ≈ 20.3
        {1000, 2400, 2400.f / 1000.f * 5.4f, 2400.f / 1000.f * 5.4f, 0.f, 33.f, 44.f},  // r = 21.6: kept
        {1536, 2048, wide, 2048.f / 1536.f * 5.4f, 1.f, 75.f, 65.f},                    // r = 12: the wide branch
    };
    for (auto c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        h.input().setScreenSize(c.w, c.h);
        // The fields are reset before each case because the same cameras serve the whole table. 33
        // and 44 are values no fitting row expects, so the 21.6 row can show that the fields of
        // view were left alone. Likewise 0.5 is neither of the two expected match values.
        inGame.fieldOfView = 33.f;
        ads1.fieldOfView = ads2.fieldOfView = 44.f;
        scaler.matchWidthOrHeight = 0.5f;
        ui->setOrthographicSize(0.6f);
        EXPECT_NEAR(mainCam.orthographicSize, c.mainSize, 1e-3f);
        EXPECT_NEAR(extra.orthographicSize, c.extraSize, 1e-3f);
        EXPECT_FLOAT_EQ(scaler.matchWidthOrHeight, c.match);
        EXPECT_FLOAT_EQ(inGame.fieldOfView, c.fovInGame);
        EXPECT_FLOAT_EQ(ads1.fieldOfView, c.fovAds);
        EXPECT_FLOAT_EQ(ads2.fieldOfView, c.fovAds);
        // The rate is the main camera's size divided by the screen diagonal in pixels. At
        // 1080x1920 that is 9.6 / 2202.9, about 0.00436. The tolerance is tighter here because the
        // value itself is so small.
        EXPECT_NEAR(ui->rateScreenToCamera, c.mainSize / std::hypot(float(c.w), float(c.h)), 1e-6f);
    }
}

// A camera that merely exists in the world is not picked up: the perspective fit works on the
// cameras a GameplayController holds. 50 differs from every field of view in the fitting table, so
// any write would show.
TEST_F(UiHub, PerspectiveFittingNeedsALevelController) {
    auto& cam = world().create("Cam").addComponent<engine::Camera>();
    cam.fieldOfView = 50.f;
    ui->setupCamPer();  // no level controller: nothing to fit, nothing breaks
    EXPECT_FLOAT_EQ(cam.fieldOfView, 50.f);
}

// ---------------------------------------------------------------- counters

TEST_F(UiHub, CoinCountersShowThePlainBalanceAndFollowEveryChange) {
    std::vector<engine::Text*> texts;
    for (int i = 0; i < 2; ++i) {
        Node& counter = world().create("Ruby" + std::to_string(i));
        // The hub is handed the outer node and has to reach the text two levels down, past an Icon
        // sibling that comes first. The order in which these children are created is part of the
        // layout under test.
        Node& inner = counter.createChild("Inner");
        inner.createChild("Icon");
        texts.push_back(&inner.createChild("Value").addComponent<engine::Text>());
        ui->rubyPos.push_back(&counter);
    }
    ui->setDiamond();
    EXPECT_EQ(texts[0]->text, "0") << "an absent balance reads as 0";

    h.prefs().setInt("Diamond", 1234567);
    ui->setDiamond();
    EXPECT_EQ(texts[0]->text, "1234567");
    EXPECT_EQ(texts[1]->text, "1234567");

    // The coin store redraws the counters through the hub after every change.
    auto& save = world().create("SaveGame").addComponent<SaveGame>();
    // 1234567 - 567 = 1234000. setDiamond is not called again here, so the new text can only come
    // from the store's own redraw. Checking the second counter shows that the redraw goes beyond
    // the first entry of rubyPos.
    ASSERT_TRUE(save.changeDiamond(-567, ""));
    EXPECT_EQ(texts[1]->text, "1234000");
}

TEST_F(UiHub, KeySlotsFillUpToTheSavedCount) {
    std::vector<Node*> holders;
    for (int k = 0; k < 2; ++k) {
        Node& holder = world().create("Keys" + std::to_string(k));
        for (int i = 0; i < 3; ++i) holder.createChild("Slot").createChild("Filled");
        ui->keyPos.push_back(&holder);
        holders.push_back(&holder);
    }
    // A count of -1 stands for no stored key at all, which must read like 0. The rows run in
    // sequence on the same nodes, so going from 3 to 0 also proves that filled slots are emptied
    // again.
    struct Case {
        int count;
        bool filled[3];
    } cases[] = {
        {-1, {false, false, false}}, {2, {true, true, false}}, {3, {true, true, true}}, {0, {false, false, false}}};
    for (auto c : cases) {
        if (c.count < 0)
            h.prefs().deleteKey("CountKeyChess");
        else
            h.prefs().setInt("CountKeyChess", c.count);
        ui->setKey();
        for (Node* holder : holders)
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(holder->child(i)->child(0)->activeSelf(), c.filled[i])
                    << "count " << c.count << " slot " << i;
    }
}

TEST_F(UiHub, FirstFrameRefreshesTheKeysAfterAShortDelay) {
    Node& holder = world().create("Keys");
    holder.createChild("Slot").createChild("Filled").setActive(false);
    ui->keyPos.push_back(&holder);
    h.prefs().setInt("CountKeyChess", 1);
    // setKey is not called by this test; the refresh has to come from the hub's own start. One
    // frame is too early for it, and a further 0.1 s is enough.
    h.step(1);
    EXPECT_FALSE(holder.child(0)->child(0)->activeSelf());
    h.stepSeconds(0.1);
    EXPECT_TRUE(holder.child(0)->child(0)->activeSelf());
    EXPECT_EQ(ui->easeTypeOff, engine::Ease::OutQuint);
}

// ---------------------------------------------------------------- analytics

TEST_F(UiHub, TotalRewardSendsClaimFirstRewardOncePerInstallation) {
    // The expected sequence is TotalRewardEvent, claim_first_reward, TotalRewardEvent. The extra
    // event is guarded by a stored key of the same name, so the second reward finds the key and
    // sends nothing more.
    ui->logEvent(eventKey::TotalRewardEvent);
    ui->logEvent(eventKey::TotalRewardEvent);
    EXPECT_EQ(count("TotalRewardEvent"), 2);
    EXPECT_EQ(count("claim_first_reward"), 1);
    ASSERT_GE(tracked.size(), 2u);
    EXPECT_EQ(tracked[1].name, "claim_first_reward") << "right after the first reward event";
    EXPECT_TRUE(h.prefs().hasKey("claim_first_reward"));

    // Other reward reasons never claim it, and a later run of the same install does not either.
    tracked.clear();
    // Clearing the list drops the test's record but leaves the stored key in place. That key is
    // what a later run would find, so even another TotalRewardEvent must not send the claim again.
    ui->logEvent(eventKey::ContinueReward);
    ui->logEvent(eventKey::TotalRewardEvent);
    EXPECT_EQ(count("claim_first_reward"), 0);
}

TEST_F(UiHub, EventsAreNamedByTheirKeyAndCarryTheirParameters) {
    ui->logEvent(eventKey::WinEvent);
    // Each Parameter keeps its value in the field for its type: text in string_value, a whole
    // number in int_value and a float in float_value. The checks below read the matching field and
    // rely on the order of the list being kept.
    ui->logEvent("level_complete", {Parameter("level", "3"), Parameter("timeplayed", 12)});
    ui->logEvent(eventKey::LoseEvent, {Parameter("x", 1.5f)});
    ui->logEvent("plain");
    ASSERT_EQ(tracked.size(), 4u);
    EXPECT_EQ(tracked[0].name, "WinEvent");
    EXPECT_TRUE(tracked[0].parameters.empty());
    EXPECT_EQ(tracked[1].name, "level_complete");
    ASSERT_EQ(tracked[1].parameters.size(), 2u);
    EXPECT_EQ(tracked[1].parameters[0].string_value, "3");
    EXPECT_EQ(tracked[1].parameters[1].int_value, 12);
    EXPECT_EQ(tracked[2].name, "LoseEvent");
    EXPECT_FLOAT_EQ(tracked[2].parameters[0].float_value, 1.5f);
    EXPECT_EQ(tracked[3].name, "plain");
}

TEST_F(UiHub, ABrokenAnalyticsPathNeverReachesTheCaller) {
    // Replaces the recording hook from SetUp with one that throws. Both forms of logEvent, by key
    // and by name, must contain the exception, so a failed report cannot interrupt the game code
    // that made it.
    ui->onTracked = [](const std::string&, const std::vector<Parameter>&) { throw std::runtime_error("sink down"); };
    EXPECT_NO_THROW(ui->logEvent(eventKey::TotalRewardEvent));
    EXPECT_NO_THROW(ui->logEvent("x", {Parameter("a", 1)}));
}

// ---------------------------------------------------------------- blockers, notices, timers

TEST_F(UiHub, BlockerCalledTwiceHidesHalfASecondAfterTheFirstCall) {
    Node& blocker = world().create("NotRaycast");
    blocker.setActive(false);
    ui->notRaycast = &blocker;
    ui->setNotRaycast();
    EXPECT_TRUE(blocker.activeSelf());
    // Timeline: shown at 0, called again at 0.25, still shown at 0.45, hidden by 0.55. Had the
    // second call restarted the half second, the blocker would have stayed up until 0.75 and the
    // last check would fail.
    h.stepSeconds(0.25);
    ui->setNotRaycast();  // already shown: no new half second
    h.stepSeconds(0.2);
    EXPECT_TRUE(blocker.activeSelf());
    h.stepSeconds(0.1);
    EXPECT_FALSE(blocker.activeSelf());
}

TEST_F(UiHub, BlockerAndNoticesRunOnRealTimeWhileDelayedActionsWaitForPlay) {
    Node& blocker = world().create("NotRaycast");
    blocker.setActive(false);
    ui->notRaycast = &blocker;
    Node& panel = world().create("Notice");
    panel.setActive(false);
    ui->noticationTextPanel = &panel;
    ui->noticationText = &panel.addComponent<engine::Text>();
    Node& late = world().create("Late");
    late.setActive(false);

    int ran = 0;
    engine::ActionList e;
    e += [&] { ++ran; };
    // The action captures ran by reference, so the counter has to outlive the timer. No frame runs
    // between this call and the pause, so the whole 0.3 s is still outstanding when play resumes.
    ui->delayInvoke(e, 0.3f);
    ui->setNotRaycast();
    ui->setNoticationText("Not enough coins", 0.4f);
    // With its default arguments the call switches the node on, after a delay that fits within the
    // paused second below.
    ui->delaySetActive(&late);
    EXPECT_EQ(ui->noticationText->text, "Not enough coins");
    EXPECT_TRUE(panel.activeSelf());

    ui->pause(true);
    // One real second covers the blocker's 0.5 s and the notice's 0.4 s, so both are gone although
    // the game is paused. After the pause, 0.35 s of play is enough for the 0.3 s action.
    h.stepSeconds(1.0);
    EXPECT_EQ(ran, 0) << "game time stands still while paused";
    EXPECT_FALSE(blocker.activeSelf());
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_TRUE(late.activeSelf());

    ui->pause(false);
    h.stepSeconds(0.35);
    EXPECT_EQ(ran, 1);

    // Without a time the notice stays up.
    ui->setNoticationText("stays");
    // Two seconds is far beyond the 0.4 s given to the earlier notice, so a leftover or reused
    // time would have hidden the panel by now.
    h.stepSeconds(2.0);
    EXPECT_TRUE(panel.activeSelf());
}

TEST_F(UiHub, DelaySetActiveWritesTheOwnFlagAfterItsTime) {
    Node& parent = world().create("Parent");
    Node& g = parent.createChild("G");
    parent.setActive(false);
    // The parent is already hidden, so the node is not visible at any point here. The node's own
    // flag is the thing that can reveal when the delayed write happens: still true at 0.4 s, false
    // by 0.6 s.
    ui->delaySetActive(&g, 0.5f, false);
    h.stepSeconds(0.4);
    EXPECT_TRUE(g.activeSelf());
    h.stepSeconds(0.2);
    EXPECT_FALSE(g.activeSelf()) << "the own flag changes even under a hidden parent";
}

// ---------------------------------------------------------------- sound front

TEST_F(UiHub, MusicIsSkippedWhilePausedAndSoundsWithoutAControllerAreNoOps) {
    EXPECT_NO_THROW(ui->onSound(StaticVar::keySound::Coin));
    EXPECT_NO_THROW(ui->onMusic(StaticVar::keyMusic::BGCity));

    Node& root = world().create("SoundController");
    Node& sounds = root.createChild("Sounds");
    auto& bg = sounds.createChild("BGCity").addComponent<engine::AudioSource>();
    bg.setClip(engine::AudioClip::silent("BGCity", 5.f));
    bg.setLoop(true);
    root.addComponent<SoundController>();
    // Lets the controller run a frame before it is used. No frame is stepped after this, so each
    // isPlaying check below reflects the call just before it rather than playback over time.
    h.step(1);

    ui->pause(true);
    ui->onMusic(StaticVar::keyMusic::BGCity);
    EXPECT_FALSE(bg.isPlaying());
    ui->pause(false);
    ui->onMusic(StaticVar::keyMusic::BGCity);
    EXPECT_TRUE(bg.isPlaying());
    ui->pause(true);
    ui->offMusic(StaticVar::keyMusic::BGCity);
    EXPECT_TRUE(bg.isPlaying()) << "stopping is skipped while paused too";
}

TEST_F(UiHub, VibrationWithoutASoundControllerGoesStraightToThePlatform) {
    auto& vibrator = world().service<engine::Vibrator>();
    // Emptying the history ties the entry checked below to this vibrate call. The assertion on the
    // history must stop the test when it is empty, because back() on an empty container is
    // undefined.
    vibrator.clearHistory();
    ui->vibrate();
    ASSERT_FALSE(vibrator.history().empty());
    EXPECT_EQ(vibrator.history().back().pattern.back(), 35);
}

// ---------------------------------------------------------------- scenes

class UiHubScenes : public UiHub {
protected:
    std::filesystem::path root;
    // The base SetUp must run first, since it creates the hub. The directories are made before the
    // stream because std::ofstream does not create them, and the temporary stream closes the file
    // at the end of its statement. A node named Loaded is the sign that the scene has come in.
    void SetUp() override {
        UiHub::SetUp();
        root = h.dataDir() / "content";
        std::filesystem::create_directories(root / "Scenes");
        std::ofstream(root / "Scenes" / "Gameplay.json") << R"({"nodes": [{"name": "Loaded"}]})";
        engine::Assets::setContentRoot(root);
    }
};

TEST_F(UiHubScenes, LoadingPanelShowsProgressUpToAFullBar) {
    Node& panel = world().create("Loading");
    panel.setActive(false);
    panel.createChild("Title");
    Node& progress = panel.createChild("Progress");
    auto& bar = progress.createChild("Bar").addComponent<engine::Image>();
    auto& text = progress.createChild("Percent").addComponent<engine::Text>();
    // A starting fill other than zero makes it visible that reset clears the bar, rather than the
    // bar having been empty all along.
    bar.setFillAmount(0.7f);
    ui->loadingScenePanel = &panel;

    // Holds the load at 0.9, which the panel must show as a full bar and 100%. The scene's node is
    // still absent at that point, so a full bar means ready to enter, not entered.
    world().service<engine::SceneLoader>().holdProgressAt(0.9f);
    ui->reset(1);
    EXPECT_TRUE(panel.activeSelf());
    EXPECT_EQ(text.text, "0%");
    EXPECT_FLOAT_EQ(bar.fillAmount(), 0.f);
    h.stepSeconds(0.5);
    EXPECT_EQ(text.text, "0%") << "the load starts 0.75 s after the panel shows";
    h.stepSeconds(0.5);
    EXPECT_EQ(text.text, "100%");
    EXPECT_FLOAT_EQ(bar.fillAmount(), 1.f);
    EXPECT_EQ(world().find("Loaded"), nullptr);

    world().service<engine::SceneLoader>().releaseProgress();
    h.stepSeconds(0.2);
    EXPECT_NE(world().find("Loaded"), nullptr);
}

TEST_F(UiHubScenes, OnlyIndexesZeroAndOneLoadAScene) {
    ui->reset(7);
    ui->reset(-1);
    // Index 1 loads within 0.2 s below, so half a second without the node means the other two
    // indexes were ignored rather than still loading.
    h.stepSeconds(0.5);
    EXPECT_EQ(world().find("Loaded"), nullptr);
    ui->reset(1);  // no loading panel: at once
    h.stepSeconds(0.2);
    EXPECT_NE(world().find("Loaded"), nullptr);
}

// ---------------------------------------------------------------- life cycle

TEST_F(UiHub, DeveloperKeyDWipesTheSaveStore) {
    h.enableDevKeys();
    world().create("SaveGame").addComponent<SaveGame>();
    h.prefs().setInt("Diamond", 500);
    // A stored 0 still counts as a present key, so hasKey proves that the entry itself was removed
    // and not just set to zero.
    h.prefs().setInt("claim_first_reward", 0);
    h.pressKey("D");
    EXPECT_FALSE(h.prefs().hasKey("claim_first_reward"));
    // The check accepts either a missing balance, read as -1, or a different one written
    // afterwards; it rules out the old 500 surviving.
    EXPECT_NE(h.prefs().getInt("Diamond", -1), 500);
}

TEST_F(UiHub, ASecondHubRemovesItself) {
    world().create("Copy").addComponent<UIController>();
    // One frame is enough for the duplicate to go. Its whole node disappears, not just the
    // component, and the static instance keeps pointing at the first hub.
    h.step(1);
    EXPECT_EQ(UIController::instance, ui);
    EXPECT_EQ(world().find("Copy"), nullptr);
}

}  // namespace

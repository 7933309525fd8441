/*
 * Drives a sound controller with silent clips and reads the results back from the audio service,
 * the vibrator and the preference store. The fixture builds the sound groups before adding the
 * controller, then steps one frame so the tests start with a running scene. Settings are stored as
 * integers where zero or an absent key means on and the other values used here mean off. Time
 * moves only when a test steps the world, so delays and clip lengths are checked in game time.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/platform/Vibrator.h"
#include "engine/store/PreferenceStore.h"
#include "game/data/Preferences.h"
#include "game/ui/SoundController.h"
#include "game/ui/UIController.h"
#include "game/ui/Vibration.h"

using engine::AudioClip;
using engine::AudioSource;
using engine::Node;
using keySound = StaticVar::keySound;
using keyMusic = StaticVar::keyMusic;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// A sound controller over a few groups, a settings screen and a fresh preference store.
class SoundFixture : public ::testing::Test {
protected:
    // The folder carries the test's name, so two tests never share stored settings, and it is
    // removed first in case an earlier run stopped before its teardown.
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("throwline_sound_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir_);
        Preferences::setDataFolder(dir_);
        world_ = std::make_unique<engine::World>();

        Node& root = world_->create("SoundController");
        Node& holder = root.createChild("Sounds");
        addGroup(holder, "Button", 0.1f);
        addGroup(holder, "Coin", 0.5f);
        addGroup(holder, "Hit", 0.5f);
        addGroup(holder, "Shoot", 0.5f, false, "Whoosh");  // clip named unlike its group
        addGroup(holder, "BGCity", 2.f, true);
        // There is deliberately no Win group: one test relies on that name finding nothing.
        addGroup(holder, "InGame", 2.f, true);
        controller_ = &root.addComponent<SoundController>();

        panel_ = &world_->create("SettingPanel");
        Node& rows = panel_->createChild("Rows");
        // Rows 2, 3 and 4 stand for sound, music and vibration. In each row child 1 is the Off
        // mark and child 2 the On mark, the order that `shows` relies on.
        for (int r = 0; r < 5; ++r) {
            Node& row = rows.createChild("Row" + std::to_string(r));
            for (const char* c : {"Label", "Off", "On"}) row.createChild(c);
        }
        world_->step(kFrame);
    }
    void TearDown() override {
        // The world goes first, while the store is still open; the folder is deleted only after
        // the store has closed.
        world_.reset();
        Preferences::close();
        std::filesystem::remove_all(dir_);
    }
    void addGroup(Node& holder, const std::string& name, float seconds, bool loop = false, std::string clip = {}) {
        auto& s = holder.createChild(name).addComponent<AudioSource>();
        // With no clip name given, the clip takes the group's name, which is the match the
        // controller needs before it plays.
        s.setClip(AudioClip::silent(clip.empty() ? name : clip, seconds));
        s.setLoop(loop);
    }
    AudioSource& player(const std::string& group) {
        return *world_->find("SoundController/Sounds/" + group)->getComponent<AudioSource>();
    }
    void run(double seconds) {
        // Adding 0.5 rounds to the nearest whole frame, so 0.2 seconds gives 12 frames even if the
        // division lands just under 12.
        for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5); i < n; ++i) world_->step(kFrame);
    }
    engine::Audio& audio() { return world_->service<engine::Audio>(); }
    engine::Vibrator& vibrator() { return world_->service<engine::Vibrator>(); }
    engine::PreferenceStore& store() { return Preferences::store(); }
    bool shows(int row, bool on) {
        Node* r = panel_->child(0)->child(row);
        // Both marks are checked, so a row showing Off and On together, or neither, fails for
        // either value of `on`.
        return r->child(1)->activeSelf() == !on && r->child(2)->activeSelf() == on;
    }

    std::filesystem::path dir_;
    std::unique_ptr<engine::World> world_;
    SoundController* controller_ = nullptr;
    Node* panel_ = nullptr;
};

TEST_F(SoundFixture, GroupsAreBuiltFromTheFirstChildInOrder) {
    EXPECT_EQ(SoundController::instance, controller_);
    ASSERT_EQ(controller_->audioSource.size(), 6u);
    EXPECT_EQ(controller_->audioSource[1].name, "Coin");
    EXPECT_EQ(controller_->audioSource[5].name, "InGame");
    EXPECT_EQ(controller_->audioSource[1].players.size(), 1u);
}

TEST_F(SoundFixture, SoundsPlayAsOverlappingOneShotsOnlyWhenGroupAndClipMatch) {
    EXPECT_TRUE(controller_->turnOnSound(keySound::Coin));
    run(0.2);
    EXPECT_TRUE(controller_->turnOnSound(keySound::Coin));
    // The first coin lasts 0.5 seconds and only 0.2 have passed, so both must still be sounding.
    EXPECT_EQ(audio().nullBackend().playingCount(), 2) << "a second coin must not cut the first";
    ASSERT_EQ(audio().played().size(), 2u);
    EXPECT_TRUE(audio().played()[0].oneShot);
    EXPECT_TRUE(controller_->checkSound(keySound::Coin));

    // No group for Win; the Shoot group's clip is named otherwise.
    EXPECT_FALSE(controller_->turnOnSound(keySound::Win));
    EXPECT_FALSE(controller_->turnOnSound(keySound::Shoot));
    EXPECT_FALSE(controller_->checkSound(keySound::Shoot));
    // A plain number can be passed too; one that matches no group is refused and adds nothing to
    // the play history.
    EXPECT_FALSE(controller_->turnOnSound(99));
    EXPECT_EQ(audio().played().size(), 2u);

    controller_->turnOffSound(keySound::Coin);
    EXPECT_FALSE(controller_->checkSound(keySound::Coin));
}

TEST_F(SoundFixture, SoundSettingOffSilencesAndStopsWhatIsSounding) {
    controller_->turnOnSound(keySound::Hit);
    store().setInt("Sound", 1);
    EXPECT_FALSE(controller_->turnOnSound(keySound::Coin));
    EXPECT_EQ(audio().playCount("Coin"), 0);
    // No frame has run since Hit started, so its half-second clip cannot have ended by itself.
    EXPECT_FALSE(controller_->checkSound(keySound::Hit)) << "an effect still sounding is stopped too";
    // Music is a separate setting.
    EXPECT_TRUE(controller_->turnOnMusic(keyMusic::BGCity));
}

TEST_F(SoundFixture, MusicToggleStopsAtOnceAndComesBackWithTheMenuTrack) {
    EXPECT_TRUE(controller_->turnOnMusic(keyMusic::InGame));
    // The track is 2 seconds long, so after 3 seconds only looping keeps it playing.
    run(3.0);
    EXPECT_TRUE(controller_->checkMusic(keyMusic::InGame)) << "tracks loop";

    controller_->setMusic();
    EXPECT_EQ(store().getInt("Music"), 1);
    EXPECT_FALSE(controller_->checkMusic(keyMusic::InGame));
    EXPECT_FALSE(controller_->turnOnMusic(keyMusic::InGame));

    controller_->setMusic();
    EXPECT_EQ(store().getInt("Music"), 0);
    // Switching music back on starts BGCity, not the InGame track that was playing when it was
    // switched off.
    EXPECT_TRUE(controller_->checkMusic(keyMusic::BGCity));
    EXPECT_FALSE(controller_->checkMusic(keyMusic::InGame));
    EXPECT_TRUE(controller_->turnOffMusic(keyMusic::BGCity));
    EXPECT_FALSE(controller_->turnOffMusic(keyMusic::BGCity)) << "nothing left playing to stop";
}

TEST_F(SoundFixture, TogglesFlipTheStoredSettingsAndVibrateAsTheyShould) {
    // Each case starts from an emptied store. Flipping turns an absent key into 1 and any non-zero
    // value, such as 7, into 0. The buzz follows the vibration setting as it stands after the
    // flip: switching vibration on is felt for 40 ms, switching it off is not.
    struct Case {
        const char* name;
        void (*toggle)(SoundController&);
        const char* key;
        int vibrationBefore;  // stored "Vibration" before the toggle
        int valueBefore;      // stored value of `key` before (-1: absent)
        int valueAfter;
        int buzzMs;  // vibration felt
    };
    const Case cases[] = {
        {"sound on->off, vibration on", [](SoundController& c) { c.setSound(); }, "Sound", 0, -1, 1, 40},
        {"sound off->on, vibration off", [](SoundController& c) { c.setSound(); }, "Sound", 1, 7, 0, 0},
        {"music on->off, vibration off", [](SoundController& c) { c.setMusic(); }, "Music", 1, 0, 1, 0},
        {"vibration off->on", [](SoundController& c) { c.setVibration(); }, "Vibration", 1, 1, 0, 40},
        {"vibration on->off", [](SoundController& c) { c.setVibration(); }, "Vibration", 0, 0, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store().deleteAll();
        vibrator().clearHistory();
        store().setInt("Vibration", c.vibrationBefore);
        // In the vibration cases this writes the same key as the line above, with the same value.
        if (c.valueBefore >= 0) store().setInt(c.key, c.valueBefore);
        c.toggle(*controller_);
        // The default of -1 makes a key that was never written differ from both expected values.
        EXPECT_EQ(store().getInt(c.key, -1), c.valueAfter);
        EXPECT_EQ(vibrator().totalBuzzMilliseconds(), c.buzzMs);
        EXPECT_LE(vibrator().history().size(), 1u);
    }
}

TEST_F(SoundFixture, SettingsRowsShowTheStoredSettings) {
    // Absent keys read as on.
    controller_->loadSettingPanel(panel_);
    EXPECT_TRUE(shows(2, true) && shows(3, true) && shows(4, true));

    store().setInt("Sound", 1);
    store().setInt("Music", 0);
    // Any non-zero number counts as off, not just 1.
    store().setInt("Vibration", 5);
    controller_->loadSettingPanel(panel_);
    EXPECT_TRUE(shows(2, false));
    EXPECT_TRUE(shows(3, true));
    EXPECT_TRUE(shows(4, false));

    controller_->loadSettingPanel(nullptr);  // no hub, no panel: nothing to do
    controller_->loadSettingPanel();

    // Through the hub's toggle, the rows of the hub's settings screen follow.
    auto& hub = world_->create("UIController").addComponent<UIController>();
    hub.settingPanel = panel_;
    // Sound was stored as 1 above, so this toggle brings it to 0 and must redraw row 2 as on
    // without a separate load call.
    hub.setSound();
    EXPECT_EQ(store().getInt("Sound"), 0);
    EXPECT_TRUE(shows(2, true));
}

TEST_F(SoundFixture, DelayedPlaysWaitForGameTime) {
    controller_->turnOnSound(keySound::Coin, 0.5f);
    controller_->turnOnMusic(keyMusic::BGCity, 0.5f);
    // The delay is 0.5 seconds: 24 frames reach 0.4 and leave the history empty, and 12 more reach
    // 0.6, past the delay.
    run(0.4);
    EXPECT_TRUE(audio().played().empty());
    run(0.2);
    EXPECT_EQ(audio().playCount("Coin"), 1);
    EXPECT_TRUE(controller_->checkMusic(keyMusic::BGCity));
}

TEST_F(SoundFixture, VibrateHonoursTheSettingAndASecondControllerGoesAway) {
    store().setInt("Vibration", 1);
    controller_->Vibrate(100);
    EXPECT_TRUE(vibrator().history().empty());
    Vibration::VibrateNope();  // the platform class itself does not ask the setting
    ASSERT_EQ(vibrator().history().size(), 1u);
    EXPECT_EQ(vibrator().history()[0].pattern, (std::vector<int64_t>{0, 5, 5, 5}));

    // The different node name lets the last lookup tell the two apart. After one frame the
    // newcomer's whole node must be gone and the shared instance must still be the first
    // controller.
    Node& second = world_->create("SoundController2");
    second.createChild("Sounds");
    second.addComponent<SoundController>();
    world_->step(kFrame);
    EXPECT_EQ(SoundController::instance, controller_);
    EXPECT_EQ(world_->find("SoundController2"), nullptr);
}

}  // namespace

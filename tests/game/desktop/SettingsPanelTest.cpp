// The settings panel's desktop rows played with the pointer: the volume sliders, the
// fullscreen switch and the version, each stored at once and in effect at once.
#include <gtest/gtest.h>

#include "app/PlayerSight.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/platform/Input.h"
#include "engine/platform/ScreenMode.h"
#include "engine/store/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/data/BuildVersion.h"
#include "game/ui/PlayerOptions.h"
#include "game/ui/UIController.h"
#include "tests/support/ScenarioPlayer.h"

namespace {

class SettingsPanel : public ::testing::Test {
protected:
    void SetUp() override {
        quiet_ = engine::log::setSink([](engine::log::Level, std::string_view) {});
        h.prefs().setInt("IsShowHowPlay", 0);  // straight to the menu
        ASSERT_TRUE(scenario::openLevel(h, 1));
        panel = UIController::instance->settingPanel.get();
        ASSERT_TRUE(scenario::pressButton(h, UIController::instance->menuPanel.get(), "openSetting"));
        h.step(30);  // the popup pops in
        ASSERT_TRUE(panel->activeInHierarchy());
        options = panel->child(0)->find("Options")->getComponent<PlayerOptions>();
        ASSERT_NE(options, nullptr);
    }
    void TearDown() override { engine::log::setSink(quiet_); }

    engine::vec2 windowMiddle(engine::Node& n) {
        for (const auto& item : engine::UiSystem::of(h.world()).collect())
            if (&item.graphic->node() == &n) {
                const auto& r = item.ctx.rect;
                return {r.x + r.width / 2, float(h.input().screenHeight()) - (r.y + r.height / 2)};
            }
        ADD_FAILURE() << n.name() << " is not on screen";
        return {0, 0};
    }
    // A finger pressed on `from`, moved in steps, lifted at `to`.
    void drag(engine::vec2 from, engine::vec2 to) {
        h.input().feedPointerDown(from);
        h.step();
        for (int i = 1; i <= 10; ++i) {
            h.input().feedPointerMove(from + (to - from) * (float(i) / 10.f));
            h.step();
        }
        h.input().feedPointerUp(to);
        h.step(2);
    }

    GameHarness h;
    engine::Node* panel = nullptr;
    PlayerOptions* options = nullptr;
    engine::log::Sink quiet_;
};

}  // namespace

TEST_F(SettingsPanel, DraggingTheMusicSliderDownSilencesTheMusicThatStartsNextAndIsStored) {
    engine::Scrollbar& music = *options->music;
    EXPECT_FLOAT_EQ(music.value(), 1.f) << "volumes start full";
    const engine::vec2 at = windowMiddle(music.node());
    drag(at, at - engine::vec2(600, 0));  // past the left end
    EXPECT_FLOAT_EQ(music.value(), 0.f);
    EXPECT_FLOAT_EQ(h.prefs().getFloat(PlayerOptions::keyMusicVolume, -1), 0.f);
    auto& audio = h.world().service<engine::Audio>();
    EXPECT_FLOAT_EQ(audio.busVolume(engine::AudioBus::Music), 0.f);
    EXPECT_FLOAT_EQ(audio.masterVolume(), 1.f) << "only the music slider moved";
    EXPECT_FLOAT_EQ(options->effects->value(), 1.f);

    // Music off and on again restarts the menu track: it starts silent now.
    engine::Node* musicRow = panel->child(0)->child(3);
    audio.clearPlayed();
    h.tap(windowMiddle(*musicRow));
    h.step(3);
    h.tap(windowMiddle(*musicRow));
    h.step(3);
    ASSERT_EQ(audio.playCount("BGCity"), 1);
    EXPECT_FLOAT_EQ(audio.played().back().volume, 0.f);
}

TEST_F(SettingsPanel, TheFullscreenSwitchIsStoredAndComesBackAtTheNextStart) {
    auto& mode = h.world().service<engine::ScreenMode>();
    ASSERT_FALSE(mode.fullscreen());
    engine::Node* row = options->fullscreenOn->parent();
    h.tap(windowMiddle(*row));
    h.step(3);
    EXPECT_TRUE(mode.fullscreen());
    EXPECT_TRUE(options->fullscreenOn->activeSelf());
    EXPECT_FALSE(options->fullscreenOff->activeSelf());
    EXPECT_EQ(h.prefs().getInt(PlayerOptions::keyFullscreen), 1);
    // F11 (the window asks the same service) turns it off; the switch follows and it is stored.
    mode.toggle();
    h.step();
    EXPECT_TRUE(options->fullscreenOff->activeSelf());
    EXPECT_EQ(h.prefs().getInt(PlayerOptions::keyFullscreen), 0);

    // A start reads what was stored.
    h.prefs().setInt(PlayerOptions::keyFullscreen, 1);
    PlayerOptions::applyStored(h.world());
    EXPECT_TRUE(mode.fullscreen());
}

TEST_F(SettingsPanel, ShowsTheBuildVersion) {
    EXPECT_EQ(options->version->text, std::string("Version ") + buildVersion());
    EXPECT_NE(std::string(buildVersion()).find("0.1.0"), std::string::npos);
}

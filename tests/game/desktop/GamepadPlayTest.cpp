// A gamepad playing the real game: an SDL virtual pad whose stick, buttons and d-pad are set
// the way a player's thumbs would set them; the game sees only what SDL reports for it.
#include <gtest/gtest.h>

#include <SDL.h>

#include "app/PlayerSight.h"
#include "engine/core/Log.h"
#include "engine/platform/Aim.h"
#include "engine/platform/Gamepad.h"
#include "engine/platform/Input.h"
#include "engine/platform/Vibrator.h"
#include "engine/store/PreferenceStore.h"
#include "engine/ui/BoundCall.h"
#include "engine/ui/Button.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/UiFocus.h"
#include "game/level/GameplayController.h"
#include "game/shop/ShopController.h"
#include "game/ui/UIController.h"
#include "tests/support/ScenarioPlayer.h"

namespace {

// A pad plugged in through SDL's virtual joystick driver, laid out as a game controller.
class VirtualPad {
public:
    // Rumble strengths the game asked of the pad, in order (0 is "stop").
    std::vector<int> rumbles;

    explicit VirtualPad(bool canRumble = false) {
        SDL_VirtualJoystickDesc desc{};
        if (canRumble) {
            desc.userdata = this;
            desc.Rumble = [](void* self, Uint16 low, Uint16 high) {
                static_cast<VirtualPad*>(self)->rumbles.push_back(std::max(low, high));
                return 0;
            };
        }
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Throwline test pad";
        index_ = SDL_JoystickAttachVirtualEx(&desc);
        if (index_ >= 0) joystick_ = SDL_JoystickOpen(index_);
    }
    ~VirtualPad() {
        if (joystick_) SDL_JoystickClose(joystick_);
        if (index_ >= 0) SDL_JoystickDetachVirtual(index_);
    }
    bool ok() const { return joystick_ != nullptr; }
    void stick(engine::vec2 tilt) {
        SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTX, Sint16(tilt.x * 32767));
        SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTY, Sint16(tilt.y * 32767));
    }
    void hold(SDL_GameControllerButton b, bool down) { SDL_JoystickSetVirtualButton(joystick_, b, down ? 1 : 0); }

private:
    int index_ = -1;
    SDL_Joystick* joystick_ = nullptr;
};

class GamepadPlay : public ::testing::Test {
protected:
    void SetUp() override {
        quiet_ = engine::log::setSink([](engine::log::Level, std::string_view) {});
        // As the app sets them up: the reticle with its keys, the pad, the focus.
        h.world().service<engine::Aim>();
        ASSERT_TRUE(h.world().service<engine::Gamepad>().open());
        h.world().service<engine::UiFocus>().attachGamepad();
        pad = std::make_unique<VirtualPad>(/*canRumble=*/true);
        ASSERT_TRUE(pad->ok()) << SDL_GetError();
        h.step();
        ASSERT_EQ(h.world().service<engine::Gamepad>().padCount(), 1)
            << "the virtual pad is not seen as a game controller";
    }
    void TearDown() override {
        pad.reset();
        h.world().service<engine::Gamepad>().close();
        engine::log::setSink(quiet_);
    }
    // A press as a thumb makes it: down for a few frames, then up.
    void press(SDL_GameControllerButton b) {
        pad->hold(b, true);
        h.step(3);
        pad->hold(b, false);
        h.step(2);
    }
    // Tilts the stick toward a window pixel until the reticle is on it; false when it never gets there.
    bool aimAt(const std::function<bool(engine::vec2&)>& target) {
        auto& aim = h.world().service<engine::Aim>();
        for (int frame = 0; frame < 240; ++frame) {
            engine::vec2 px;
            if (!target(px)) return false;
            const engine::vec2 delta = px - aim.windowPosition();
            const float dist = glm::length(delta);
            if (dist < 3.f) {
                pad->stick({0, 0});
                h.step();
                return true;
            }
            pad->stick(delta / dist * std::min(1.f, 0.22f + dist / 120.f));
            h.step();
        }
        pad->stick({0, 0});
        return false;
    }

    GameHarness h;
    std::unique_ptr<VirtualPad> pad;
    engine::log::Sink quiet_;
};

bool runs(engine::Button& b, const char* method) {
    for (const auto& c : b.calls)
        if (c.method == method) return true;
    return false;
}

}  // namespace

TEST_F(GamepadPlay, TheStickAimsAtAHeadAndAThrowsTheKnifeThatKillsIt) {
    ASSERT_TRUE(scenario::openLevel(h, 0));
    GameplayController& gc = *GameplayController::instance;
    ASSERT_GT(gc.state().countEnemyLevel, 0);
    // The first press starts the level, as the first tap does.
    press(SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(h.stepUntil([&] { return gc.isPlaying == 0; }, 3));
    // Then aim at the head (led the way the enemy walks) and throw, as long as it takes.
    for (int attempt = 0; attempt < 4 && gc.countEnemyLevelDead == 0; ++attempt) {
        ASSERT_TRUE(aimAt([&](engine::vec2& px) { return sight::pickShot(gc, px); }))
            << "the reticle never reached the head";
        press(SDL_CONTROLLER_BUTTON_A);
        h.stepUntil([&] { return gc.countEnemyLevelDead > 0; }, 1.5);
    }
    EXPECT_GT(gc.countEnemyLevelDead, 0) << "no knife thrown at the reticle killed the enemy";
    EXPECT_GT(gc.headShotCount, 0);
}

TEST_F(GamepadPlay, TheDpadWalksTheMenuToShopAndAOpensItWithoutThrowing) {
    // A player who has played before: the game opens on the menu, not on how to play.
    h.prefs().setInt("IsShowHowPlay", 0);
    ASSERT_TRUE(scenario::openLevel(h, 2));
    GameplayController& gc = *GameplayController::instance;
    auto& focus = h.world().service<engine::UiFocus>();
    auto focusedRuns = [&](const char* method) {
        engine::Node* n = focus.focused();
        engine::Button* b = n ? n->getComponent<engine::Button>() : nullptr;
        return b && runs(*b, method);
    };
    // A player presses the d-pad until the ring is on SHOP: try each way a few times.
    const SDL_GameControllerButton ways[] = {SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_LEFT,
                                             SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_BUTTON_DPAD_RIGHT};
    press(ways[0]);
    ASSERT_NE(focus.focused(), nullptr) << "the first d-pad press focuses nothing";
    for (int i = 0; i < 24 && !focusedRuns("openShop"); ++i) press(ways[(i / 3) % 4]);
    ASSERT_TRUE(focusedRuns("openShop")) << "SHOP is never reached with the d-pad";

    press(SDL_CONTROLLER_BUTTON_A);
    h.step(10);
    ASSERT_TRUE(ShopController::instance && ShopController::instance->skinPanel);
    EXPECT_TRUE(ShopController::instance->skinPanel->activeInHierarchy()) << "A on SHOP did not open the shop";
    EXPECT_EQ(gc.isPlaying, -1) << "pressing a focused button started the level";
}

TEST_F(GamepadPlay, ARumblingPadIsTheVibratorAndPlaysPatternsInTime) {
    auto& vibrator = h.world().service<engine::Vibrator>();
    ASSERT_TRUE(vibrator.hasDevice());
    auto buzzes = [&] { return std::count_if(pad->rumbles.begin(), pad->rumbles.end(), [](int s) { return s > 0; }); };
    vibrator.vibrate(40);
    EXPECT_EQ(buzzes(), 1);
    // The "nope" pattern buzzes twice, 10 ms apart: the second comes with a later frame.
    pad->rumbles.clear();
    vibrator.vibrate(std::vector<int64_t>{0, 5, 5, 5}, -1);
    EXPECT_EQ(buzzes(), 1);
    h.step(2);
    EXPECT_EQ(buzzes(), 2);

    // Unplugged, the pad is no motor any more.
    pad.reset();
    h.step();
    EXPECT_FALSE(vibrator.hasDevice());
    vibrator.vibrate(40);  // safe with nothing to drive
}

TEST_F(GamepadPlay, FocusStaysInsideAnOpenPopupAndTheDpadMovesItsSliders) {
    h.prefs().setInt("IsShowHowPlay", 0);
    ASSERT_TRUE(scenario::openLevel(h, 2));
    ASSERT_TRUE(scenario::pressButton(h, UIController::instance->menuPanel.get(), "openSetting"));
    h.step(30);
    engine::Node* panel = UIController::instance->settingPanel.get();
    ASSERT_TRUE(panel->activeInHierarchy());
    auto& focus = h.world().service<engine::UiFocus>();
    auto inside = [panel](engine::Node* n) {
        for (; n; n = n->parent())
            if (n == panel) return true;
        return false;
    };
    int sliders = 0;
    for (int i = 0; i < 12; ++i) {
        press(i < 6 ? SDL_CONTROLLER_BUTTON_DPAD_DOWN : SDL_CONTROLLER_BUTTON_DPAD_UP);
        engine::Node* f = focus.focused();
        ASSERT_TRUE(f && inside(f)) << "focus left the open popup for " << (f ? f->name() : "nothing");
        if (auto* s = f->getComponent<engine::Scrollbar>(); s && sliders++ == 0) {
            const float before = s->value();
            press(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
            EXPECT_FLOAT_EQ(s->value(), before - 0.1f) << "left on a slider turns it down";
            EXPECT_EQ(focus.focused(), f) << "left on a slider keeps the focus on it";
        }
    }
    EXPECT_GT(sliders, 0) << "the d-pad never reached a volume slider";
}

TEST_F(GamepadPlay, SpaceThrowsAtTheCentreReticleWhenNoPointerAims) {
    ASSERT_TRUE(scenario::openLevel(h, 0));
    GameplayController& gc = *GameplayController::instance;
    h.pressKey("Space");
    h.step(2);
    EXPECT_EQ(gc.isPlaying, 0) << "the key's tap did not reach the level";
    const engine::vec2 centre{h.input().screenWidth() / 2.f, h.input().screenHeight() / 2.f};
    EXPECT_EQ(h.input().pointerPosition(), centre);
    EXPECT_TRUE(h.world().service<engine::Aim>().shown());
}

// B and Start go the keyboard's way back: B closes the popup in front as its close button
// would, and Start during play opens the pause screen.
TEST_F(GamepadPlay, BBacksOutOfAPopupAndStartPausesPlay) {
    h.prefs().setInt("IsShowHowPlay", 0);
    ASSERT_TRUE(scenario::openLevel(h, 2));
    engine::Node* settings = UIController::instance->settingPanel.get();
    ASSERT_TRUE(scenario::pressButton(h, UIController::instance->menuPanel.get(), "openSetting"));
    h.step(30);
    ASSERT_TRUE(settings->activeInHierarchy());
    press(SDL_CONTROLLER_BUTTON_B);
    h.step(30);
    EXPECT_FALSE(settings->activeInHierarchy()) << "B left the settings popup open";

    GameplayController& gc = *GameplayController::instance;
    press(SDL_CONTROLLER_BUTTON_A);  // the first throw starts the level
    ASSERT_TRUE(h.stepUntil([&] { return gc.isPlaying == 0; }, 3));
    press(SDL_CONTROLLER_BUTTON_START);
    h.step(10);
    EXPECT_TRUE(UIController::instance->pausePanel->activeInHierarchy()) << "Start did not pause";
    EXPECT_EQ(h.world().time().timeScale, 0.f);
}

// A pad pulled out during a level and plugged back in plays on; then the game quits with it
// still plugged in, the world going the way the game's exit takes it (no close() first).
TEST(GamepadAtExit, APadPluggedBackInPlaysAndQuittingWithItInEndsCleanly) {
    // The device stays with the system after the game: SDL's joystick layer outlives the game's.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    const auto quiet = engine::log::setSink([](engine::log::Level, std::string_view) {});
    auto h = std::make_unique<GameHarness>();
    auto& pads = h->world().service<engine::Gamepad>();
    auto& vibrator = h->world().service<engine::Vibrator>();
    auto& aim = h->world().service<engine::Aim>();
    ASSERT_TRUE(pads.open());
    h->world().service<engine::UiFocus>().attachGamepad();
    auto pad = std::make_unique<VirtualPad>(/*canRumble=*/true);
    ASSERT_TRUE(pad->ok()) << SDL_GetError();
    ASSERT_TRUE(scenario::openLevel(*h, 0));
    GameplayController& gc = *GameplayController::instance;
    pad->hold(SDL_CONTROLLER_BUTTON_A, true);
    h->step(3);
    pad->hold(SDL_CONTROLLER_BUTTON_A, false);
    ASSERT_TRUE(h->stepUntil([&] { return gc.isPlaying == 0; }, 3)) << "A did not start the level";

    pad.reset();
    h->step();
    EXPECT_EQ(pads.padCount(), 0);
    EXPECT_FALSE(vibrator.hasDevice());
    h->step(30);
    pad = std::make_unique<VirtualPad>(/*canRumble=*/true);
    h->step();
    EXPECT_EQ(pads.padCount(), 1);
    EXPECT_TRUE(vibrator.hasDevice());
    const float x = aim.windowPosition().x;
    pad->stick({1.f, 0.f});
    h->step(10);
    pad->stick({0.f, 0.f});
    EXPECT_GT(aim.windowPosition().x, x + 20.f) << "the pad plugged back in does not aim";

    h.reset();  // quit with the pad plugged in
    EXPECT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u) << "the game kept SDL's game controllers after it quit";
    pad.reset();
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    engine::log::setSink(quiet);
}

// Every panel inside the window at any size a player's window or phone may have, portrait or
// landscape, and after any resize: the canvas and the cameras are fitted again each time.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/render/Camera.h"
#include "engine/store/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "game/level/GameplayController.h"
#include "game/ui/UIController.h"
#include "tests/support/PanelDriver.h"
#include "tests/support/ScenarioPlayer.h"

namespace {

struct Size {
    int w, h;
};
constexpr Size kSizes[] = {{480, 480},   {540, 960},   {960, 540},   {1920, 1080},
                           {1080, 2340}, {3840, 2160}, {2160, 3840}, {800, 480}};

const char* const kPopups[] = {
    "Canvas/MenuPanel",        "Canvas/WinPanel",     "Canvas/LosePanel",         "Canvas/ContinuePanel",
    "Canvas/SkinPanel",        "Canvas/SettingPanel", "Canvas/BankEarnPanel",     "Canvas/PausePanel",
    "Canvas/SuperWeaponPanel", "Canvas/OneTimePanel", "Canvas/SpecialChessPanel", "Canvas/NewWeaponPanel",
    "Canvas/RatePanel",        "Canvas/PopupEarn",    "Canvas/ShootBossPanel",    "Canvas/InGamePanel",
};

// Every shown button of `panel` lies inside the window (to a pixel of rounding); the dump
// leaves out what is wholly off screen, so the rects are read off the buttons themselves.
void expectButtonsInside(GameHarness& h, const std::string& panel, Size s) {
    engine::Node* p = panels::find(h, panel);
    ASSERT_NE(p, nullptr);
    for (engine::Button* b : p->getComponentsInChildren<engine::Button>()) {
        auto* rt = b->getComponent<engine::RectTransform>();
        if (!rt) continue;
        const engine::PixelRect r = rt->screenRect();
        EXPECT_TRUE(r.x >= -1 && r.y >= -1 && r.right() <= s.w + 1 && r.top() <= s.h + 1)
            << b->node().pathFrom(nullptr) << " at " << r.x << "," << r.y << " " << r.width << "x" << r.height << " in "
            << s.w << "x" << s.h;
    }
}

bool openGame(GameHarness& h) {
    h.prefs().setInt("IsShowHowPlay", 0);
    h.prefs().setString("DataSave", R"({"Level":2,"BankProcess":500})");
    return scenario::openLevel(h, 2);
}

}  // namespace

TEST(Layout, EveryPanelFitsEveryWindow) {
    auto quiet = engine::log::setSink([](engine::log::Level, std::string_view) {});
    for (Size s : kSizes) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        GameHarness h;
        ASSERT_TRUE(openGame(h));
        h.resize(s.w, s.h);  // after the level was built: the fit follows the window
        h.step(2);
        for (const char* panel : kPopups) {
            SCOPED_TRACE(panel);
            engine::Node* p = panels::show(h, panel);
            ASSERT_NE(p, nullptr);
            expectButtonsInside(h, panel, s);
            if (std::string(panel) != "Canvas/MenuPanel") p->setActive(false);
        }
    }
    engine::log::setSink(quiet);
}

// The multiplier arrow swings between the ends of its strip whatever the window does meanwhile.
TEST(Layout, AResizeInTheWinPanelKeepsTheArrowOnItsStrip) {
    auto quiet = engine::log::setSink([](engine::log::Level, std::string_view) {});
    GameHarness h;
    h.enableDevKeys();
    ASSERT_TRUE(openGame(h));
    h.pressKey("W");
    GameplayController& gc = *GameplayController::instance;
    ASSERT_TRUE(h.stepUntil([&] { return static_cast<bool>(gc.state().moveArrowRoutineHandle); }, 3));
    engine::Node* strip = UIController::instance->winPanel->child(0)->child(2)->child(2);
    engine::Node* arrow = strip->child(1);
    engine::Node* ends = strip->child(2);
    for (Size s : {Size{960, 540}, Size{1920, 1080}, Size{540, 960}}) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        h.resize(s.w, s.h);
        for (int frame = 0; frame < 90; ++frame) {
            h.step();
            const float x = arrow->position().x;
            const float left = ends->child(0)->position().x, right = ends->child(1)->position().x;
            ASSERT_GE(x, left - 1) << "frame " << frame;
            ASSERT_LE(x, right + 1) << "frame " << frame;
        }
        expectButtonsInside(h, "Canvas/WinPanel", s);
        const bool wide = s.h * 9 < s.w * 16;
        EXPECT_EQ(UIController::instance->canvas[0]->matchWidthOrHeight, wide ? 1.f : 0.f);
    }
    engine::log::setSink(quiet);
}

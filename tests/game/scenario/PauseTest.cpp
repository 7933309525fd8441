// Pausing as a player meets it: the window losing focus or being minimised, Esc, the in-game
// pause button; and Esc backing out of popups.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/PlayerSight.h"
#include "engine/core/Log.h"
#include "engine/platform/Input.h"
#include "engine/platform/Window.h"
#include "engine/store/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "game/actors/Enemy.h"
#include "game/level/GameplayController.h"
#include "game/shop/ShopController.h"
#include "game/ui/UIController.h"
#include "tests/support/PanelDriver.h"
#include "tests/support/ScenarioPlayer.h"

namespace {

using Kind = engine::WindowEvent::Kind;

class Pause : public ::testing::Test {
protected:
    void SetUp() override {
        quiet_ = engine::log::setSink([](engine::log::Level, std::string_view) {});
        h.prefs().setInt("IsShowHowPlay", 0);
        h.prefs().setString("DataSave", R"({"Level":1,"BankProcess":500})");  // a bank to open
        ASSERT_TRUE(scenario::openLevel(h, 1));
        h.stepSeconds(1.2);
        gc = GameplayController::instance;
        ui = UIController::instance;
    }
    void TearDown() override { engine::log::setSink(quiet_); }

    void send(Kind kind, bool on = true) {
        engine::WindowEvent e;
        e.kind = kind;
        e.on = on;
        h.send(e);
        h.step();
    }
    void press(engine::Node* panel, const char* method) {
        engine::Button* b = sight::buttonFor(panel, method);
        ASSERT_NE(b, nullptr) << method;
        h.tap(sight::buttonCenter(*b, h.input().screenHeight()));
        h.step(2);
    }
    // The level under way: a tap on empty screen starts it and the enemies walk.
    void startPlaying() {
        h.tap({540, 760});
        ASSERT_EQ(gc->isPlaying, 0);
        h.stepSeconds(0.5);
    }
    std::vector<engine::vec3> enemyPositions() const {
        std::vector<engine::vec3> out;
        for (auto& e : gc->enemyLevel)
            if (e) out.push_back(e->node().position());
        return out;
    }
    bool pausePanelUp() const { return ui->pausePanel->activeInHierarchy(); }

    GameHarness h;
    GameplayController* gc = nullptr;
    UIController* ui = nullptr;

private:
    engine::log::Sink quiet_;
};

}  // namespace

TEST_F(Pause, LosingTheWindowStopsTheLevelUntilResume) {
    for (Kind lost : {Kind::Focus, Kind::Minimise}) {
        SCOPED_TRACE(lost == Kind::Focus ? "focus" : "minimise");
        if (gc->isPlaying != 0) startPlaying();
        send(lost, lost == Kind::Minimise);  // focus off, or minimised
        EXPECT_TRUE(pausePanelUp());
        EXPECT_EQ(h.world().time().timeScale, 0.f);
        const auto before = enemyPositions();
        ASSERT_FALSE(before.empty());
        h.stepSeconds(1);
        EXPECT_EQ(enemyPositions(), before) << "nobody walks while the player is away";

        send(lost, lost == Kind::Focus);  // back
        h.stepSeconds(1);
        EXPECT_TRUE(pausePanelUp()) << "coming back never drops the player into a running level";
        EXPECT_EQ(enemyPositions(), before);
        const int thrown = GameplayController::knivesThrownSoFar();
        h.tap({540, 1500});  // on the pause screen's backdrop
        EXPECT_EQ(GameplayController::knivesThrownSoFar(), thrown) << "a paused level takes no taps";

        press(ui->pausePanel.get(), "closePause");
        EXPECT_FALSE(pausePanelUp());
        EXPECT_EQ(h.world().time().timeScale, 1.f);
        h.stepSeconds(0.5);
        EXPECT_NE(enemyPositions(), before) << "play goes on after Resume";
    }
}

TEST_F(Pause, EscAndThePauseButtonOpenTheSameScreen) {
    h.pressKey("Escape");
    EXPECT_TRUE(pausePanelUp());
    EXPECT_EQ(h.world().time().timeScale, 0.f);
    h.pressKey("Escape");  // Esc on the pause screen is its Resume
    EXPECT_FALSE(pausePanelUp());
    EXPECT_EQ(h.world().time().timeScale, 1.f);
    h.stepSeconds(0.6);  // a button's press blocker lifts

    startPlaying();
    ASSERT_TRUE(ui->inGamePanel->activeInHierarchy());
    const int thrown = GameplayController::knivesThrownSoFar();
    press(ui->inGamePanel.get(), "openPause");
    EXPECT_TRUE(pausePanelUp());
    EXPECT_EQ(GameplayController::knivesThrownSoFar(), thrown) << "the pause button is no throw";
    EXPECT_EQ(h.world().time().timeScale, 0.f);
}

// Esc on a popup does what its own close button does, and nothing more.
TEST_F(Pause, EscBacksOutOfThePopupInFront) {
    struct Case {
        const char* open;  // the menu button that opens it
        engine::Node* (*panel)();
        std::vector<std::string> closeCalls;
    };
    const Case cases[] = {
        {"openShop",
         [] { return ShopController::instance->skinPanel.get(); },
         {"buttonMusic", "closeShop", "IsCanShoot"}},
        {"openSetting",
         [] { return UIController::instance->settingPanel.get(); },
         {"buttonMusic", "closeSetting", "IsCanShoot"}},
        {"openEarnBank",
         [] { return GameplayController::instance->bankEarnPanel.get(); },
         {"buttonMusic", "closeEarnBank", "IsCanShoot"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.open);
        press(ui->menuPanel.get(), c.open);
        h.stepSeconds(0.6);
        engine::Node* panel = c.panel();
        ASSERT_TRUE(panel && panel->activeInHierarchy());
        panels::CallLog log;
        h.pressKey("Escape");
        EXPECT_FALSE(panel->activeInHierarchy());
        EXPECT_EQ(log.ran, c.closeCalls);
        EXPECT_FALSE(pausePanelUp()) << "backing out is not pausing";
        EXPECT_EQ(gc->isPlaying, -1);
        h.stepSeconds(0.6);  // the press blocker lifts
    }
}

TEST_F(Pause, EscWaitsForAPopupsWayOut) {
    engine::Node* chest = gc->specialChessPanel.get();
    chest->setActive(true);  // its "No, thanks" shows only after the picks
    h.step(5);
    h.pressKey("Escape");
    EXPECT_TRUE(chest->activeInHierarchy());
    EXPECT_FALSE(pausePanelUp());
}

// The panels that end a level hold the player until they choose: Esc never opens the pause
// screen over them. Before a panel's way out shows (the continue countdown's "No, thanks", the
// win panel's) Esc does nothing; after, it is that way out.
TEST_F(Pause, EscOnTheLevelEndPanelsIsTheirWayOutOrNothing) {
    auto shown = [](engine::Node* n) { return n && n->activeInHierarchy(); };
    engine::Node* cont = ui->continuePanel.get();
    engine::Node* lose = ui->losePanel.get();
    startPlaying();
    ASSERT_TRUE(h.stepUntil([&] { return shown(cont); }, 60)) << "no enemy reached the camera";
    h.stepSeconds(0.5);
    h.pressKey("Escape");
    EXPECT_FALSE(pausePanelUp()) << "Esc paused over the continue offer";
    EXPECT_TRUE(shown(cont));
    EXPECT_EQ(h.world().time().timeScale, 1.f);
    ASSERT_TRUE(h.stepUntil([&] { return sight::buttonFor(cont, "lose"); }, 8)) << "\"No, thanks\" never came";
    h.stepSeconds(0.6);
    h.pressKey("Escape");
    EXPECT_FALSE(pausePanelUp());
    ASSERT_TRUE(h.stepUntil([&] { return shown(lose); }, 1.5)) << "Esc is the continue offer's \"No, thanks\"";
    EXPECT_FALSE(shown(cont));
    h.stepSeconds(0.6);
    engine::Node* oldMap = gc->mapLevelCurrent.get();
    h.pressKey("Escape");
    EXPECT_FALSE(pausePanelUp()) << "Esc paused over the lost level";
    EXPECT_TRUE(h.stepUntil([&] { return gc->isPlaying == -1 && gc->mapLevelCurrent.get() != oldMap; }, 3))
        << "Esc on the lost level is its TRY AGAIN";
    EXPECT_FALSE(shown(lose));

    // Won: nothing until "No, thanks" shows, then the next level.
    h.stepSeconds(0.6);
    ASSERT_TRUE(scenario::playCurrentLevel(h).won);
    engine::Node* win = ui->winPanel.get();
    h.stepSeconds(0.5);
    h.pressKey("Escape");
    EXPECT_FALSE(pausePanelUp()) << "Esc paused over the win panel";
    EXPECT_TRUE(shown(win));
    ASSERT_TRUE(h.stepUntil([&] { return sight::buttonFor(win, "nextLevel"); }, 8));
    h.stepSeconds(0.6);
    const int level = gc->state().levelCurrent;
    h.pressKey("Escape");
    EXPECT_FALSE(pausePanelUp());
    EXPECT_TRUE(h.stepUntil([&] { return !shown(win) && gc->state().levelCurrent == level + 1; }, 3))
        << "Esc on the win panel is its \"No, thanks\"";
}

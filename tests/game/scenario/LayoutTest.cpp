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
#include "engine/ui/Text.h"
#include "game/level/GameplayController.h"
#include "game/services/LocalAdNetwork.h"
#include "game/services/ServiceBackends.h"
#include "game/shop/Turtorial.h"
#include "game/shop/TutorialHint.h"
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

bool overlaps(const engine::PixelRect& a, const engine::PixelRect& b) {
    return a.x < b.right() && b.x < a.right() && a.y < b.top() && b.y < a.top();
}
engine::PixelRect rectOf(engine::Node* n) { return n->getComponent<engine::RectTransform>()->screenRect(); }
std::string show(const engine::PixelRect& r) {
    return std::to_string(int(r.x)) + "," + std::to_string(int(r.y)) + " " + std::to_string(int(r.width)) + "x" +
           std::to_string(int(r.height));
}

bool openGameWithBank(GameHarness& h) {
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
        ASSERT_TRUE(openGameWithBank(h));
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
    ASSERT_TRUE(openGameWithBank(h));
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

// A hint never covers a button the player may press while it shows: the win panel's first
// hint sits under the claim button, and the banner that comes up with the win lifts it.
TEST(Layout, TheWinPanelHintCoversNoLiveButton) {
    auto quiet = engine::log::setSink([](engine::log::Level, std::string_view) {});
    GameHarness h;
    ServiceBackends::of(h.world()).useAdNetwork(std::make_unique<LocalAdNetwork>(h.world()));
    ASSERT_TRUE(scenario::openLevel(h, 0));
    ASSERT_TRUE(scenario::playCurrentLevel(h).won);
    h.stepSeconds(2.5);  // the win panel settles
    engine::Node* steps = Turtorial::instance->tutorialPanel.get();
    TutorialHint* shown = nullptr;
    for (int i = 0; i < steps->childCount() && !shown; ++i)
        if (auto* s = steps->child(i)->getComponent<TutorialHint>(); s && s->contentShown()) shown = s;
    ASSERT_NE(shown, nullptr) << "no hint on the win panel";
    engine::Node* win = UIController::instance->winPanel.get();
    auto check = [&] {
        for (Size s : {Size{540, 960}, Size{960, 540}, Size{1080, 1920}}) {
            SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
            h.resize(s.w, s.h);
            h.step(3);
            ASSERT_TRUE(shown->contentShown());
            const engine::PixelRect box = rectOf(shown->node().child(0)->child(0));
            EXPECT_FALSE(overlaps(box, rectOf(win->find("Body/Result/Multiplier")))) << "the arrow it talks about";
            for (engine::Button* b : win->getComponentsInChildren<engine::Button>()) {
                if (!b->node().activeInHierarchy() || !b->interactable) continue;
                EXPECT_FALSE(overlaps(box, rectOf(&b->node())))
                    << b->node().pathFrom(nullptr) << " at " << show(rectOf(&b->node())) << " under the hint at "
                    << show(box);
            }
        }
    };
    check();
    // Then "No, thanks" comes up under the claim button.
    engine::Node* noThanks = win->find("Body/Buttons/NoThanks");
    ASSERT_TRUE(h.stepUntil([&] { return noThanks->activeInHierarchy(); }, 8));
    SCOPED_TRACE("with No, thanks");
    check();
    engine::log::setSink(quiet);
}

// In every button an advertisement pays for, the video mark and the label's text stand apart.
TEST(Layout, AdButtonsKeepTheVideoMarkOffTheirLabels) {
    auto quiet = engine::log::setSink([](engine::log::Level, std::string_view) {});
    GameHarness h;
    ASSERT_TRUE(openGameWithBank(h));
    int seen = 0;
    for (Size s : {Size{540, 960}, Size{960, 540}}) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        h.resize(s.w, s.h);
        h.step(2);
        for (const char* panel : kPopups) {
            engine::Node* p = panels::find(h, panel);
            ASSERT_NE(p, nullptr) << panel;
            const bool was = p->activeSelf();
            p->setActive(true);
            h.step(30);  // the popup grows in
            for (engine::Button* b : p->getComponentsInChildren<engine::Button>(true)) {
                engine::Node* video = b->node().find("Video");
                if (!video || video->parent() != &b->node()) continue;
                ++seen;
                const engine::PixelRect mark = rectOf(video);
                for (engine::Text* t : b->node().getComponentsInChildren<engine::Text>(true))
                    EXPECT_FALSE(overlaps(mark, rectOf(&t->node())))
                        << t->node().pathFrom(nullptr) << " at " << show(rectOf(&t->node())) << ", the mark at "
                        << show(mark);
            }
            p->setActive(was);
        }
    }
    EXPECT_GE(seen, 8);
    engine::log::setSink(quiet);
}

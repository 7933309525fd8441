// Every panel inside the window at any size a player's window or phone may have, portrait or
// landscape, and after any resize: the canvas and the cameras are fitted again each time.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/store/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/contracts/UiWidgets.h"
#include "game/level/GameplayController.h"
#include "game/services/AppTrackingTransparencyController.h"
#include "game/services/LocalAdNetwork.h"
#include "game/services/ServiceBackends.h"
#include "game/shop/Turtorial.h"
#include "game/shop/TutorialHint.h"
#include "game/ui/BirthYearQuestion.h"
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
    "Canvas/MenuPanel",        "Canvas/WinPanel",         "Canvas/LosePanel",         "Canvas/ContinuePanel",
    "Canvas/SkinPanel",        "Canvas/SettingPanel",     "Canvas/BankEarnPanel",     "Canvas/PausePanel",
    "Canvas/SuperWeaponPanel", "Canvas/OneTimePanel",     "Canvas/SpecialChessPanel", "Canvas/NewWeaponPanel",
    "Canvas/RatePanel",        "Canvas/PopupEarn",        "Canvas/ShootBossPanel",    "Canvas/InGamePanel",
    "Canvas/FaceCustomPanel",  "Canvas/ChoosePhotoPanel", "Canvas/PreviewPhotoPanel", "Canvas/CropPanel",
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
// A hint's text box as drawn: the rim stands out of it.
engine::PixelRect withRim(engine::Node* box) {
    engine::PixelRect drawn = rectOf(box);
    for (int c = 0; c < box->childCount(); ++c) {
        const engine::PixelRect r = rectOf(box->child(c));
        const float right = std::max(drawn.right(), r.right()), top = std::max(drawn.top(), r.top());
        drawn.x = std::min(drawn.x, r.x), drawn.y = std::min(drawn.y, r.y);
        drawn.width = right - drawn.x, drawn.height = top - drawn.y;
    }
    return drawn;
}
std::string show(const engine::PixelRect& r) {
    return std::to_string(int(r.x)) + "," + std::to_string(int(r.y)) + " " + std::to_string(int(r.width)) + "x" +
           std::to_string(int(r.height));
}

// The text, measured with the font at the size it is drawn at, inside its box.
void expectTextFits(engine::Text& t) {
    const engine::Canvas* canvas = nullptr;
    for (engine::Node* n = &t.node(); n && !canvas; n = n->parent()) canvas = n->getComponent<engine::Canvas>();
    ASSERT_NE(canvas, nullptr);
    const float scale = canvas->scaleFactor();
    auto* rt = t.getComponent<engine::RectTransform>();
    const engine::vec2 box = rt->size() * scale;  // no node scale: the size it is laid out in
    auto font = engine::Font::get(t.pixelSizeFor(box, scale), t.bold);
    const engine::vec2 m = font->measure(t.text, t.wrap ? box.x : 0.f);
    EXPECT_LE(m.x, box.x + 1) << t.node().pathFrom(nullptr) << " \"" << t.text << "\" is " << m.x
                              << " px wide in a box of " << box.x;
    EXPECT_LE(m.y * t.lineSpacing, box.y + 1)
        << t.node().pathFrom(nullptr) << " \"" << t.text << "\" is " << m.y << " px tall in a box of " << box.y;
}

bool openGameWithBank(GameHarness& h) {
    h.prefs().setInt("IsShowHowPlay", 0);
    h.prefs().setString("DataSave", R"({"Level":2,"BankProcess":500})");
    return scenario::openLevel(h, 2);
}

// Shows each popup in turn (and the consent question when it is up), grown in, in portrait and
// in landscape, and hands it to `look`; then puts it back as it was.
template <class F>
void lookAtEachPopup(GameHarness& h, F&& look) {
    for (Size s : {Size{540, 960}, Size{960, 540}}) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        h.resize(s.w, s.h);
        h.step(2);
        std::vector<engine::Node*> popups;
        for (const char* panel : kPopups) popups.push_back(panels::find(h, panel));
        for (auto& root : h.world().roots())
            if (root->name() == "ConsentPrompt") popups.push_back(root.get());
        for (engine::Node* p : popups) {
            ASSERT_NE(p, nullptr);
            const bool was = p->activeSelf();
            p->setActive(true);
            h.step(30);  // the popup grows in
            look(*p);
            p->setActive(was);
        }
    }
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

// A hint never covers a button the player may press while it shows, nor the panel's own
// rows: the win panel's first hint talks about the claim button, and the banner that comes up
// with the win takes the bottom strip. Played as a player would: the window has its size from
// the first frame, and every frame the panel shows is looked at, the box's rim included.
TEST(Layout, TheWinPanelHintCoversNoLiveButton) {
    auto quiet = engine::log::setSink([](engine::log::Level, std::string_view) {});
    for (Size s : {Size{540, 960}, Size{960, 540}, Size{1080, 1920}}) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        GameHarness h;
        ServiceBackends::of(h.world()).useAdNetwork(std::make_unique<LocalAdNetwork>(h.world()));
        h.resize(s.w, s.h);
        ASSERT_TRUE(scenario::openLevel(h, 0));
        ASSERT_TRUE(scenario::playCurrentLevel(h).won);
        engine::Node* win = UIController::instance->winPanel.get();
        engine::Node* steps = Turtorial::instance->tutorialPanel.get();
        engine::Node* noThanks = win->find("Body/Buttons/NoThanks");
        // the rows, and the body itself: beside or under the panel, never half on it
        const char* const rows[] = {"Body/Result/Multiplier", "Body/Result/Coins", "Body/Result/Kills", "Body/GiftBar",
                                    "Body"};
        int framesSeen = 0;
        struct Covered {
            int firstFrame, frames;
            std::string where;  // the two rects on the first frame
        };
        std::map<std::string, Covered> covered;  // what is under the hint
        auto cover = [&](const std::string& what, engine::Node* n, const engine::PixelRect& hint, int frame) {
            auto [it, fresh] = covered.try_emplace(
                what, Covered{frame, 0, " at " + show(rectOf(n)) + " under the hint at " + show(hint)});
            ++it->second.frames;
        };
        for (int frame = 0; frame < 60 * 8; ++frame) {
            h.step();
            TutorialHint* shown = nullptr;
            for (int i = 0; i < steps->childCount() && !shown; ++i)
                if (auto* hint = steps->child(i)->getComponent<TutorialHint>(); hint && hint->contentShown())
                    shown = hint;
            if (!shown || !win->activeInHierarchy()) continue;
            ++framesSeen;
            engine::Node* box = shown->node().child(0)->child(0);
            const engine::PixelRect drawn = withRim(box);
            for (const char* row : rows)
                if (engine::Node* n = win->find(row); n && n->activeInHierarchy() && overlaps(drawn, rectOf(n)))
                    cover(row, n, drawn, frame);
            for (engine::Button* b : win->getComponentsInChildren<engine::Button>()) {
                if (!b->node().activeInHierarchy() || !b->interactable || !overlaps(drawn, rectOf(&b->node())))
                    continue;
                cover(b->node().pathFrom(nullptr), &b->node(), drawn, frame);
            }
        }
        for (auto& [what, when] : covered)
            ADD_FAILURE() << what << when.where << ", from frame " << when.firstFrame << " for " << when.frames
                          << " frames";
        EXPECT_GT(framesSeen, 60) << "no hint on the win panel";
        EXPECT_TRUE(noThanks->activeInHierarchy()) << "\"No, thanks\" never came up";
    }
    engine::log::setSink(quiet);
}

// In every button an advertisement pays for, the video mark and the label's text stand apart.
TEST(Layout, AdButtonsKeepTheVideoMarkOffTheirLabels) {
    auto quiet = engine::log::setSink([](engine::log::Level, std::string_view) {});
    GameHarness h;
    ASSERT_TRUE(openGameWithBank(h));
    int seen = 0;
    lookAtEachPopup(h, [&](engine::Node& p) {
        for (engine::Button* b : p.getComponentsInChildren<engine::Button>(true)) {
            engine::Node* video = b->node().find("Video");
            if (!video || video->parent() != &b->node()) continue;
            ++seen;
            const engine::PixelRect mark = rectOf(video);
            for (engine::Text* t : b->node().getComponentsInChildren<engine::Text>(true))
                EXPECT_FALSE(overlaps(mark, rectOf(&t->node())))
                    << t->node().pathFrom(nullptr) << " at " << show(rectOf(&t->node())) << ", the mark at "
                    << show(mark);
        }
    });
    EXPECT_GE(seen, 8);
    engine::log::setSink(quiet);
}

// Every text of every popup (the consent question too) fits its box at the default values,
// in portrait and in landscape: a label cut by its box's edge, or spilling over it, reads as
// a fault. Measured with the font at the size it is drawn at.
TEST(Layout, EveryPopupTextFitsItsBox) {
    auto quiet = engine::log::setSink([](engine::log::Level, std::string_view) {});
    GameHarness h;
    ASSERT_TRUE(openGameWithBank(h));
    AppTrackingTransparencyController::instance->ask();
    int measured = 0;
    lookAtEachPopup(h, [&](engine::Node& p) {
        for (engine::Text* t : p.getComponentsInChildren<engine::Text>()) {
            if (t->text.empty() || !t->node().activeInHierarchy()) continue;
            ++measured;
            expectTextFits(*t);
        }
    });
    EXPECT_GT(measured, 100);
    engine::log::setSink(quiet);
}

// The first hint names the first enemy from the menu. Its text box (rim and all) and its
// finger leave the game's title, the level road and every button of the menu readable and
// free, portrait or landscape; nothing of the hint stands on the enemy it names.
TEST(Layout, TheFirstHintCoversNothingOfTheMenu) {
    auto quiet = engine::log::setSink([](engine::log::Level, std::string_view) {});
    for (Size s : {Size{540, 960}, Size{960, 540}, Size{1080, 1920}, Size{1080, 2340}}) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        GameHarness h;
        h.prefs().setInt(BirthYearQuestion::key, 2000);  // a second start: the menu comes up first
        h.prefs().setInt("IsShowHowPlay", 0);
        h.resize(s.w, s.h);
        ASSERT_TRUE(scenario::openLevel(h, 0));
        engine::Node* menu = UIController::instance->menuPanel.get();
        engine::Node* steps = Turtorial::instance->tutorialPanel.get();
        auto* first = steps->child(0)->getComponent<TutorialHint>();
        ASSERT_NE(first, nullptr);
        ASSERT_TRUE(h.stepUntil([&] { return first->contentShown(); }, 3)) << "no first hint on the menu";
        h.step(3);
        ASSERT_TRUE(menu->activeInHierarchy());
        engine::Node* content = first->node().child(0);
        std::vector<std::pair<std::string, engine::PixelRect>> hint;
        engine::Node* box = content->child(0);
        hint.emplace_back("the text box", withRim(box));
        expectTextFits(*contracts::tutorial::boxText(box)->getComponent<engine::Text>());
        if (content->child(1)->activeInHierarchy()) hint.emplace_back("the finger", rectOf(content->child(1)));
        std::vector<engine::Node*> menuParts = {menu->find("Top"), menu->find("Campaign")};
        for (engine::Button* b : menu->getComponentsInChildren<engine::Button>())
            if (b->interactable) menuParts.push_back(&b->node());
        for (auto& [what, r] : hint) {
            for (engine::Node* part : menuParts)
                EXPECT_FALSE(overlaps(r, rectOf(part))) << part->pathFrom(nullptr) << " at " << show(rectOf(part))
                                                        << " under " << what << " at " << show(r);
            engine::vec2 marker;  // where the hint points: the marker over the enemy's head
            ASSERT_TRUE(scenario::toWindow(first->worldTarget()->position(), marker));
            const float y = float(s.h) - marker.y;  // screen pixels, y up
            EXPECT_FALSE(marker.x > r.x && marker.x < r.right() && y > r.y && y < r.top())
                << what << " at " << show(r) << " stands on the marker";
        }
    }
    engine::log::setSink(quiet);
}

// The upgrade hints point at a card's buttons, the last hint at "TAP TO PLAY"; their text
// leaves both cards (the titles say what is upgraded), "TAP TO PLAY" (unless it is the
// target), the menu's title and its level road readable.
TEST(Layout, TheMenuHintsLeaveTheCardsAndTheRoadReadable) {
    auto quiet = engine::log::setSink([](engine::log::Level, std::string_view) {});
    auto doneUpTo = [](int steps) {
        std::string t;
        for (int i = 0; i < 62; ++i) t += std::string(i ? "," : "") + (i < steps ? "1" : "0");
        return t;
    };
    const std::vector<std::string> cards = {"Upgrades/KnifeUpgrade/Card", "Upgrades/CoinUpgrade/Card", "Top",
                                            "Campaign"};
    struct Case {
        int step;
        bool tapToPlayClear;
    };
    for (Case c : {Case{3, true}, Case{11, true}, Case{18, false}})
        for (Size s : {Size{540, 960}, Size{960, 540}, Size{1080, 1920}}) {
            SCOPED_TRACE("step " + std::to_string(c.step) + " at " + std::to_string(s.w) + "x" + std::to_string(s.h));
            GameHarness h;
            h.prefs().setInt(BirthYearQuestion::key, 2000);
            h.prefs().setInt("IsShowHowPlay", 0);
            h.prefs().setString("Turtorial", doneUpTo(c.step));
            h.prefs().setInt("Diamond", 1000);  // the coin button is up, not its grey stand-in
            h.resize(s.w, s.h);
            ASSERT_TRUE(scenario::openLevel(h, 1));
            auto* hint = Turtorial::instance->tutorialPanel->child(c.step)->getComponent<TutorialHint>();
            ASSERT_TRUE(h.stepUntil([&] { return hint->contentShown(); }, 3)) << "no hint on the menu";
            h.step(3);
            engine::Node* menu = UIController::instance->menuPanel.get();
            const engine::PixelRect box = withRim(hint->node().child(0)->child(0));
            std::vector<std::string> parts = cards;
            if (c.tapToPlayClear) parts.push_back("TapToPlay");
            for (const std::string& part : parts)
                EXPECT_FALSE(overlaps(box, rectOf(menu->find(part))))
                    << part << " at " << show(rectOf(menu->find(part))) << " under the hint at " << show(box);
        }
    engine::log::setSink(quiet);
}

// Every screen a player reaches, laid out at a phone's portrait size and at three landscape
// windows (the window resized as a player would, after the level was built): each live button
// is inside the window, at least as big as a phone's 44-pixel touch target scaled with the
// window's short side, and no two of one screen overlap, nor one and the counters drawn above.
TEST(Layout, EveryScreenHasBigSeparateTargetsInEveryShape) {
    auto quiet = engine::log::setSink([](engine::log::Level, std::string_view) {});
    std::vector<std::string> screens(std::begin(kPopups), std::end(kPopups));
    screens.insert(screens.end(), {"Canvas/BirthYearPanel", "Canvas/TrollPanels/Troll1_Turn1",
                                   "Canvas/TrollPanels/Troll4_Options", "Canvas/TrollPanels/RPS/RPS_Panel"});
    GameHarness h;
    ASSERT_TRUE(openGameWithBank(h));
    const std::vector<engine::Node*> counters = {panels::find(h, "Canvas/Counters/Coins"),
                                                 panels::find(h, "Canvas/Counters/Keys")};
    ASSERT_TRUE(counters[0] && counters[1]);
    for (Size s : {Size{540, 960}, Size{960, 540}, Size{1280, 720}, Size{1920, 1080}}) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        h.resize(s.w, s.h);
        h.step(2);
        const float least = 44.f * float(std::min(s.w, s.h)) / 540.f;
        for (const std::string& screen : screens) {
            SCOPED_TRACE(screen);
            engine::Node* p = panels::show(h, screen);
            ASSERT_NE(p, nullptr);
            if (screen.find("RPS") == std::string::npos &&
                screen.find("Troll") != std::string::npos)  // two options show
                for (int i = 0; i < 2; ++i) p->child(0)->child(i)->setActive(true);
            h.step(40);  // grown in, pulses back at rest or near it
            std::vector<std::pair<std::string, engine::PixelRect>> live;
            for (engine::Button* b : p->getComponentsInChildren<engine::Button>()) {
                if (!b->node().activeInHierarchy() || !b->isInteractable()) continue;
                const engine::PixelRect r = b->getComponent<engine::RectTransform>()->screenRect();
                const std::string name = b->node().pathFrom(p);
                EXPECT_TRUE(r.x >= -1 && r.y >= -1 && r.right() <= s.w + 1 && r.top() <= s.h + 1)
                    << name << " at " << show(r);
                EXPECT_GE(std::min(r.width, r.height), least - 0.5f) << name << " is " << show(r);
                for (const auto& [other, o] : live)
                    EXPECT_FALSE(overlaps(r, o)) << name << " " << show(r) << " overlaps " << other << " " << show(o);
                // the coin and key counters draw over every popup
                for (engine::Node* counter : counters) {
                    if (!counter->activeInHierarchy()) continue;
                    EXPECT_FALSE(overlaps(r, rectOf(counter)))
                        << name << " " << show(r) << " is under " << counter->name() << " " << show(rectOf(counter));
                }
                live.emplace_back(name, r);
            }
            if (screen != "Canvas/MenuPanel") p->setActive(false);
        }
    }
    engine::log::setSink(quiet);
}

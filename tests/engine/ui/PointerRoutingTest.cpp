/*
 * Sends presses, moves and releases through Input into a small UI scene and checks which button or
 * trigger reacts, and whether the game is told that the UI took the press. Each test feeds events,
 * steps the world so that they are routed, then looks at counters or logs filled by callbacks.
 * Points are given in screen space with y up and go through window() before they are fed. Blocking
 * the click and marking the press as over the UI are separate results, and the cases show where
 * they differ.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestWorld.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Text.h"

namespace engine::test {
namespace {

// A 400 x 200 button in the middle of a 1080 x 1920 screen, with a text child, and a log of
// what reached it.
struct ButtonScene : UiScene {
    Image* buttonImage = nullptr;
    Button* button = nullptr;
    int clicks = 0;
    const vec2 centre{540, 960};

    // The handler captures this, so a scene must stay at the address where it was built. The
    // closing step lets layout settle before the first event.
    ButtonScene() {
        buttonImage = &image(*canvasNode, "Button", {0, 0}, {400, 200});
        button = &buttonImage->node().addComponent<Button>();
        button->onClick += [this] { ++clicks; };
        auto& label = rect(buttonImage->node(), "Label", vec2(0.5f), vec2(0.5f), {0, 0}, {300, 100});
        label.node().addComponent<Text>().text = "Play";
        step();
    }
    // A full-screen image above everything made so far.
    Image& blocker() {
        // Fully transparent on purpose: an image catches the pointer by its rectangle, not by what
        // can be seen. The zero size does not matter, as the next call stretches it over its
        // parent.
        auto& img = image(*canvasNode, "Blocker", {0, 0}, {0, 0}, {0, 0, 0, 0});
        img.getComponent<RectTransform>()->stretchToParent();
        return img;
    }
};

struct PointerRoutingTest : ::testing::Test, ButtonScene {};

TEST_F(PointerRoutingTest, ClickOnButtonOrItsLabelRunsTheActionAndMarksThePress) {
    tapAt(centre);
    EXPECT_EQ(clicks, 1);
    // The button reaches 200 to each side and 100 up and down, so (190, 90) is inside and (210, 0)
    // is not.
    tapAt(centre + vec2(190, 90));  // just inside the corner
    EXPECT_EQ(clicks, 2);
    tapAt(centre + vec2(210, 0));  // just outside
    EXPECT_EQ(clicks, 2);

    input.feedPointerDown(window(centre));
    step();
    EXPECT_TRUE(input.pointerOverUi()) << "the game must be able to ignore this tap";
    input.feedPointerUp(window(centre));
    // One step shows the release, during which the press still counts as over the UI; the second
    // clears that before the next press.
    step(2);
    input.feedPointerDown(window({50, 50}));  // empty screen: the game's tap
    step();
    EXPECT_FALSE(input.pointerOverUi());
}

TEST_F(PointerRoutingTest, ReleaseAwayFromTheButtonIsNoClick) {
    input.feedPointerDown(window(centre));
    step();
    EXPECT_TRUE(button->isPressed());
    input.feedPointerMove(window({100, 100}));
    step();
    EXPECT_FALSE(button->isPressed()) << "pressed look only while the pointer is over it";
    input.feedPointerUp(window({100, 100}));
    step();
    EXPECT_EQ(clicks, 0);
}

TEST(PointerRoutingCases, WhatStopsAClick) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas capture nothing and get the scene as an
        // argument.
        void (*setUp)(ButtonScene&);
        int expectedClicks;
        bool overUi;
    };
    // A button that is disabled or not interactable gives no click, but its image still catches
    // the pointer, so overUi stays true. Only the inactive node leaves nothing to hit, and the
    // press goes to the game.
    const Case cases[] = {
        {"full-screen blocker above", [](ButtonScene& t) { t.blocker(); }, 0, true},
        {"blocker below (earlier sibling)", [](ButtonScene& t) { t.blocker().node().setSiblingIndex(0); }, 1, true},
        {"button not interactable", [](ButtonScene& t) { t.button->interactable = false; }, 0, true},
        {"button component disabled", [](ButtonScene& t) { t.button->setEnabled(false); }, 0, true},
        {"button node inactive", [](ButtonScene& t) { t.button->node().setActive(false); }, 0, false},
        {"group not interactable",
         [](ButtonScene& t) { t.canvasNode->addComponent<CanvasGroup>().interactable = false; }, 0, true},
        {"blocker whose group lets rays through",
         [](ButtonScene& t) { t.blocker().node().addComponent<CanvasGroup>().blocksRaycasts = false; }, 1, true},
        {"blocker with raycastTarget off", [](ButtonScene& t) { t.blocker().raycastTarget = false; }, 1, true},
        {"blocker on a higher canvas",
         [](ButtonScene& t) {
             Node& top = t.world.create("Popup");
             top.addComponent<Canvas>().sortingOrder = 5;
             t.image(top, "Shade", {0, 0}, {2000, 3000}, {0, 0, 0, 0.5f});
         },
         0, true},
        {"blocker on a lower canvas",
         [](ButtonScene& t) {
             Node& back = t.world.create("Back");
             back.addComponent<Canvas>().sortingOrder = -1;
             t.image(back, "Shade", {0, 0}, {2000, 3000});
         },
         1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scene for each case, since the setups add canvases and switch off parts that would
        // affect the next one.
        ButtonScene t;
        c.setUp(t);
        t.step();
        t.input.feedPointerDown(t.window(t.centre));
        t.step();
        // Read while the press is still held; two steps after the release the mark would be gone.
        EXPECT_EQ(t.input.pointerOverUi(), c.overUi);
        t.input.feedPointerUp(t.window(t.centre));
        t.step(2);
        EXPECT_EQ(t.clicks, c.expectedClicks);
    }
}

TEST_F(PointerRoutingTest, DragReportsItsDeltaToTheDragHandlerAndCancelsTheButtonsClick) {
    // The button sits on a draggable panel; a finger that lands on the button and moves
    // drags the panel instead of clicking.
    Node& panel = canvasNode->createChild("Panel");
    auto& prt = panel.addComponent<RectTransform>();
    prt.stretchToParent();
    panel.addComponent<Image>().color = {0, 0, 0, 0};
    // Puts the panel behind its siblings. It fills the canvas and is transparent, so it takes
    // drags from anywhere without covering anything.
    panel.setSiblingIndex(0);
    // As a child of the panel the button is still hit first, and the drag has to find its handler
    // on a parent.
    buttonImage->node().setParent(&panel, false);
    auto& trigger = panel.addComponent<EventTrigger>();
    std::vector<std::string> events;
    vec2 total{0.f};
    trigger.beginDrag += [&](const PointerEvent& e) {
        events.push_back("begin");
        // The press position stays at the landing point, although the drag begins only after the
        // pointer has moved away from it.
        EXPECT_EQ(e.pressPosition, centre);
    };
    trigger.drag += [&](const PointerEvent& e) {
        events.push_back("drag");
        total += e.delta;
    };
    trigger.endDrag += [&](const PointerEvent& e) {
        events.push_back("end");
        EXPECT_EQ(e.position, centre + vec2(60, 30));
    };
    trigger.pointerClick += [&](const PointerEvent&) { events.push_back("click"); };
    step();

    input.feedPointerDown(window(centre));
    step();
    input.feedPointerMove(window(centre + vec2(4, 2)));  // under the threshold: no drag yet
    step();
    EXPECT_TRUE(events.empty());
    input.feedPointerMove(window(centre + vec2(40, 20)));
    step();
    // The move and the release arrive between two steps, so they share one drag event, and the end
    // follows with the release position.
    input.feedPointerMove(window(centre + vec2(50, 25)));
    input.feedPointerUp(window(centre + vec2(60, 30)));
    step(2);

    // No click in the list: a drag takes away the panel's own click as well as the button's.
    EXPECT_EQ(events, (std::vector<std::string>{"begin", "drag", "drag", "end"}));
    // (60, 30) less the (4, 2) that stayed under the threshold: that first small move sent no
    // event and is not added later.
    EXPECT_EQ(total, vec2(56, 28)) << "every movement after the press, y up";
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(button->isPressed());
}

TEST_F(PointerRoutingTest, EnterAndExitFollowThePointerAcrossTargetAndParents) {
    // The trigger is on the button's node while the pointer will be over its label, so enter and
    // exit must take parents into account.
    auto& trigger = button->node().addComponent<EventTrigger>();
    int enters = 0, exits = 0;
    trigger.pointerEnter += [&](const PointerEvent&) { ++enters; };
    trigger.pointerExit += [&](const PointerEvent&) { ++exits; };
    input.feedPointerMove(window(centre + vec2(-150, 0)));  // the button's own image
    step();
    input.feedPointerMove(window(centre));  // its label: still inside
    step();
    // Moving from the image to its child is neither a new enter nor an exit, because the button's
    // node contains both.
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(exits, 0);
    input.feedPointerMove(window({10, 10}));
    step();
    EXPECT_EQ(exits, 1);
}

TEST_F(PointerRoutingTest, AClickThatHidesItsPanelIsSafe) {
    // The usual close button: the action deactivates and destroys what was clicked.
    button->onClick += [this] {
        button->node().setActive(false);
        world.destroy(&button->node());
    };
    tapAt(centre);
    EXPECT_EQ(clicks, 1);
    // The second tap lands where the button was and must find nothing. From here on only the
    // counter may be read, as the button pointer no longer leads to a live component.
    tapAt(centre);
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace engine::test

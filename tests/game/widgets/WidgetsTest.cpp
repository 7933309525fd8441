// The small scene widgets, driven by pointer events the way a finger drives them.
#include <gtest/gtest.h>

#include "engine/content/EngineModules.h"
#include "engine/content/Prefab.h"
#include "engine/core/Node.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/data/CalendarClock.h"
#include "game/ui/BillBoard.h"
#include "game/ui/ButtonObject.h"
#include "game/ui/MovePosCityMode.h"
#include "game/ui/RotateTrigger.h"
#include "game/ui/ScrollingUI.h"
#include "game/ui/UIController.h"
#include "tests/engine/ui/UiTestWorld.h"

using namespace engine;

namespace {

// A full-screen touch surface on the test canvas: what a drag control sits on.
struct DragScene : test::UiScene {
    Node* surface = &image(*canvasNode, "Surface", {0, 0}, {1080, 1920}, Color(1, 1, 1, 0)).node();

    // A finger pressed at `from`, moved by each step in turn (one frame each), then lifted.
    void drag(vec2 from, const std::vector<vec2>& steps) {
        input.feedPointerDown(window(from));
        step();
        vec2 at = from;
        for (vec2 s : steps) {
            at += s;
            input.feedPointerMove(window(at));
            step();
        }
        input.feedPointerUp(window(at));
        step(2);
    }
};

TEST(RotateTrigger, AHorizontalDragTurnsTheNodeByOffsetDegreesPerPixel) {
    DragScene s;
    Node& dino = s.world.create("Dino");
    dino.setLocalEulerAngles({0, 30, 0});
    auto& rotate = s.surface->addComponent<RotateTrigger>();
    rotate.dinoNode = &dino;
    s.step();
    // 40 pixels right (past the drag threshold), 25 more right, 10 back left, some vertical
    // movement that must not count.
    s.drag({540, 960}, {{40, 0}, {25, 30}, {-10, -5}});
    // Only moves after the drag began count: the first move is what started it.
    const float turned = 30 - dino.localEulerAngles().y;
    EXPECT_NEAR(turned, (40 + 25 - 10) * 0.2f, 40 * 0.2f + 0.01f);
    EXPECT_GT(turned, (25 - 10) * 0.2f - 0.01f);
    EXPECT_NEAR(dino.localEulerAngles().x, 0, 1e-3f);
    EXPECT_NEAR(dino.localEulerAngles().z, 0, 1e-3f);
}

TEST(MovePosCityMode, ADragSlidesTheRigUnlessItWouldLeaveTheCity) {
    struct Case {
        vec3 rig;
        vec2 drag;  // pixels, y up
        bool moves;
    };
    // Rate 1, offset 3: a drag of (dx, dy) turned -45 degrees aims at rig + 3 * that on the
    // ground; the rig goes three quarters of the way when the aim is within 25 of (-10, 0).
    const Case cases[] = {
        {{-10, 4, 0}, {4, 0}, true},      // near the centre
        {{10, 4, 0}, {3, 3}, false},      // aim (10 + 3*4.24, 0): 32 from the centre
        {{5, 4, 0}, {-10, 0}, true},      // back toward the centre
        {{-30, 0, 10}, {0, -20}, false},  // aim far out to the south-west
    };
    for (const Case& c : cases) {
        DragScene s;
        Node& hub = s.world.create("UIController");
        auto& ui = hub.addComponent<UIController>();
        Node& rig = s.world.create("CamFollowPos");
        rig.setPosition(c.rig);
        auto& move = s.surface->addComponent<MovePosCityMode>();
        move.cameraNode = &rig;
        s.step();
        ui.rateScreenToCamera = 1;
        // The drag starts with a move past the threshold; only the second move is measured.
        const vec2 start{540, 960};
        s.input.feedPointerDown(s.window(start));
        s.step();
        s.input.feedPointerMove(s.window(start + vec2(0, 20)));
        s.step();
        const vec3 before = rig.position();
        s.input.feedPointerMove(s.window(start + vec2(0, 20) + c.drag));
        s.step();
        s.input.feedPointerUp(s.window(start + vec2(0, 20) + c.drag));
        s.step();
        const vec2 d = StaticVar::Rotate(c.drag, -45);
        const vec3 aim{before.x + d.x * 3, 0, before.z + d.y * 3};
        if (c.moves) {
            EXPECT_LT(glm::distance(vec2(aim.x, aim.z), MovePosCityMode::centre), 25.f);
            EXPECT_NEAR(rig.position().x, glm::mix(before.x, aim.x, 0.75f), 1e-3f);
            EXPECT_NEAR(rig.position().z, glm::mix(before.z, aim.z, 0.75f), 1e-3f);
        } else {
            EXPECT_GE(glm::distance(vec2(aim.x, aim.z), MovePosCityMode::centre), 25.f);
            EXPECT_EQ(rig.position(), before);
        }
    }
}

// The year picker: a vertical list over a centre marker, built from a year element prefab.
struct YearPicker : test::UiScene {
    ScrollingVerticalUI* picker = nullptr;
    YearPicker() {
        registerEngineComponents();
        CalendarClock::setNow([] { return std::optional<LocalNow>(LocalNow{{2026, 12, 25, 9, 0, 0}, 0}); });
        auto& panel = rect(*canvasNode, "Years", vec2(0.5f), vec2(0.5f), {0, 0}, {300, 80});
        auto& centre = rect(*canvasNode, "Centre", vec2(0.5f), vec2(0.5f), {0, 0}, {300, 80});
        Node& owner = world.create("Picker", canvasNode);
        picker = &owner.addComponent<ScrollingVerticalUI>();
        picker->yearsScrollingPanel = &panel.node();
        picker->yearsCenter = &centre.node();
        picker->yearsButtonTemplate = Prefab::fromText(
            R"({"name": "Year", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [300, 70]}}],
                "children": [{"name": "Text", "components": [{"type": "RectTransform"}, {"type": "Text", "fields": {"text": "0"}}]}]})",
            "YearTemplate");
        step();
    }
    ~YearPicker() { CalendarClock::setNow(nullptr); }
};

TEST(ScrollingVerticalUI, YearsFrom1900ToThisYearAndSetDateSnapsToOne) {
    YearPicker s;
    ASSERT_NE(s.picker->yearsButtonTemplate, nullptr);
    s.picker->InitializeYears();
    s.step();
    Node* panel = s.picker->yearsScrollingPanel.get();
    ASSERT_EQ(panel->childCount(), 2026 - 1900 + 1);
    Node* y1990 = panel->child(90);
    EXPECT_EQ(y1990->name(), "Year_1990");
    EXPECT_EQ(y1990->child(0)->getComponent<Text>()->text, "1990");
    EXPECT_NE(y1990->getComponent<CanvasGroup>(), nullptr);
    EXPECT_NEAR(y1990->getComponent<RectTransform>()->anchoredPosition().y, 80 * 90, 1e-3f);
    EXPECT_EQ(panel->child(126)->name(), "Year_2026");

    s.picker->yearsSet = 100;
    s.picker->SetDate();
    s.step(120);
    EXPECT_EQ(s.picker->currentYear(), 2000);
    const PixelRect r = panel->child(100)->getComponent<RectTransform>()->screenRect();
    EXPECT_NEAR(r.y + r.height / 2, 960, 0.5f) << "the chosen year sits on the marker";
    s.picker->YearsScrollUp();
    s.step(120);
    EXPECT_EQ(s.picker->currentYear(), 2001);

    // A finger dragging the list down by three elements settles three years later.
    const vec2 at{540, 960};
    s.input.feedPointerDown(s.window(at));
    s.step();
    for (int i = 1; i <= 6; ++i) {
        s.input.feedPointerMove(s.window(at - vec2(0, 40.f * i)));
        s.step();
    }
    s.input.feedPointerUp(s.window(at - vec2(0, 240)));
    s.step(120);
    EXPECT_EQ(s.picker->currentYear(), 2004);
}

// A camera looking down +z at a box, for the 3D widgets.
struct View : test::UiScene {
    Camera* cam = nullptr;
    View() {
        Node& c = world.create("Camera");
        c.setTag("MainCamera");
        cam = &c.addComponent<Camera>();
    }
};

TEST(BillBoard, FacesTheWayTheMainCameraLooks) {
    View s;
    s.cam->node().setPosition({3, 5, -10});
    s.cam->node().setEulerAngles({20, 35, 0});
    Node& parent = s.world.create("Enemy");
    parent.setEulerAngles({0, 120, 0});
    Node& marker = s.world.create("Marker", &parent);
    marker.addComponent<BillBoard>();
    s.step();
    const quat a = marker.rotation(), b = s.cam->node().rotation();
    EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.f, 1e-4f);
}

TEST(ButtonObject, RunsOnClickForAPressAndReleaseOnTheObjectOnly) {
    View s;
    Node& box = s.world.create("Box");
    box.setPosition({0, 0, 10});
    box.addComponent<BoxCollider>().setSize({2, 2, 2});
    auto& button = box.addComponent<ButtonObject>();
    int clicks = 0;
    button.onClick.add([&] { ++clicks; });
    s.step();
    const vec3 c = s.cam->worldToScreenPoint(box.position());
    const vec2 on{c.x, c.y}, off{c.x + 400, c.y};
    s.tapAt(on);
    EXPECT_EQ(clicks, 1);
    s.tapAt(off);
    EXPECT_EQ(clicks, 1);
    // Pressed on it, released away (and the other way round): no click.
    for (auto [from, to] : {std::pair{on, off}, std::pair{off, on}}) {
        s.input.feedPointerDown(s.window(from));
        s.step();
        s.input.feedPointerMove(s.window(to));
        s.step();
        s.input.feedPointerUp(s.window(to));
        s.step(2);
    }
    EXPECT_EQ(clicks, 1);
}

}  // namespace

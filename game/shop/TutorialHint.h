#pragma once
// TutorialHint: one step of the tutorial panel (child i is step i) as the player sees it: a
// short text and a finger pointing at what the text names, shown only while that thing is on
// screen and free to be tapped, so a hint never points at something hidden under a popup.
//
// What it points at: the first shown node of `targets` (UI), or the nearest live object of
// the level tagged `targetTag` that the camera sees (`outlineTag` then names the ancestor that
// gets an outline while the hint shows). `showWhen` nodes must all be shown too.
//
// What completes the step: a press of one of the `doneBy` buttons; once the hint has been
// seen, one of the `doneWhenShown` nodes being shown, a child of one of the
// `doneWhenChildShown` nodes (an effect pool playing) or one of the `doneWhenHidden` nodes
// hidden (the player moved on), or with `doneWhenTargetHidden` the world target hidden; and, seen or not, a `skipWhen`
// node shown or a `skipWhenHidden` node hidden (the moment for the step has passed). Completing calls the tutorial's
// setTutorial with this step's number.
//
// Shape: child 0 "Content" (shown and hidden here), its child 0 the text box (child 0 the
// text), its child 1 the pointer (a finger whose tip is at the top of its image).
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Font.h"  // PixelRect

class OutlinerObject;
namespace engine {
struct Sprite;
}

class TutorialHint : public engine::Component {
public:
    ENGINE_COMPONENT(TutorialHint)
    using NodeRef = engine::Ref<engine::Node>;

    std::vector<NodeRef> targets;
    std::string targetTag;
    std::string outlineTag;
    std::vector<NodeRef> showWhen;
    std::vector<NodeRef> doneBy;
    std::vector<NodeRef> doneWhenShown;
    std::vector<NodeRef> doneWhenChildShown;
    std::vector<NodeRef> doneWhenHidden;
    std::vector<NodeRef> skipWhen;
    std::vector<NodeRef> skipWhenHidden;
    std::vector<NodeRef> keepClear;                        // what the text talks about: never under its box
    bool doneWhenTargetHidden = false;                     // once seen, the world target going away finishes it
    std::shared_ptr<engine::Sprite> fingerUp, fingerDown;  // the pointer's two looks
    int boxSide = 0;  // where the text sits: 0 away from the nearer screen edge, 1 above, -1 below
    // A thing in the level with no free room for the finger and the box: the box at this size
    // (canvas units) alone, right above it (0: none; the box then stays where it fits best).
    engine::vec2 narrowBox{0.f};

    void fields(engine::Fields& f) override;
    void start() override;
    void update() override;
    void onDisable() override;

    int step() const;
    bool contentShown() const;
    // Where the finger points now, screen pixels (y up); valid while contentShown().
    engine::vec2 pointedAt() const { return pointedAt_; }
    engine::Node* worldTarget() const { return worldTarget_.get(); }

private:
    bool findTarget(engine::vec2& screen);
    bool uiTargetFree(engine::Node& target, engine::vec2& screen);
    void refreshWorldTarget();
    void place(engine::vec2 screen);
    void collectKeepOff(engine::Node* target);
    void outline(engine::Node* root);
    void complete();
    void setBoxSize(engine::Node& box, engine::vec2 size);

    NodeRef worldTarget_;
    engine::Ref<OutlinerObject> outline_;
    engine::vec2 pointedAt_{0.f};
    std::vector<engine::PixelRect> keepOff_;          // screen pixels: live buttons and keepClear
    engine::PixelRect panelBody_{};                   // screen pixels: the popup body holding the target
    float targetHalfHeight_ = 0;                      // screen pixels
    engine::vec2 authoredBox_{0.f}, textInset_{0.f};  // canvas units: the box as built, the text inside it
    float sinceSearch_ = 1e9f;
    bool seen_ = false;
    bool completed_ = false;
};

#pragma once
// Snapping list scrollers over a panel of elements (the year picker, horizontal lists).
//
// At creation the children of `yearsScrollingPanel` become `yearsButtons` and a scroller over
// them settles element `starElement` on the `yearsCenter` marker. Every frame the scroller
// moves on (real time: lists work while the game is paused). Elements are rebuilt by
// InitializeYears, which starts a new scroller over the new elements.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/SnapScroller.h"

namespace engine {
class Prefab;
}

class ScrollingUI : public engine::Component {
public:
    engine::Ref<engine::Node> yearsScrollingPanel;
    std::shared_ptr<engine::Prefab> yearsButtonTemplate;
    std::vector<engine::Ref<engine::Node>> yearsButtons;
    engine::Ref<engine::Node> yearsCenter;
    std::unique_ptr<engine::SnapScroller> yearsVerticalScroller;
    float coefficient = 0.2f;
    float minCoefficient = 0.6f;
    int starElement = 0;
    int yearsSet = 0;

    void fields(engine::Fields& f) override;
    void awake() override;
    void update() override;
    void onDestroy() override;

    void YearsScrollUp();
    void YearsScrollDown();
    // The element on the marker now (-1 without elements).
    int currentElement() const;

protected:
    virtual engine::SnapScroller::Axis axis() const = 0;
    void rebuildScroller();
};

class ScrollingHorizontalUI : public ScrollingUI {
public:
    ENGINE_COMPONENT(ScrollingHorizontalUI)

protected:
    engine::SnapScroller::Axis axis() const override { return engine::SnapScroller::Axis::Horizontal; }
};

class ScrollingVerticalUI : public ScrollingUI {
public:
    ENGINE_COMPONENT(ScrollingVerticalUI)
    static constexpr int firstYear = 1900;
    static constexpr float yearSpacing = 80;

    void awake() override;

    // Snaps to element `yearsSet`.
    void SetDate();
    // One element per year from 1900 to this year, in place of the panel's children.
    void InitializeYears();
    // The year of the element on the marker (0 before InitializeYears).
    int currentYear() const;

protected:
    engine::SnapScroller::Axis axis() const override { return engine::SnapScroller::Axis::Vertical; }
};

void registerWidgetComponents();

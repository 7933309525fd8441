/*
 * Runs snapping lists: it collects the elements of a panel, hands their rectangles to a
 * SnapScroller and reports which element is chosen. The scroller is rebuilt whenever the element
 * list changes, and stays null when the panel or marker is missing, which is why its users test it
 * first. The vertical list can replace its elements with one per year, and later reads the chosen
 * year back from the element's name.
 */
#include "game/ui/ScrollingUI.h"

#include <string>

#include "engine/content/Prefab.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/contracts/UiWidgets.h"
#include "game/data/CalendarClock.h"
#include "game/ui/BillBoard.h"
#include "game/ui/BirthYearQuestion.h"
#include "game/ui/ButtonObject.h"
#include "game/ui/MovePosCityMode.h"
#include "game/ui/RotateTrigger.h"
#include "game/ui/ScriptEvent.h"

// Registers the other small widgets of this folder along with the two scrollers.
void registerWidgetComponents() {
    auto& r = engine::ComponentRegistry::instance();
    r.add<ScrollingHorizontalUI>();
    r.add<ScrollingVerticalUI>();
    r.add<RotateTrigger>();
    r.add<MovePosCityMode>();
    r.add<BillBoard>();
    r.add<ButtonObject>();
    r.add<ScriptEvent>();
    r.add<BirthYearQuestion>();
}

void ScrollingUI::fields(engine::Fields& f) {
    f("yearsScrollingPanel", yearsScrollingPanel);
    f("yearsButtonTemplate", yearsButtonTemplate);
    f("yearsCenter", yearsCenter);
    f("coefficient", coefficient);
    f("minCoefficient", minCoefficient);
    f("starElement", starElement);
    f("yearsSet", yearsSet);
}

void ScrollingUI::awake() {
    bindInvoke("YearsScrollUp", [this] { YearsScrollUp(); });
    bindInvoke("YearsScrollDown", [this] { YearsScrollDown(); });
    yearsButtons.clear();
    if (engine::Node* panel = yearsScrollingPanel.get())
        for (int i = 0; i < panel->childCount(); ++i) yearsButtons.emplace_back(panel->child(i));
    rebuildScroller();
}

void ScrollingUI::rebuildScroller() {
    // Dropped before anything else, because it was built over the rectangles of the previous
    // elements. An early return below then leaves no scroller instead of a stale one.
    yearsVerticalScroller.reset();
    engine::Node* panel = yearsScrollingPanel.get();
    engine::Node* centre = yearsCenter.get();
    if (!panel || !centre) {
        engine::log::warn("{}: the list needs its panel and centre marker", typeName());
        return;
    }
    std::vector<engine::RectTransform*> elements;
    // Elements without a RectTransform are left out. currentYear uses the scroller's index on
    // yearsButtons, so the two line up only while each element has one.
    for (auto& b : yearsButtons)
        if (auto* rt = b ? b->getComponent<engine::RectTransform>() : nullptr) elements.push_back(rt);
    engine::SnapScroller::Settings s;
    s.axis = axis();
    s.coefficient = coefficient;
    s.minCoefficient = minCoefficient;
    s.startElement = starElement;
    yearsVerticalScroller = std::make_unique<engine::SnapScroller>(
        panel->getComponent<engine::RectTransform>(), elements, centre->getComponent<engine::RectTransform>(), s);
    yearsVerticalScroller->start();
}

void ScrollingUI::update() {
    if (yearsVerticalScroller) yearsVerticalScroller->update(world().time().unscaledDeltaTime);
}

void ScrollingUI::onDestroy() { yearsVerticalScroller.reset(); }

void ScrollingUI::YearsScrollUp() {
    if (yearsVerticalScroller) yearsVerticalScroller->scrollUp();
}

void ScrollingUI::YearsScrollDown() {
    if (yearsVerticalScroller) yearsVerticalScroller->scrollDown();
}

int ScrollingUI::currentElement() const {
    if (!yearsVerticalScroller || yearsVerticalScroller->elementCount() == 0) return -1;
    // While the finger drags, the answer is the element closest to the marker; otherwise it is the
    // one the list is heading for, even before it has settled there.
    return yearsVerticalScroller->dragging() ? yearsVerticalScroller->nearest() : yearsVerticalScroller->target();
}

void ScrollingVerticalUI::awake() {
    // The base collects the panel's children and builds the first scroller; the two operations
    // bound here are extra.
    ScrollingUI::awake();
    bindInvoke("SetDate", [this] { SetDate(); });
    bindInvoke("InitializeYears", [this] { InitializeYears(); });
}

void ScrollingVerticalUI::SetDate() {
    // yearsSet is an element index, not a year: after InitializeYears, 90 means 1900 + 90 = 1990.
    if (yearsVerticalScroller) yearsVerticalScroller->snapTo(yearsSet);
}

void ScrollingVerticalUI::InitializeYears() {
    engine::Node* panel = yearsScrollingPanel.get();
    if (!panel || !yearsButtonTemplate) {
        engine::log::warn("ScrollingVerticalUI: no panel or year template; no years to pick");
        return;
    }
    auto now = CalendarClock::now();
    // Without a clock reading the list ends at 2026, which makes 2026 - 1900 + 1 = 127 elements.
    const int thisYear = now ? now->local.year : 2026;
    // Every year up to this one: a birth year of this century must be on the list.
    const int count = thisYear - firstYear + 1;
    // Counting down keeps the remaining indexes valid even if a destroyed child leaves the panel
    // at once.
    for (int i = panel->childCount() - 1; i >= 0; --i) world().destroy(panel->child(i));
    yearsButtons.clear();
    for (int i = 0; i < count; ++i) {
        engine::Node* e = engine::instantiate(yearsButtonTemplate, panel);
        // A failed instantiation ends the list early; the scroller is still built over the years
        // made so far.
        if (!e) break;
        const std::string number = std::to_string(firstYear + i);
        // Element i sits i * 80 units up, so 1950 is at 4000.
        e->setLocalPosition({0, yearSpacing * float(i), 0});
        e->setLocalScale({1, 1, 1});
        if (auto* rt = e->getComponent<engine::RectTransform>()) rt->setAnchoredPosition({0, yearSpacing * float(i)});
        // The name is data: currentYear parses the year out of it, so the prefix must match there.
        e->setName("Year_" + number);
        auto* label = e->getComponent<engine::Text>();
        // The text may be on the element itself or on the label child that the contract names.
        if (!label) label = textOf(contracts::yearElement::label(e));
        if (label) label->text = number;
        if (!e->getComponent<engine::CanvasGroup>()) e->addComponent<engine::CanvasGroup>();
        yearsButtons.emplace_back(e);
    }
    rebuildScroller();
}

int ScrollingVerticalUI::currentYear() const {
    const int i = currentElement();
    if (i < 0 || i >= int(yearsButtons.size()) || !yearsButtons[i]) return 0;
    const std::string& name = yearsButtons[i]->name();
    // Tests for the prefix and skips its five characters: "Year_1987" gives 1987. An element with
    // another name, such as one placed in the panel by hand, gives 0.
    return name.rfind("Year_", 0) == 0 ? std::atoi(name.c_str() + 5) : 0;
}

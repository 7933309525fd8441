/*
 * Keeps one node as the focus and rebuilds the list of controls from UiSystem::collect() on each
 * query, so a control that was hidden, covered or disabled drops out without having to tell
 * anyone. current() decides whether the stored node still counts, by looking it up in that fresh
 * list. navigate() moves the focus, activate() presses it, and a Render stage handler draws the
 * ring or the reticle.
 */
#include "engine/ui/UiFocus.h"

#include <cmath>
#include <limits>

#include "engine/core/Node.h"
#include "engine/platform/Aim.h"
#include "engine/platform/Gamepad.h"
#include "engine/platform/Input.h"
#include "engine/render/UiBatch.h"
#include "engine/ui/Button.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {

vec2 middle(const PixelRect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

// The root counts as inside itself. A null n gives false, which covers a point that no raycast
// target contains.
bool isInside(const Node* n, const Node* root) {
    for (; n; n = n->parent())
        if (n == root) return true;
    return false;
}

}  // namespace

UiFocus::UiFocus(World& world) : world_(world) {
    // The handler captures this, so it tests the weak pointer first: once the service is destroyed
    // it returns without touching a member.
    std::weak_ptr<bool> alive = alive_;
    world.addStageHandler(Stage::Render, stageOrder::kUiFocus, [this, alive] {
        if (alive.expired()) return;
        if (auto* batch = world_.findService<UiBatch>()) draw(*batch);
    });
}

void UiFocus::attachGamepad() {
    Gamepad& pad = world_.service<Gamepad>();
    pad.navigate = [this](glm::ivec2 d) { return navigate(d); };
    pad.activate = [this] { return activate(); };
    pad.leaveFocus = [this] { clear(); };
}

std::vector<UiFocus::Control> UiFocus::controls() {
    UiSystem& ui = UiSystem::of(world_);
    const auto items = ui.collect();
    const vec2 screen = UiSystem::screenSize(world_);
    // What a tap at a point would reach: the topmost raycast target there.
    auto topmost = [&](vec2 p) -> Node* {
        // Items are in drawing order, so the last one that contains the point is on top.
        for (auto it = items.rbegin(); it != items.rend(); ++it)
            if (it->raycast && it->ctx.rect.contains(p) && (!it->clip || it->clip->contains(p)))
                return &it->graphic->node();
        return nullptr;
    };
    std::vector<Control> out;
    for (const auto& item : items) {
        if (!item.raycast) continue;
        Node& n = item.graphic->node();
        auto* button = n.getComponent<Button>();
        auto* slider = n.getComponent<Scrollbar>();
        const bool takes =
            (button && button->isInteractable()) || (slider && slider->interactable && slider->isActiveAndEnabled());
        if (!takes) continue;
        const vec2 m = middle(item.ctx.rect);
        if (m.x < 0 || m.y < 0 || m.x > screen.x || m.y > screen.y) continue;
        // The topmost target may be a child of the control, such as a label on a button, hence the
        // walk up its parents.
        if (!isInside(topmost(m), &n)) continue;
        out.push_back({&n, item.ctx.rect, slider != nullptr});
    }
    return out;
}

std::optional<UiFocus::Control> UiFocus::current(const std::vector<Control>& all) {
    Node* f = focused_.get();
    for (const Control& c : all)
        if (c.node == f) return c;
    return std::nullopt;
}

Node* UiFocus::focused() {
    auto c = current(controls());
    return c ? c->node : nullptr;
}

bool UiFocus::navigate(glm::ivec2 dir) {
    const auto all = controls();
    // The stored node is dropped too, so focus does not jump back to it when its control
    // reappears.
    if (all.empty()) {
        focused_ = {};
        return false;
    }
    if (auto* aim = world_.findService<Aim>()) aim->centre();
    const auto cur = current(all);
    // Also reached when the focused control can no longer take focus: the choice starts over from
    // the middle of the screen and dir is not used.
    if (!cur) {
        const vec2 centre = UiSystem::screenSize(world_) * 0.5f;
        const Control* best = &all.front();
        for (const Control& c : all)
            if (glm::length(middle(c.rect) - centre) < glm::length(middle(best->rect) - centre)) best = &c;
        focused_ = best->node;
        return true;
    }
    // Up and down fall through to the search below, which is how focus leaves a slider.
    if (cur->slider && dir.y == 0) {
        Scrollbar* s = cur->node->getComponent<Scrollbar>();
        s->setValue(s->value() + sliderStep * float(dir.x));
        return true;
    }
    // The nearest control ahead, where straying sideways costs twice as much as going ahead.
    const vec2 d{float(dir.x), float(dir.y)}, from = middle(cur->rect);
    const Control* best = nullptr;
    float bestCost = std::numeric_limits<float>::max();
    for (const Control& c : all) {
        if (c.node == cur->node) continue;
        const vec2 delta = middle(c.rect) - from;
        const float ahead = glm::dot(delta, d);
        if (ahead <= 1.f) continue;
        // The cross product is the sideways distance. Going right, a control 100 ahead and 30
        // aside costs 100 + 2 * 30 = 160, so one 150 straight ahead wins.
        const float cost = ahead + 2.f * std::abs(delta.x * d.y - delta.y * d.x);
        if (cost < bestCost) bestCost = cost, best = &c;
    }
    // With nothing ahead the focus stays where it is, and the step still returns true.
    if (best) focused_ = best->node;
    return true;
}

bool UiFocus::activate() {
    const auto cur = current(controls());
    if (!cur) return false;
    if (auto* b = cur->node->getComponent<Button>()) b->press();
    return true;
}

void UiFocus::draw(UiBatch& batch) {
    const Color ring{1.f, 0.82f, 0.24f, 1.f}, dark{0.04f, 0.06f, 0.14f, 0.8f}, light{1.f, 1.f, 1.f, 0.95f};
    // 1/360 of the screen height, rounded and at least 2 pixels: a height of 1080 gives 3.
    const float unit = std::max(2.f, std::round(UiSystem::screenSize(world_).y / 360.f));
    if (focused_.get()) {
        if (auto cur = current(controls())) {
            // The box stands 2 units out on each side and the strips are 1.5 units thick, which
            // leaves half a unit between ring and control.
            const PixelRect r{cur->rect.x - 2 * unit, cur->rect.y - 2 * unit, cur->rect.width + 4 * unit,
                              cur->rect.height + 4 * unit};
            const float t = unit * 1.5f;
            batch.drawQuad({r.x, r.y, r.width, t}, ring);
            batch.drawQuad({r.x, r.top() - t, r.width, t}, ring);
            batch.drawQuad({r.x, r.y, t, r.height}, ring);
            batch.drawQuad({r.right() - t, r.y, t, r.height}, ring);
        }
    }
    auto* aim = world_.findService<Aim>();
    // A stored focus hides the reticle even while its control is covered and gets no ring.
    if (!aim || !aim->shown() || focused_.get()) return;
    const vec2 w = aim->windowPosition();
    const float h = UiSystem::screenSize(world_).y;
    const vec2 p{w.x, h - w.y};  // the batch is y up
    // Each arm runs from 5 to 2 units away from the centre, around a dot one unit wide.
    const float arm = unit * 5, gap = unit * 2, t = unit;
    for (const Color& c : {dark, light}) {
        const float o = &c == &dark ? unit * 0.5f : 0.f;  // a dark outline under the light cross
        batch.drawQuad({p.x - arm - o, p.y - t / 2 - o, arm - gap + 2 * o, t + 2 * o}, c);
        batch.drawQuad({p.x + gap - o, p.y - t / 2 - o, arm - gap + 2 * o, t + 2 * o}, c);
        batch.drawQuad({p.x - t / 2 - o, p.y - arm - o, t + 2 * o, arm - gap + 2 * o}, c);
        batch.drawQuad({p.x - t / 2 - o, p.y + gap - o, t + 2 * o, arm - gap + 2 * o}, c);
        batch.drawQuad({p.x - t / 2 - o, p.y - t / 2 - o, t + 2 * o, t + 2 * o}, c);
    }
}

}  // namespace engine

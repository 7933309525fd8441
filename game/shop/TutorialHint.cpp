#include "game/shop/TutorialHint.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiSystem.h"
#include "game/actors/Enemy.h"
#include "game/actors/PeopleHelp.h"
#include "game/contracts/LevelEndPanels.h"
#include "game/contracts/UiWidgets.h"
#include "game/level/GameplayController.h"
#include "game/shop/Turtorial.h"
#include "game/ui/Outliner.h"

namespace {

using engine::Node;
using engine::vec2;

constexpr float kSearchSeconds = 0.2f;
constexpr float kFingerHeight = 170;  // canvas units, the pointer's image
constexpr float kGap = 16;            // between the fingertip and the target
constexpr float kLevelMargin = 50;    // around a point in the level: room for what stands there
constexpr float kClearance = 16;      // around the text box: its rim and some air

bool shown(const engine::Ref<Node>& n) { return n && n->activeInHierarchy(); }
bool hidden(const engine::Ref<Node>& n) { return n && !n->activeInHierarchy(); }

bool childShown(const engine::Ref<Node>& n) {
    if (!shown(n)) return false;
    for (int i = 0; i < n->childCount(); ++i)
        if (n->child(i)->activeInHierarchy()) return true;
    return false;
}

// The screen rects of the shown nodes of `nodes`.
void addShownRects(const std::vector<engine::Ref<Node>>& nodes, std::vector<engine::PixelRect>& out) {
    for (auto& n : nodes)
        if (auto* rt = shown(n) ? n->getComponent<engine::RectTransform>() : nullptr) out.push_back(rt->screenRect());
}

void nodeRefs(engine::Fields& f, const char* name, std::vector<engine::Ref<Node>>& out) {
    f.nodeRefs(name, [&out](std::vector<Node*> nodes) {
        out.clear();
        for (Node* n : nodes) out.emplace_back(n);
    });
}

// An actor that has fallen for good is no longer worth pointing at.
bool alive(Node& n) {
    for (Node* p = &n; p; p = p->parent()) {
        if (auto* e = p->getComponent<Enemy>()) return !e->isDead;
        if (auto* h = p->getComponent<PeopleHelp>()) return !h->isDead;
    }
    return true;
}

// In front of the camera and inside the screen (x, y pixels; z distance).
bool onScreen(const engine::Camera& cam, const engine::vec3& p) {
    const engine::vec2 size = cam.screenSize();
    return p.z > 0 && p.x >= 0 && p.y >= 0 && p.x <= size.x && p.y <= size.y;
}

void collectTagged(Node& n, const std::string& tag, std::vector<Node*>& out) {
    if (!n.activeInHierarchy()) return;
    if (n.tag() == tag) out.push_back(&n);
    for (int i = 0; i < n.childCount(); ++i) collectTagged(*n.child(i), tag, out);
}

}  // namespace

void TutorialHint::fields(engine::Fields& f) {
    nodeRefs(f, "targets", targets);
    f("targetTag", targetTag);
    f("outlineTag", outlineTag);
    nodeRefs(f, "showWhen", showWhen);
    nodeRefs(f, "doneBy", doneBy);
    nodeRefs(f, "doneWhenShown", doneWhenShown);
    nodeRefs(f, "doneWhenChildShown", doneWhenChildShown);
    nodeRefs(f, "doneWhenHidden", doneWhenHidden);
    nodeRefs(f, "skipWhen", skipWhen);
    nodeRefs(f, "skipWhenHidden", skipWhenHidden);
    f("doneWhenTargetHidden", doneWhenTargetHidden);
    f("boxSide", boxSide);
    f("narrowBox", narrowBox);
    nodeRefs(f, "keepClear", keepClear);
    f("fingerUp", fingerUp);
    f("fingerDown", fingerDown);
}

int TutorialHint::step() const { return node().siblingIndex(); }

bool TutorialHint::contentShown() const {
    Node* content = contracts::tutorial::hintContent(&node());
    return content && content->activeInHierarchy();
}

void TutorialHint::start() {
    if (Node* content = contracts::tutorial::hintContent(&node()))
        if (Node* box = contracts::tutorial::textBox(content))
            if (auto* rt = box->getComponent<engine::RectTransform>()) {
                authoredBox_ = rt->sizeDelta();
                if (Node* text = contracts::tutorial::boxText(box))
                    if (auto* t = text->getComponent<engine::RectTransform>())
                        textInset_ = authoredBox_ - t->sizeDelta();
            }
    engine::Ref<TutorialHint> self(this);
    for (auto& b : doneBy)
        if (auto* button = b ? b->getComponent<engine::Button>() : nullptr)
            // The press is the lesson: it counts whether or not the hint was on screen.
            button->onClick.add([self] {
                if (TutorialHint* h = self.get(); h && h->node().activeInHierarchy()) h->complete();
            });
}

void TutorialHint::onDisable() {
    outline(nullptr);
    setActive(contracts::tutorial::hintContent(&node()), false);
    seen_ = false;
    completed_ = false;
}

void TutorialHint::update() {
    if (completed_) return;
    auto any = [](const std::vector<NodeRef>& list, bool (*test)(const NodeRef&)) {
        return std::any_of(list.begin(), list.end(), test);
    };
    if (any(skipWhen, shown) || any(skipWhenHidden, hidden) ||
        (seen_ && (any(doneWhenShown, shown) || any(doneWhenChildShown, childShown) || any(doneWhenHidden, hidden) ||
                   (doneWhenTargetHidden && !shown(worldTarget_))))) {
        complete();
        return;
    }
    vec2 screen;
    const bool visible = std::all_of(showWhen.begin(), showWhen.end(), shown) && findTarget(screen);
    setActive(contracts::tutorial::hintContent(&node()), visible);
    if (!visible) {
        outline(nullptr);
        return;
    }
    seen_ = true;
    place(screen);
}

bool TutorialHint::findTarget(vec2& screen) {
    for (auto& t : targets)
        if (shown(t) && uiTargetFree(*t, screen)) {
            collectKeepOff(t.get());
            return true;
        }
    targetHalfHeight_ = 0;
    keepOff_.clear();
    panelBody_ = {};
    if (targetTag.empty()) return false;
    addShownRects(keepClear, keepOff_);

    sinceSearch_ += world().time().unscaledDeltaTime;
    // A target that went is looked for again at once; none found, the next look waits (a walk
    // of the whole map every frame is a good part of a busy level's frame).
    if (sinceSearch_ >= kSearchSeconds || (worldTarget_ && (!shown(worldTarget_) || !alive(*worldTarget_)))) {
        sinceSearch_ = 0;
        refreshWorldTarget();
    }
    Node* target = worldTarget_.get();
    engine::Camera* cam = engine::Camera::main();
    if (!target || !cam) return false;
    const engine::vec3 p = cam->worldToScreenPoint(target->position());
    if (!onScreen(*cam, p)) return false;
    // A popup over the spot hides it.
    if (engine::UiSystem::of(world()).raycast({p.x, p.y})) return false;
    screen = {p.x, p.y};
    Node* root = target;
    if (!outlineTag.empty())
        for (Node* n = target; n; n = n->parent())
            if (n->tag() == outlineTag) {
                root = n;
                break;
            }
    outline(root);
    return true;
}

// Shown, on screen, and what a tap on its middle would reach.
bool TutorialHint::uiTargetFree(Node& target, vec2& screen) {
    auto* rt = target.getComponent<engine::RectTransform>();
    if (!rt) return false;
    const engine::PixelRect r = rt->screenRect();
    const vec2 c{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    // Free: nothing over it, or the target itself (or a part of it) takes the tap, or the
    // panel it lies on does (a caption on a popup).
    engine::Graphic* top = engine::UiSystem::of(world()).raycast(c);
    if (top && &top->node() != &target && !top->node().isChildOf(&target) && !target.isChildOf(&top->node()))
        return false;
    screen = c;
    // The finger touches the target's edge rather than hiding its middle.
    targetHalfHeight_ = r.height * 0.5f;
    return true;
}

void TutorialHint::refreshWorldTarget() {
    worldTarget_ = nullptr;
    GameplayController* gc = GameplayController::instance;
    Node* map = gc ? gc->mapLevelCurrent.get() : nullptr;
    engine::Camera* cam = engine::Camera::main();
    if (!map || !cam) return;
    std::vector<Node*> found;
    collectTagged(*map, targetTag, found);
    float best = 1e30f;
    for (Node* n : found) {
        if (!alive(*n)) continue;
        const engine::vec3 p = cam->worldToScreenPoint(n->position());
        if (!onScreen(*cam, p)) continue;
        if (p.z < best) best = p.z, worldTarget_ = n;
    }
}

void TutorialHint::place(vec2 screen) {
    pointedAt_ = screen;
    Node* content = contracts::tutorial::hintContent(&node());
    auto* crt = content ? content->getComponent<engine::RectTransform>() : nullptr;
    if (!crt || content->childCount() < 2) return;
    const engine::PixelRect r = crt->screenRect();
    const vec2 units = crt->size();
    if (units.x <= 0 || r.width <= 0) return;
    const float scale = r.width / units.x;
    const vec2 centre = (screen - vec2(r.x, r.y)) / scale;  // canvas units from the bottom-left
    // A thing in the level is pointed at from above, so the finger never hides the body
    // under it; a control, from below (from above near the bottom edge).
    const bool inLevel = targetHalfHeight_ <= 0;
    const float half = inLevel ? kLevelMargin : targetHalfHeight_ / scale;
    Node* box = contracts::tutorial::textBox(content);
    auto* brt = box->getComponent<engine::RectTransform>();
    const float boxHeight = brt ? brt->sizeDelta().y : 0.f;
    // Below a control, unless the finger and the box would not fit under it.
    const float roomBelow = half + kGap + kFingerHeight + 20 + boxHeight + 40;
    const bool fromAbove = inLevel ? centre.y < units.y * 0.7f : centre.y < roomBelow;
    const vec2 at = centre + vec2(0, fromAbove ? half : -half);
    Node* finger = contracts::tutorial::finger(content);
    const vec2 fingerAt = at + vec2(0, fromAbove ? kGap : -kGap);  // the fingertip
    vec2 fingerSize(0.f);
    if (auto* f = finger->getComponent<engine::RectTransform>()) {
        fingerSize = f->sizeDelta();
        if (auto* img = finger->getComponent<engine::Image>()) {
            const auto& look = fromAbove ? fingerDown : fingerUp;
            if (look) img->sprite = look;
        }
        f->setAnchors({0, 0}, {0, 0});
        f->setPivot({0.5f, fromAbove ? 0.f : 1.f});  // the fingertip
        f->setAnchoredPosition(fingerAt);
    }
    if (auto* b = brt) {
        setBoxSize(*box, authoredBox_);
        setActive(finger, true);
        const vec2 size = b->sizeDelta();
        // Beyond the finger, or on the far side of the target when the content says so.
        auto boxAt = [&](bool above) {
            const float reach = above == fromAbove ? kGap + kFingerHeight + 20 : kGap + 2 * half + 20;
            const float away = reach + size.y * 0.5f;
            vec2 p = (above == fromAbove ? at : centre) + vec2(0, above ? away : -away);
            p.x = (p.x + units.x * 0.5f) * 0.5f;  // toward the middle: texts read best there
            p.x = std::clamp(p.x, size.x * 0.5f + 20, units.x - size.x * 0.5f - 20);
            p.y = std::clamp(p.y, size.y * 0.5f + kClearance, units.y - size.y * 0.5f - 200);
            // A short window (landscape) clamps the box back onto the finger: then it stands
            // beside the finger, toward the middle where there is room.
            const float fingerLow = fromAbove ? fingerAt.y : fingerAt.y - fingerSize.y;
            const bool level = p.y - size.y * 0.5f < fingerLow + fingerSize.y + kClearance &&
                               fingerLow - kClearance < p.y + size.y * 0.5f;
            const float beside = (size.x + fingerSize.x) * 0.5f + 20;
            if (fingerSize.x > 0 && level && std::abs(p.x - fingerAt.x) < beside) {
                const float right = fingerAt.x + beside, left = fingerAt.x - beside;
                const bool rightFits = right + size.x * 0.5f <= units.x - 20, leftFits = left - size.x * 0.5f >= 20;
                const bool toRight = fingerAt.x < units.x * 0.5f ? rightFits || !leftFits : !leftFits && rightFits;
                if (rightFits || leftFits) p.x = toRight ? right : left;
            }
            return p;
        };
        const bool preferAbove = boxSide == 0 ? fromAbove : boxSide > 0;
        // The text never covers a control the player may press meanwhile, nor what it is
        // about (`keepClear`): a short screen (a banner takes the bottom strip) pushes it up
        // onto "No, thanks" and the like. Then the first free spot walking away from the
        // target, on its own side first.
        // The box's rim stands out of it: keep a little air around both.
        const vec2 half2 = size * 0.5f + vec2(kClearance);
        auto coversAs = [&](vec2 c, vec2 halfSize) {
            const engine::PixelRect box{r.x + (c.x - halfSize.x) * scale, r.y + (c.y - halfSize.y) * scale,
                                        2 * halfSize.x * scale, 2 * halfSize.y * scale};
            return std::any_of(keepOff_.begin(), keepOff_.end(), [&](const engine::PixelRect& o) {
                return box.x < o.right() && o.x < box.right() && box.y < o.top() && o.y < box.top();
            });
        };
        auto covers = [&](vec2 c) { return coversAs(c, half2); };
        vec2 p = boxAt(preferAbove);
        if (covers(p)) {
            const float lowest = size.y * 0.5f + kClearance, highest = units.y - size.y * 0.5f - 200;
            bool found = false;
            // In the level the spots above and below are the level itself (what the finger
            // points at, the way ahead): the text only moves aside.
            for (bool above : {preferAbove, !preferAbove}) {
                if (inLevel) break;
                // At each height the nearest free spot sideways first (a phone's menu has
                // controls on both edges), then a step further away. Moved aside, the text
                // never lies half on the popup that holds the target.
                const float minX = size.x * 0.5f + 20, maxX = units.x - size.x * 0.5f - 20;
                auto onBody = [&](vec2 c) {
                    const engine::PixelRect& o = panelBody_;
                    const float x0 = r.x + (c.x - half2.x) * scale, y0 = r.y + (c.y - half2.y) * scale;
                    return o.width > 0 && x0 < o.right() && o.x < x0 + 2 * half2.x * scale && y0 < o.top() &&
                           o.y < y0 + 2 * half2.y * scale;
                };
                for (vec2 q = boxAt(above); !found && q.y >= lowest && q.y <= highest; q.y += above ? 20.f : -20.f)
                    for (float dx = 0; !found && dx <= units.x * 0.5f; dx += 20.f)
                        for (float x : {q.x - dx, q.x + dx})
                            if (!found && x >= minX && x <= maxX && !(dx > 0 && onBody({x, q.y})) && !covers({x, q.y}))
                                p = {x, q.y}, found = true;
                if (found) break;
            }
            // A wide screen has room beside (landscape): the text goes beside the panel, at
            // the target's height, or beside the finger, on the target's side first.
            float left = centre.x - kFingerHeight * 0.5f, right = centre.x + kFingerHeight * 0.5f;
            float y = at.y + (fromAbove ? 1.f : -1.f) * (kGap + kFingerHeight * 0.5f);
            if (!inLevel) {
                left = (panelBody_.x - r.x) / scale, right = (panelBody_.right() - r.x) / scale;
                y = centre.y;
            }
            y = std::clamp(y, lowest, highest);
            const bool rightFirst = centre.x >= units.x * 0.5f;
            for (bool toRight : {rightFirst, !rightFirst}) {
                if (found || (!inLevel && panelBody_.width <= 0)) break;
                const vec2 q{toRight ? right + kGap * 2 + size.x * 0.5f : left - kGap * 2 - size.x * 0.5f, y};
                if (q.x - size.x * 0.5f < 20 || q.x + size.x * 0.5f > units.x - 20 || covers(q)) continue;
                p = q, found = true;
            }
            // A short screen with controls on both sides of the way to the target (a phone's
            // menu): no room for the finger and the box. The narrower box alone stands right
            // above the target, whose marker points at it, as low as it is free.
            if (!found && inLevel && narrowBox.x > 0 && narrowBox.y > 0) {
                const vec2 narrowHalf = narrowBox * 0.5f + vec2(kClearance);
                const float minX = narrowHalf.x + 4, maxX = units.x - narrowHalf.x - 4;
                const float low = centre.y + kLevelMargin + narrowHalf.y;
                // The lowest free spot, then the one nearest over the target.
                for (float y = low; !found && y <= std::min(highest, low + 400.f); y += 10.f)
                    for (float dx = 0; !found && dx <= units.x; dx += 4.f)
                        for (float x : {centre.x - dx, centre.x + dx}) {
                            if (found || x < minX || x > maxX || coversAs({x, y}, narrowHalf)) continue;
                            setBoxSize(*box, narrowBox);
                            setActive(finger, false);
                            p = {x, y}, found = true;
                        }
            }
        }
        b->setAnchors({0, 0}, {0, 0});
        b->setPivot({0.5f, 0.5f});
        b->setAnchoredPosition(p);
    }
}

// The buttons a player may press on the panel that holds the target (none for a target in
// the level) and the `keepClear` nodes shown: place() keeps the text box off them.
void TutorialHint::collectKeepOff(Node* target) {
    keepOff_.clear();
    panelBody_ = {};
    Node* panel = target;
    while (panel && panel->parent() && panel->parent()->parent()) panel = panel->parent();  // under the canvas
    if (!panel) return;
    // A popup's body: what the text may stand beside when there is no room above or below.
    if (Node* body = contracts::popup::body(panel); body && body != target && target->isChildOf(body))
        if (auto* rt = body->getComponent<engine::RectTransform>()) panelBody_ = rt->screenRect();
    // A button the panel shows later in its place ("No, thanks" after a moment) counts too,
    // so the text is not on it the frame it comes up.
    for (engine::Button* b : panel->getComponentsInChildren<engine::Button>(true)) {
        Node* parent = b->node().parent();
        if (!b->node().activeInHierarchy() && !(parent && parent->activeInHierarchy())) continue;
        auto* rt = b->interactable ? b->getComponent<engine::RectTransform>() : nullptr;
        if (rt) keepOff_.push_back(rt->screenRect());
    }
    addShownRects(keepClear, keepOff_);
}
// The text's box keeps its inset whatever the box's size.
void TutorialHint::setBoxSize(Node& box, vec2 size) {
    auto* rt = box.getComponent<engine::RectTransform>();
    if (!rt || size.x <= 0 || rt->sizeDelta() == size) return;
    rt->setSizeDelta(size);
    if (Node* text = contracts::tutorial::boxText(&box))
        if (auto* t = text->getComponent<engine::RectTransform>()) t->setSizeDelta(size - textInset_);
}

void TutorialHint::outline(Node* root) {
    OutlinerObject* current = outline_.get();
    if (current && root && &current->node() == root) return;
    if (current) {
        current->setEnabled(false);  // which takes it out of the outline
        world().destroy(current);
        outline_ = nullptr;
    }
    if (!root) return;
    // The level may outline it already (the first target).
    if (auto* existing = root->getComponent<OutlinerObject>(); existing && existing->enabled()) return;
    OutlinerObject& o = root->addComponent<OutlinerObject>();
    outline_ = &o;
    if (Outliner* outliner = o.outliner.get()) outliner->CreateCommandBuffer();
}

void TutorialHint::complete() {
    if (completed_) return;
    completed_ = true;
    outline(nullptr);
    if (Turtorial* t = Turtorial::instance) t->setTutorial(step());
}

/*
 * Owns the node trees and services, runs the component lifecycle and plays one frame per step(). A
 * component attached to an active node gets awake(), then onEnable() if enabled, and is queued for
 * start(). Enabled components sit in behaviours_ and remember their slot; disabling empties the
 * slot without erasing it, so hooks may change the list while an update loop walks it. destroy()
 * only queues, and flushDestroys() carries it out near the end of the frame, running the hooks
 * down the tree before any of it is freed.
 */
#include "engine/core/World.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"

namespace engine {

size_t World::nextServiceSlot() {
    static size_t next = 0;
    return next++;
}

World* World::current_ = nullptr;

World::World() : routines_(std::make_unique<RoutineScheduler>()), invokes_(std::make_unique<InvokeQueue>()) {
    ENGINE_ASSERT(current_ == nullptr, "only one World may exist at a time");
    current_ = this;
}

World::~World() {
    // Tear down as a scene unload would: every hook runs while the world still exists.
    while (!roots_.empty()) destroyNow(roots_.back().get());
    // Services go one at a time, each out of the list before it dies: a service that lets go
    // of another in its destructor (a pad unhooking the vibrator) finds it alive or not at all.
    bySlot_.clear();
    while (!services_.empty()) {
        auto dying = services_.extract(services_.begin());
        dying.mapped().reset();
        bySlot_.clear();  // what that destructor looked up may go next
    }
    // Kept until now because tearing down the nodes calls stopAll() on it; current_ is cleared
    // afterwards, so destructors of coroutine locals can still reach the world.
    routines_.reset();
    current_ = nullptr;
}

World& World::current() {
    ENGINE_ASSERT(current_ != nullptr, "no World exists");
    return *current_;
}
World* World::currentOrNull() { return current_; }

// ---- nodes

Node& World::create(std::string name, Node* parent) {
    std::unique_ptr<Node> owned(new Node(*this, std::move(name)));
    Node& n = *owned;
    if (parent) {
        n.parent_ = parent;
        // Under an inactive parent the new node is inactive too, so componentAttached() does not
        // wake what is attached to it.
        n.activeInHierarchy_ = parent->activeInHierarchy_;
        parent->children_.push_back(std::move(owned));
    } else {
        // The scene is stamped on roots only; beginScene() judges a whole tree by its root.
        n.sceneId_ = activeScene_;
        roots_.push_back(std::move(owned));
    }
    return n;
}

std::unique_ptr<Node> World::detach(Node* node) {
    auto& list = node->parent_ ? node->parent_->children_ : roots_;
    auto it = std::find_if(list.begin(), list.end(), [node](auto& p) { return p.get() == node; });
    ENGINE_ASSERT(it != list.end(), "node is not in its parent's list");
    // The node is moved out before its list entry is erased, so it survives the erase; the caller
    // owns it now, and dropping the result destroys it.
    std::unique_ptr<Node> owned = std::move(*it);
    list.erase(it);
    node->parent_ = nullptr;
    return owned;
}

Node* World::find(std::string_view path) const {
    // For "A/B/C" the first root named A is asked for "B/C"; a later root of the same name is not
    // tried, even if the first has no such child.
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (auto& r : roots_)
        if (r->name() == first) {
            if (slash == std::string_view::npos) return r.get();
            return r->find(path.substr(slash + 1));
        }
    return nullptr;
}

void World::destroy(Node* node) {
    if (!node || node->destroyPending_) return;
    node->destroyPending_ = true;
    destroyNodes_.push_back(node);
}

void World::destroy(Component* c) {
    if (!c || c->destroyPending_) return;
    // Besides stopping a second queueing, the flag makes activate() and enable() refuse the
    // component until the flush removes it.
    c->destroyPending_ = true;
    destroyComponents_.push_back(c);
}

void World::destroyImmediate(Node* node) {
    if (!node) return;
    if (Component* c = running_; c && (&c->node() == node || c->node().isChildOf(node))) {
        log::contractBroken(
            fmt::format("destroyImmediate('{}') called by {} on '{}', inside that subtree: it would free "
                        "the code that is running; call destroy(), which lands at the end of the frame",
                        node->name(), c->typeName(), c->node().name()));
        destroy(node);
        return;
    }
    destroyNow(node);
}

void World::sendDestroy(Node& node) {
    // Children first stay valid while the parent's hooks run; we go top-down like an unload.
    for (size_t i = 0; i < node.components_.size(); ++i) {
        Component& c = *node.components_[i];
        disable(c);
        // Needed although disable() also stops routines: it returns at once for a component that
        // is not enabled.
        routines_->stopAll(&c);
        // disable() leaves delayed calls queued, so they are cancelled here.
        invokes_->cancel(&c, nullptr);
        // A component that was never awoken gets no onDestroy(); clearing the flag before the hook
        // keeps a nested destroy from sending it twice.
        if (c.awoken_) {
            c.awoken_ = false;
            CallingComponent calling(*this, &c);
            c.onDestroy();
        }
        if (c.slot_ >= 0) {
            // behaviours_ holds plain pointers, so the slot must be emptied before the component
            // is freed.
            behaviours_[c.slot_] = nullptr;
            c.slot_ = -1;
        }
    }
    for (size_t i = 0; i < node.children_.size(); ++i) sendDestroy(*node.children_[i]);
}

void World::destroyNow(Node* node) {
    // Taken before the hooks run, because one of them may destroy this very node, and detach()
    // would then read freed memory.
    Ref<Node> ref(node);
    // Set for direct callers too, so a destroy() from a hook does not queue the node again.
    node->destroyPending_ = true;
    sendDestroy(*node);
    if (!ref) return;  // a hook destroyed it already
    std::unique_ptr<Node> owned = detach(node);
    owned.reset();
}

void World::destroyComponentNow(Component* c) {
    disable(*c);
    routines_->stopAll(c);
    invokes_->cancel(c, nullptr);
    if (c->awoken_) {
        c->awoken_ = false;
        CallingComponent calling(*this, c);
        c->onDestroy();
    }
    if (c->slot_ >= 0) {
        behaviours_[c->slot_] = nullptr;
        c->slot_ = -1;
    }
    c->node_->removeComponent(c);
}

void World::releaseFreedMemoryAtEndOfFrame() {
    // These callbacks run after the frame's first flushDestroys(), so the memory of nodes
    // destroyed in this frame is already free and can go back to the system.
    runAtEndOfFrame([] {
#if defined(__GLIBC__)
        malloc_trim(0);
#endif
    });
}

void World::flushDestroys() {
    // Destroy hooks may destroy more; keep going until nothing is left.
    for (int pass = 0; pass < 64 && (!destroyNodes_.empty() || !destroyComponents_.empty()); ++pass) {
        // Both lists are moved out because hooks add to them during the loops; what they add is
        // taken by the next pass, and anything left after 64 passes waits for the next flush.
        auto comps = std::move(destroyComponents_);
        destroyComponents_.clear();
        for (auto& r : comps)
            if (Component* c = r.get()) destroyComponentNow(c);
        auto nodes = std::move(destroyNodes_);
        destroyNodes_.clear();
        for (auto& r : nodes)
            if (Node* n = r.get()) destroyNow(n);
    }
}

void World::dontDestroyOnLoad(Node* node) {
    if (!node) return;
    // The mark goes on the root, so asking for a deep child keeps its whole tree; beginScene()
    // passes over scene 0.
    Node* r = node->root();
    r->sceneId_ = 0;
}

void World::keepForNextScene(Node* root) {
    // Such a root survives the next beginScene(), which then makes it part of the new scene. A
    // node with a parent is ignored.
    if (root && !root->parent()) root->sceneId_ = kNextScene;
}

void World::beginScene(std::string name) {
    if (Component* c = running_; c && c->node().root()->sceneId_ != 0) {
        log::contractBroken(
            fmt::format("beginScene(\"{}\") called by {} on '{}', a part of the scene it replaces: load "
                        "the scene through SceneLoader, or call beginScene from runAtEndOfFrame",
                        name, c->typeName(), c->node().name()));
        runAtEndOfFrame([this, name = std::move(name)]() mutable { beginScene(std::move(name)); });
        return;
    }
    for (size_t i = roots_.size(); i-- > 0;) {
        // Hooks run by destroyNow() may remove further roots, which can leave i past the end.
        if (i >= roots_.size()) continue;
        if (roots_[i]->sceneId_ != 0 && roots_[i]->sceneId_ != kNextScene) destroyNow(roots_[i].get());
    }
    activeScene_ = nextSceneId_++;
    activeSceneName_ = std::move(name);
    for (auto& r : roots_)
        if (r->sceneId_ == kNextScene) r->sceneId_ = activeScene_;
}

// ---- component lifecycle

void World::componentAttached(Component& c) {
    if (c.node_->activeInHierarchy_) activate(c);
}

void World::activate(Component& c) {
    if (c.destroyPending_) return;
    if (!c.awoken_) {
        c.awoken_ = true;
        CallingComponent calling(*this, &c);
        c.awake();
    }
    // Tested after awake(), which may have disabled the component or its node.
    if (c.enabled_ && c.awoken_ && c.node_->activeInHierarchy_) enable(c);
}

void World::enable(Component& c) {
    // enabledCalled_ pairs the hooks: a repeated enable() does nothing until disable() has run.
    if (c.enabledCalled_ || c.destroyPending_) return;
    c.enabledCalled_ = true;
    if (c.slot_ < 0) {
        // With 10 slots in use the newcomer gets slot 10, which a loop already running over 0 to 9
        // does not reach.
        c.slot_ = static_cast<int>(behaviours_.size());
        behaviours_.push_back(&c);
    }
    // Disabling and enabling again before the start can queue a component twice; runStarts() skips
    // the second entry because started_ is set.
    if (!c.started_) pendingStart_.push_back(&c);
    CallingComponent calling(*this, &c);
    c.onEnable();
}

void World::disable(Component& c) {
    if (!c.enabledCalled_) return;
    c.enabledCalled_ = false;
    if (c.slot_ >= 0) {
        // The slot is given up for good, so a component enabled again moves to the end of the
        // update order.
        behaviours_[c.slot_] = nullptr;
        c.slot_ = -1;
    }
    {
        CallingComponent calling(*this, &c);
        c.onDisable();
    }
    // Comes after onDisable(), so routines started by that hook are stopped as well.
    routines_->stopAll(&c);
}

void World::runStarts() {
    // A start() may bring in components that need their own; 16 passes bound such a chain, and the
    // rest waits for the next step.
    for (int pass = 0; pass < 16 && !pendingStart_.empty(); ++pass) {
        auto list = std::move(pendingStart_);
        pendingStart_.clear();
        for (auto& r : list) {
            Component* c = r.get();
            // A component disabled before its turn is dropped here, and enable() queues it again
            // later.
            if (!c || c->started_ || !c->enabledCalled_) continue;
            c->started_ = true;
            CallingComponent calling(*this, c);
            c->start();
        }
    }
}

// ---- frame loop

StageHandlerId World::addStageHandler(Stage stage, int order, std::function<void()> handler) {
    auto& list = stages_[static_cast<int>(stage)];
    const uint64_t id = nextHandlerId_++;
    list.push_back({id, order, std::make_shared<HandlerEntry>(HandlerEntry{std::move(handler)})});
    // Being stable, the sort keeps handlers of equal order as they were added: 0, 10 and then
    // another 0 run as first 0, second 0, 10.
    std::stable_sort(list.begin(), list.end(), [](const Handler& a, const Handler& b) { return a.order < b.order; });
    return StageHandlerId{id};
}

void World::removeStageHandler(StageHandlerId id) {
    if (!id) return;
    for (auto& list : stages_)
        for (auto it = list.begin(); it != list.end(); ++it)
            if (it->id == id.value) {
                it->entry->removed = true;  // a snapshot running now skips it
                list.erase(it);
                return;
            }
}

void World::runStage(Stage s) {
    // A handler may create a service that adds handlers to this very stage (a scene load
    // bringing the first canvas, say), or take one out: run a snapshot.
    const auto& list = stages_[static_cast<int>(s)];
    // Holding shared entries keeps a handler's function alive while it runs, even if it removes
    // itself.
    std::vector<std::shared_ptr<HandlerEntry>> snapshot;
    snapshot.reserve(list.size());
    for (auto& h : list) snapshot.push_back(h.entry);
    for (auto& e : snapshot)
        if (!e->removed) e->fn();
}

void World::serviceSetInFrame(const char* type) {
    int status = 0;
    // __cxa_demangle returns a buffer from malloc, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(type, nullptr, nullptr, &status), std::free);
    log::contractBroken(
        fmt::format("setService<{}> called while a frame runs, where the service it replaces may be "
                    "the caller: install services between frames (or from runAtEndOfFrame)",
                    status == 0 && readable ? readable.get() : type));
}

void World::step(double realDelta) {
    inFrame_ = true;
    if (firstStep_) {
        firstStep_ = false;
        // The first frame is number 0 and has no frame before it, so both deltas are 0 whatever
        // realDelta says.
        time_.deltaTime = 0;
        time_.unscaledDeltaTime = 0;
    } else {
        // With the default maximum and time scale 1, a stall of 0.5 s moves game time by 0.1 s and
        // unscaled time by 0.5 s.
        double clamped = std::min<double>(realDelta, time_.maximumDeltaTime);
        time_.unscaledDeltaTime = static_cast<float>(realDelta);
        time_.deltaTime = static_cast<float>(clamped * time_.timeScale);
        time_.time += time_.deltaTime;
        time_.unscaledTime += realDelta;
        ++time_.frameCount;
        fixedAccumulator_ += time_.deltaTime;
    }
    time_.realtimeSinceStartup += realDelta;

    // Runs before the loops below, which skip components that have not started.
    runStarts();

    // Fixed steps: at most a few per frame, so a long stall does not snowball.
    const double fixedDt = time_.fixedDeltaTime;
    int steps = 0;
    // With the default step and nothing carried over, a frame of 0.05 s runs 3 steps; the 1e-7
    // keeps rounding from costing the third.
    while (fixedDt > 0 && fixedAccumulator_ + 1e-7 >= fixedDt && steps < 5) {
        fixedAccumulator_ -= fixedDt;
        ++steps;
        size_t n = behaviours_.size();
        for (size_t i = 0; i < n; ++i)
            if (Component* c = behaviours_[i]; c && c->started_) {
                CallingComponent calling(*this, c);
                c->fixedUpdate();
            }
        runStage(Stage::Fixed);
    }
    // The backlog is dropped at the limit: a frame of 0.1 s holds six default steps, plays five
    // and carries nothing over.
    if (steps == 5) fixedAccumulator_ = 0;

    runStage(Stage::Input);

    size_t n = behaviours_.size();
    for (size_t i = 0; i < n; ++i)
        if (Component* c = behaviours_[i]; c && c->started_) {
            CallingComponent calling(*this, c);
            c->update();
        }

    invokes_->run(time_);
    routines_->resumeTimed(time_);
    runStage(Stage::Tween);
    runStage(Stage::Animate);

    // Counted again, so a started component that was enabled again since the update loop still
    // gets its lateUpdate() in this frame.
    n = behaviours_.size();
    for (size_t i = 0; i < n; ++i)
        if (Component* c = behaviours_[i]; c && c->started_) {
            CallingComponent calling(*this, c);
            c->lateUpdate();
        }

    runStage(Stage::LateAnimate);
    runStage(Stage::Render);
    routines_->resumeEndOfFrame(time_);
    runStage(Stage::EndFrame);
    flushDestroys();
    inFrame_ = false;  // end-of-frame callbacks run between frames, as far as the checks go

    // Moved out first, so a callback that asks for another one gets it at the end of the next
    // frame, not in this loop.
    auto callbacks = std::move(endOfFrame_);
    endOfFrame_.clear();
    for (auto& fn : callbacks) fn();
    flushDestroys();

    // Compact the behaviour list now and then so holes do not pile up.
    if (behaviours_.size() > 64) {
        size_t live = 0;
        for (Component* c : behaviours_) live += c != nullptr;
        // Packs only when more than half the slots are empty: of 100 slots, 49 live ones are
        // packed and 50 are left alone.
        if (live * 2 < behaviours_.size()) {
            std::vector<Component*> packed;
            packed.reserve(live);
            for (Component* c : behaviours_)
                if (c) {
                    // Each component must learn its new slot, or a later disable() would empty
                    // another one's.
                    c->slot_ = static_cast<int>(packed.size());
                    packed.push_back(c);
                }
            behaviours_ = std::move(packed);
        }
    }
}

void World::sendApplicationPause(bool paused) {
    // Weak references are gathered first, because a hook may destroy other components or change
    // behaviours_. Disabled components have no slot there and are not told.
    std::vector<Ref<Component>> all;
    for (Component* c : behaviours_)
        if (c) all.push_back(c);
    for (auto& r : all)
        if (Component* c = r.get()) {
            CallingComponent calling(*this, c);
            c->onApplicationPause(paused);
        }
    for (auto& [type, s] : services_) s->onApplicationPause(paused);
}

}  // namespace engine

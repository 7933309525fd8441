#pragma once
// World: the running game. It owns the nodes of the loaded scene and of the objects kept
// across scene loads, runs the frame loop, and hosts the services of the engine modules
// (physics world, renderer, audio, input, tweens, animators).
//
// Frame order (World::step):
//   start pending components -> fixed steps (fixedUpdate, then Stage::Fixed: physics and its
//   contact callbacks) -> Stage::Input -> update -> delayed calls -> routines waiting on frames
//   or time -> Stage::Tween -> Stage::Animate -> lateUpdate -> Stage::LateAnimate ->
//   Stage::Render -> end-of-frame routines -> deferred destroys.
//
// One World exists at a time; World::current() reaches it (the game's static `instance`
// pattern needs a process-wide world anyway).
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Time.h"

namespace engine {

class Component;
class RoutineScheduler;
class InvokeQueue;

enum class Stage { Fixed, Input, Tween, Animate, LateAnimate, Render, EndFrame, Count };

// A service is one object per world of some engine module (e.g. the physics world).
class Service {
public:
    virtual ~Service() = default;
    virtual void onApplicationPause(bool) {}
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& current();  // asserts that a world exists
    static World* currentOrNull();

    // ---- nodes
    // A new node at the top level of the active scene, or under `parent`.
    Node& create(std::string name, Node* parent = nullptr);
    // Deferred: takes effect at the end of this frame (or of the next step when called between
    // frames). Destroying twice is harmless.
    void destroy(Node* node);
    void destroy(Component* component);
    // At once: for scene teardown and tests. Never call this from a component of that subtree.
    void destroyImmediate(Node* node);
    void dontDestroyOnLoad(Node* node);
    // For a top-level node built ahead of the next scene (a load spread over frames): the next
    // beginScene keeps it and makes it part of the scene it starts.
    void keepForNextScene(Node* root);
    const std::vector<std::unique_ptr<Node>>& roots() const { return roots_; }
    // Top-level node by name, or a '/' path starting at a top-level node.
    Node* find(std::string_view path) const;

    // ---- scenes
    int activeSceneId() const { return activeScene_; }
    const std::string& activeSceneName() const { return activeSceneName_; }
    // Destroys every top-level node not kept across loads and starts a new, empty scene.
    // Call between frames or from a runAtEndOfFrame callback, never from a component of the
    // scene being replaced.
    void beginScene(std::string name);
    // Runs once at the very end of this frame, after the deferred destroys.
    void runAtEndOfFrame(std::function<void()> fn) { endOfFrame_.push_back(std::move(fn)); }

    // ---- frame loop
    // One frame with `realDelta` seconds of real time since the last (headless: 1/60).
    void step(double realDelta);
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    void setTimeScale(float s) { time_.timeScale = s < 0 ? 0 : s; }
    // Stage handlers run in order of `order` within their stage.
    void addStageHandler(Stage stage, int order, std::function<void()> handler);
    void sendApplicationPause(bool paused);
    bool quitRequested() const { return quit_; }
    void requestQuit() { quit_ = true; }

    // ---- services
    template <class T>
    T& service() {
        if (T* known = findService<T>()) return *known;
        auto owned = std::make_unique<T>(*this);
        T& ref = *owned;
        services_.emplace(typeid(T), std::move(owned));
        remember(serviceSlot<T>(), &ref);
        return ref;
    }
    template <class T>
    T* findService() const {
        // Asked many times a frame: a slot per type saves hashing the type's name each time.
        const size_t slot = serviceSlot<T>();
        if (slot < bySlot_.size() && bySlot_[slot]) return static_cast<T*>(bySlot_[slot]);
        auto it = services_.find(typeid(T));
        if (it == services_.end()) return nullptr;
        remember(slot, it->second.get());
        return static_cast<T*>(it->second.get());
    }
    template <class T>
    void setService(std::unique_ptr<T> s) {
        remember(serviceSlot<T>(), s.get());
        services_[typeid(T)] = std::move(s);
    }

    RoutineScheduler& routines() { return *routines_; }
    InvokeQueue& invokes() { return *invokes_; }

    // Every component that is active and enabled right now, in creation order (for systems).
    template <class F>
    void forEachActiveComponent(F&& f) {
        for (size_t i = 0; i < behaviours_.size(); ++i)
            if (Component* c = behaviours_[i]) f(*c);
    }

private:
    friend class Node;
    friend class Component;

    void componentAttached(Component& c);
    void activate(Component& c);  // node became active in hierarchy, or added to an active node
    void enable(Component& c);
    void disable(Component& c);
    void runStage(Stage s);
    void runStarts();
    void flushDestroys();
    void destroyNow(Node* node);
    void destroyComponentNow(Component* c);
    void sendDestroy(Node& node);
    std::unique_ptr<Node> detach(Node* node);

    Time time_;
    double fixedAccumulator_ = 0;
    bool firstStep_ = true;
    bool quit_ = false;
    static constexpr int kNextScene = -1;  // a root's sceneId_ while it waits for keepForNextScene's scene
    int activeScene_ = 1;
    int nextSceneId_ = 2;
    std::string activeSceneName_;
    std::vector<std::unique_ptr<Node>> roots_;
    std::vector<Component*> behaviours_;  // null where a component left
    std::vector<Ref<Component>> pendingStart_;
    std::vector<Ref<Node>> destroyNodes_;
    std::vector<Ref<Component>> destroyComponents_;
    std::vector<std::function<void()>> endOfFrame_;
    bool inFrame_ = false;
    static World* current_;
    struct Handler {
        int order;
        std::function<void()> fn;
    };
    std::vector<Handler> stages_[static_cast<int>(Stage::Count)];
    std::unordered_map<std::type_index, std::unique_ptr<Service>> services_;
    mutable std::vector<Service*> bySlot_;  // the same services, by serviceSlot (not owning)
    static size_t nextServiceSlot();
    template <class T>
    static size_t serviceSlot() {
        static const size_t slot = nextServiceSlot();
        return slot;
    }
    void remember(size_t slot, Service* s) const {
        if (slot >= bySlot_.size()) bySlot_.resize(slot + 1, nullptr);
        bySlot_[slot] = s;
    }
    std::unique_ptr<RoutineScheduler> routines_;
    std::unique_ptr<InvokeQueue> invokes_;
};

}  // namespace engine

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

// Where each module's handler runs within its stage, lower first, in one table: a new handler
// takes its place here instead of a number picked to fall between two others. Equal orders
// run in the order they were added.
namespace stageOrder {
// Stage::Fixed
constexpr int kPhysics = 0;  // the physics step, then contact and trigger callbacks
// Stage::Input
constexpr int kAudioDevice = -120;    // a device opened beside the frames comes in
constexpr int kGamepadPoll = -110;    // pad state in, before queued events apply
constexpr int kInputApply = -100;     // queued pointer and key events become this frame's input
constexpr int kAimKeys = -90;         // keyboard aiming reads the applied keys
constexpr int kUiRouting = 0;         // pointer events to the topmost raycast target
constexpr int kGallery = 0;           // picked files from the chooser
constexpr int kServiceBackends = 50;  // the game's outside-service callbacks
constexpr int kSceneLoader = 1000;    // last: a scene switch lands before any update runs
// Stage::Tween, Stage::Animate
constexpr int kTweens = 0;
constexpr int kAnimators = 0;
// Stage::Render
constexpr int kStaticBatches = -10;  // merged scenery lets go of what moved, before it is drawn
constexpr int kCameras = 0;          // the world, camera by camera
constexpr int kUi = 100;             // canvases queue their quads
constexpr int kUiFocus = 990;        // the gamepad focus ring, over the UI
constexpr int kUiFlush = 1000;       // the queued UI is drawn
constexpr int kCapture = 2000;       // screenshots see the finished frame
}  // namespace stageOrder

// Names one stage handler, to take it out again (see World::removeStageHandler).
struct StageHandlerId {
    uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
};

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
    // At once: for scene teardown and tests. Never call this from a component of that subtree
    // (it would free the code that is running): that is a broken contract (log::contractBroken),
    // and when checks are lenient the node is destroyed the deferred way instead.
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
    // Call between frames, from a stage handler or from a runAtEndOfFrame callback, never from
    // a component of the scene being replaced (load through SceneLoader instead): that is a
    // broken contract, and when checks are lenient the switch waits for the end of the frame.
    void beginScene(std::string name);
    // Runs once at the very end of this frame, after the deferred destroys.
    void runAtEndOfFrame(std::function<void()> fn) { endOfFrame_.push_back(std::move(fn)); }
    // Hands the pages of freed memory back to the system, once the frame's destroys are done.
    // For after a large teardown (a level's map): the allocator otherwise keeps the high-water
    // mark of every level played, which a long session adds up.
    void releaseFreedMemoryAtEndOfFrame();

    // ---- frame loop
    // One frame with `realDelta` seconds of real time since the last (headless: 1/60).
    void step(double realDelta);
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    void setTimeScale(float s) { time_.timeScale = s < 0 ? 0 : s; }
    // Stage handlers run in order of `order` (a stageOrder entry) within their stage. A handler
    // that captures its owner is taken out by the owner's destructor.
    StageHandlerId addStageHandler(Stage stage, int order, std::function<void()> handler);
    // Takes a handler out; it does not run again, not even later in a stage that is running
    // now. An unknown or empty id is ignored.
    void removeStageHandler(StageHandlerId id);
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
    // Installs `s` as the world's T, replacing (and freeing) one already there. Call between
    // frames: while a frame runs the replaced service may be the caller. That is a broken
    // contract, and when checks are lenient the swap waits for the end of the frame.
    template <class T>
    void setService(std::unique_ptr<T> s) {
        if (inFrame_) {
            serviceSetInFrame(typeid(T).name());
            auto pending = std::make_shared<std::unique_ptr<T>>(std::move(s));
            runAtEndOfFrame([this, pending] { setService<T>(std::move(*pending)); });
            return;
        }
        remember(serviceSlot<T>(), s.get());
        services_[typeid(T)] = std::move(s);
    }

    // The component whose code runs now (a hook, a routine, a contact or pointer callback),
    // for the contract checks above; null outside component code. Code that calls into a
    // component from a stage handler marks it with a CallingComponent.
    Component* runningComponent() const { return running_; }
    class CallingComponent {
    public:
        CallingComponent(World& world, Component* c) : world_(world), previous_(world.running_) { world.running_ = c; }
        ~CallingComponent() { world_.running_ = previous_; }
        CallingComponent(const CallingComponent&) = delete;
        CallingComponent& operator=(const CallingComponent&) = delete;

    private:
        World& world_;
        Component* previous_;
    };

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
    void serviceSetInFrame(const char* type);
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
    bool inFrame_ = false;  // from the start of step until the deferred destroys are done
    Component* running_ = nullptr;
    static World* current_;
    struct HandlerEntry {
        std::function<void()> fn;
        bool removed = false;
    };
    struct Handler {
        uint64_t id;
        int order;
        // Shared, so a stage runs a snapshot that survives handlers added or taken out meanwhile.
        std::shared_ptr<HandlerEntry> entry;
    };
    uint64_t nextHandlerId_ = 1;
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

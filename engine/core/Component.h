#pragma once
// Component: behaviour attached to a node.
//
// Hooks, in the order the frame loop calls them:
//   awake      once, when the node is first active in the hierarchy (fields are set by then)
//   onEnable   each time the component becomes active and enabled
//   start      once, at the beginning of the first frame after it was enabled
//   fixedUpdate / update / lateUpdate  every (fixed) frame while active and enabled
//   onDisable  each time it stops being active and enabled (also just before destruction)
//   onDestroy  once, when the deferred destroy lands
// Contact hooks are sent after each physics step; onApplicationPause when the window is
// minimised or loses focus (true) and when it comes back (false).
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

struct Collision;  // engine/physics/Collision.h
class Collider;    // engine/physics/Collider.h
class Fields;      // engine/core/Fields.h
class World;

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    // Registry name of the type (what content files call it).
    virtual const char* typeName() const = 0;
    // Reads (or writes) the fields that content can set. Called before awake.
    virtual void fields(Fields&) {}

    Node& node() const { return *node_; }
    World& world() const;
    // Dense number of the concrete type, for componentAs (given on first use).
    int typeIndex() const {
        if (typeIndex_ < 0) typeIndex_ = detail::componentTypeIndex(typeid(*this));
        return typeIndex_;
    }
    const std::string& name() const { return node_->name(); }

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const { return enabled_ && awoken_ && node_->activeInHierarchy(); }

    template <class T>
    T* getComponent() const {
        return node_->getComponent<T>();
    }
    template <class T>
    T* getComponentInParent() const {
        return node_->getComponentInParent<T>();
    }
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        return node_->getComponentInChildren<T>(includeInactive);
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        return node_->getComponentsInChildren<T>(includeInactive);
    }

    // ---- routines (stopped when this component is disabled or destroyed)
    RoutineHandle startRoutine(Routine routine);
    void stopRoutine(RoutineHandle& handle);  // also clears the handle
    void stopAllRoutines();
    bool isRunning(RoutineHandle handle) const;

    // ---- delayed calls by name (game time; cancelled when the component is destroyed)
    // Names an operation so invoke() can call it, e.g. bindInvoke("init", [this] { init(); }).
    void bindInvoke(std::string name, std::function<void()> operation);
    void invoke(const std::string& name, float seconds);
    void cancelInvoke(const std::string& name);
    void cancelInvoke();  // every pending call of this component
    bool isInvoking(const std::string& name) const;
    // Runs a bound operation now (animation events use this); false when the name is unknown.
    bool callBound(const std::string& name);

    // ---- hooks
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void fixedUpdate() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onCollisionEnter(const Collision&) {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onApplicationPause(bool /*paused*/) {}

private:
    friend class Node;
    friend class World;
    Node* node_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // onEnable ran and onDisable has not yet
    bool destroyPending_ = false;
    int slot_ = -1;  // position in the world's list of active behaviours
    mutable int typeIndex_ = -1;
    std::vector<std::pair<std::string, std::function<void()>>> invokables_;
};

}  // namespace engine

// Put in the public part of each component class: ENGINE_COMPONENT(Rigidbody)
#define ENGINE_COMPONENT(Type)                      \
    static constexpr const char* kTypeName = #Type; \
    const char* typeName() const override { return kTypeName; }

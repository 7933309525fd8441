/*
 * Links a component to its world: enabling, routines and delayed calls are passed on to the world,
 * while the component keeps its own flags and its table of named operations. A delayed call is
 * queued by name alone, and callBound turns a name into the operation bound at that moment. The
 * world is reached through node_, so these calls need a component that is already attached.
 */
#include "engine/core/Component.h"

#include <typeindex>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/World.h"

namespace engine {

int detail::componentTypeIndex(const std::type_info& type) {
    static std::unordered_map<std::type_index, int> indices;
    // size() is read before the insertion, so the first type gets 0, the second 1, and a known
    // type keeps its number.
    return indices.try_emplace(type, static_cast<int>(indices.size())).first->second;
}

Component::~Component() = default;

World& Component::world() const { return node_->world(); }

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // The flag is stored even when the world is not told: before awake, under an inactive node, or
    // while being destroyed.
    if (!awoken_ || !node_->activeInHierarchy() || destroyPending_) return;
    if (enabled)
        world().enable(*this);
    else
        world().disable(*this);
}

RoutineHandle Component::startRoutine(Routine routine) {
    if (!isActiveAndEnabled()) {
        log::warn("{} on '{}': a routine cannot start while the component is inactive", typeName(), name());
        return {};
    }
    return world().routines().start(*this, std::move(routine));
}

void Component::stopRoutine(RoutineHandle& handle) {
    if (handle) world().routines().stop(handle);
    handle = {};
}

void Component::stopAllRoutines() { world().routines().stopAll(this); }

bool Component::isRunning(RoutineHandle handle) const { return world().routines().running(handle); }

void Component::bindInvoke(std::string name, std::function<void()> operation) {
    for (auto& [n, fn] : invokables_)
        if (n == name) {
            fn = std::move(operation);
            return;
        }
    invokables_.emplace_back(std::move(name), std::move(operation));
}

void Component::invoke(const std::string& name, float seconds) {
    // At time 10 with 2.5 seconds, the call is due at 12.5.
    world().invokes().add(*this, name, world().time().time + seconds);
}

void Component::cancelInvoke(const std::string& name) { world().invokes().cancel(this, &name); }
void Component::cancelInvoke() { world().invokes().cancel(this, nullptr); }
bool Component::isInvoking(const std::string& name) const { return world().invokes().pending(this, name); }

bool Component::callBound(const std::string& name) {
    for (auto& [n, fn] : invokables_)
        if (n == name) {
            auto call = fn;  // the operation may rebind itself
            // A name bound to an empty function still counts as known.
            if (call) call();
            return true;
        }
    return false;
}

}  // namespace engine

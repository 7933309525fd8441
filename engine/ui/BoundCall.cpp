/*
 * Runs operations that content names by string. run() resolves the target node and offers the
 * method name to its components until one accepts, and runBoundCalls() walks a list in order,
 * carrying on past a call that fails. One observer, shared by the whole process, hears of
 * successes only.
 */
#include "engine/ui/BoundCall.h"

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
BoundCall::Observer& observer() {
    static BoundCall::Observer o;
    return o;
}
}  // namespace

void BoundCall::setObserver(Observer o) { observer() = std::move(o); }

void BoundCall::fields(Fields& f) {
    f("target", target);
    f("method", method);
}

bool BoundCall::run() const {
    Node* n = target.get();
    if (!n) {
        log::warn("ui: the target of call '{}' is gone; nothing ran", method);
        return false;
    }
    // Copy first: the call may add or remove components on that node.
    std::vector<Ref<Component>> comps;
    for (auto& c : n->components()) comps.emplace_back(c.get());
    // The references are checked again here because a component that refuses the name is passed
    // over, as is one that no longer exists.
    for (auto& ref : comps)
        if (Component* c = ref.get(); c && c->callBound(method)) {
            if (auto& o = observer()) o(*this);
            return true;
        }
    log::warn("ui: no component on '{}' has an operation named '{}'", n->name(), method);
    return false;
}

void runBoundCalls(const std::vector<BoundCall>& calls) {
    for (const BoundCall& c : calls) c.run();
}

}  // namespace engine

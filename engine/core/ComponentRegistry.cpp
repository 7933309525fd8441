/*
 * Keeps component factories in a list in registration order; create finds one by name and lets it
 * attach the new component to the node.
 */
#include "engine/core/ComponentRegistry.h"

#include "engine/core/Log.h"

namespace engine {

ComponentRegistry& ComponentRegistry::instance() {
    static ComponentRegistry r;
    return r;
}

void ComponentRegistry::add(std::string name, Factory factory) {
    if (has(name)) return;  // registration functions may run more than once (tests)
    entries_.emplace_back(std::move(name), std::move(factory));
}

// Names are compared exactly, case included. A factory returns a reference, so null comes back
// only when no name matches.
Component* ComponentRegistry::create(std::string_view name, Node& node) const {
    for (auto& [n, f] : entries_)
        if (n == name) return &f(node);
    return nullptr;
}

bool ComponentRegistry::has(std::string_view name) const {
    for (auto& [n, f] : entries_)
        if (n == name) return true;
    return false;
}

std::vector<std::string> ComponentRegistry::names() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (auto& [n, f] : entries_) out.push_back(n);
    return out;
}

}  // namespace engine

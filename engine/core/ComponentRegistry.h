#pragma once
// Component registry: type name -> factory, so content can name component types.
// Each module registers its types once at start-up (engine::registerEngineComponents() and the
// game's own registration); registering a name twice keeps the first and logs.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class ComponentRegistry {
public:
    using Factory = std::function<Component&(Node&)>;
    static ComponentRegistry& instance();

    template <class T>
    void add() {
        add(T::kTypeName, [](Node& n) -> Component& { return n.addComponent<T>(); });
    }
    void add(std::string name, Factory factory);
    // Adds a component of the named type to `node`; null when the name is unknown.
    Component* create(std::string_view name, Node& node) const;
    bool has(std::string_view name) const;
    std::vector<std::string> names() const;

private:
    std::vector<std::pair<std::string, Factory>> entries_;
};

}  // namespace engine

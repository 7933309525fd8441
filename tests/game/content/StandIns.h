#pragma once
// Stand-ins for game component types that content uses and the code does not register yet.
// The real set is taken once, before any stand-in exists, so a test can still tell which
// types are missing; every test of this executable that registers stand-ins goes through here.
#include <set>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Node.h"
#include "tests/support/GameHarness.h"

namespace contenttest {

// The component types the engine and the game register, taken before any stand-in exists.
// Call it before creating a GameHarness of your own: it makes one to list the types.
inline const std::set<std::string>& realTypes() {
    static const std::set<std::string> types = [] {
        GameHarness h;  // registers every engine and game component type
        auto names = engine::ComponentRegistry::instance().names();
        return std::set<std::string>(names.begin(), names.end());
    }();
    return types;
}

// Component types a file uses (nested prefabs included) that nothing has registered yet.
inline std::set<std::string> missingTypes(const std::set<std::string>& types) {
    std::set<std::string> missing;
    for (auto& t : types)
        if (!realTypes().count(t)) missing.insert(t);
    return missing;
}

// Until a game component exists, a stand-in of that name lets the loader check everything else
// in the file (node paths, engine fields, nested prefabs); its own fields are only warned about.
class StandIn : public engine::Component {
public:
    ENGINE_COMPONENT(StandIn)
};
inline void registerStandIns(const std::set<std::string>& names) {
    realTypes();
    for (auto& n : names)
        if (!engine::ComponentRegistry::instance().has(n))
            engine::ComponentRegistry::instance().add(
                n, [](engine::Node& node) -> engine::Component& { return node.addComponent<StandIn>(); });
}

}  // namespace contenttest

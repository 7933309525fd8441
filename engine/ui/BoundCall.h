#pragma once
// BoundCall: an operation named in content ("call `openShop` on node Canvas/Shop"). It runs
// the first component of the target node that bound that name (Component::bindInvoke), so
// content can wire buttons to game code without the engine knowing the game.
//
//   "onClick": [{"target": "Canvas/Shop", "method": "openShop"}]
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Object.h"

namespace engine {

class Fields;

struct BoundCall {
    Ref<Node> target;
    std::string method;

    void fields(Fields& f);
    // False (and a log line) when the target is gone or nothing on it knows the method.
    bool run() const;

    // Told of every call that ran (after it ran), for tests and automation that check what a
    // press did. One observer at a time; empty to stop.
    using Observer = std::function<void(const BoundCall&)>;
    static void setObserver(Observer observer);
};

// Runs every call in order.
void runBoundCalls(const std::vector<BoundCall>& calls);

}  // namespace engine

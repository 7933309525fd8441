#pragma once
// BoundCall: an operation named in content ("call `openShop` on node Canvas/Shop"). It runs
// the first component of the target node that bound that name (Component::bindInvoke), so
// content can wire buttons to game code without the engine knowing the game.
//
//   "onClick": [{"target": "Canvas/Shop", "method": "openShop"}]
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
};

// Runs every call in order.
void runBoundCalls(const std::vector<BoundCall>& calls);

}  // namespace engine

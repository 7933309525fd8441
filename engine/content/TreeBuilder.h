#pragma once
// TreeBuilder: turns checked plans into live nodes. Everything is built inactive, fields are
// set, node paths resolved, and only when all of that succeeded are the roots activated; on any
// problem the partial tree is destroyed and nothing is left behind.
#include <vector>

#include "engine/content/ContentPlan.h"

namespace engine {
class Component;
class Node;
class World;
}  // namespace engine

namespace engine::content {

class TreeBuilder {
public:
    explicit TreeBuilder(World& world) : world_(world) {}

    // Builds `plans` as new children of `parent` (or top-level nodes of the active scene).
    // With `place`, the first root gets that world position and rotation before activation.
    // Returns the roots, or an empty list after logging the problems.
    std::vector<Node*> build(const std::vector<const NodePlan*>& plans, Node* parent,
                             const std::pair<vec3, quat>* place = nullptr);

private:
    void createTree(const NodePlan& plan, Node& node);

    struct Pending {
        Component* component;
        const ComponentPlan* plan;
        Node* node;
    };
    World& world_;
    std::vector<Pending> pending_;
    Problems problems_;
};

}  // namespace engine::content

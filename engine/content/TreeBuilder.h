#pragma once
// TreeBuilder: turns checked plans into live nodes. Everything is built inactive, fields are
// set, node paths resolved, and only when all of that succeeded are the roots activated; on any
// problem the partial tree is destroyed and nothing is left behind.
//
// A big tree (a whole scene) can be built a slice at a time: begin(), then advance() once a
// frame until it answers true, then finish(). Nothing of it runs in between (it is inactive),
// and the steps are the same as build()'s, in the same order. Slices are counted in
// components, not timed, so a build takes the same number of frames on every machine.
#include <cstddef>
#include <vector>

#include <optional>

#include "engine/content/ContentPlan.h"
#include "engine/content/JsonFields.h"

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

    // The same in slices. `plans` must outlive the build.
    void begin(const std::vector<const NodePlan*>& plans, Node* parent, const std::pair<vec3, quat>* place = nullptr);
    // The first call makes every node and component; each later one sets the fields of the
    // next `components` components. True once every field is set.
    bool advance(size_t components);
    // How many components the tree has (known after the first advance()).
    size_t componentCount() const { return pending_.size(); }
    // Resolves node paths, then activates the roots; or logs, destroys the partial tree and
    // returns an empty list.
    std::vector<Node*> finish();
    // The roots made so far (inactive until finish()).
    const std::vector<Node*>& roots() const { return roots_; }

private:
    void createTree(const NodePlan& plan, Node& node);

    struct Pending {
        Component* component;
        const ComponentPlan* plan;
        Node* node;
    };
    World& world_;
    std::vector<const NodePlan*> plans_;
    Node* parent_ = nullptr;
    std::optional<std::pair<vec3, quat>> place_;
    std::vector<Node*> roots_;
    bool created_ = false;
    size_t fieldsDone_ = 0;
    std::vector<RefRequest> refs_;
    std::vector<Pending> pending_;
    Problems problems_;
};

}  // namespace engine::content

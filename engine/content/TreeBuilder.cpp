/*
 * Builds live node trees in three steps that share the builder's lists: begin resets them, advance
 * first makes nodes and components and then fills the components' fields, and finish resolves the
 * node paths collected on the way. Paths wait until last because a field may name a node created
 * later in the same batch. Problems gather in one list, and a single entry makes finish destroy
 * the roots instead of activating them.
 */
#include "engine/content/TreeBuilder.h"

#include <algorithm>

#include "engine/content/JsonFields.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine::content {
namespace {

// Finds a direct child by name or index: "#2" takes the third child, while "#", "#x" or an index
// past the end gives null. Among equal names the first wins. The part must not be empty, since
// front() is read at once.
Node* childByPart(Node* cur, std::string_view part) {
    if (part.front() == '#') {
        auto digits = part.substr(1);
        // At most nine digits keeps the value below 1,000,000,000, so stoul cannot go out of
        // range.
        if (digits.empty() || digits.size() > 9 ||
            !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return nullptr;
        size_t i = std::stoul(std::string(digits));
        return i < static_cast<size_t>(cur->childCount()) ? cur->children()[i].get() : nullptr;
    }
    for (auto& c : cur->children())
        if (c->name() == part) return c.get();
    return nullptr;
}

// Follows a content node path (see content/README.md) from the root `rootUp` levels above `from`.
Node* resolvePath(Node* from, int rootUp, std::string_view path, const std::vector<Node*>& batch, World& world,
                  std::string& why) {
    Node* cur = from;
    if (!path.empty() && path.front() == '/') {
        path.remove_prefix(1);
        // For "/Level/Door/#0" top becomes "Level" and path is left as "Door/#0"; for "/Level"
        // path ends up empty and the loop below does not run.
        size_t slash = path.find('/');
        std::string_view top = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        cur = nullptr;
        // The batch's own roots are searched before the world's, so a tree that shares a top-level
        // name with an older one links to itself.
        for (Node* r : batch)
            if (r->name() == top) {
                cur = r;
                break;
            }
        if (!cur)
            for (auto& r : world.roots())
                if (r->name() == top) {
                    cur = r.get();
                    break;
                }
        if (!cur) {
            why = fmt::format("the scene has no top-level node \"{}\"", top);
            return nullptr;
        }
    } else {
        for (int i = 0; i < rootUp && cur; ++i) cur = cur->parent();
    }
    while (!path.empty() && cur) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (!cur->parent()) {
                why = fmt::format("\"..\" goes above the top-level node \"{}\"", cur->name());
                return nullptr;
            }
            cur = cur->parent();
            continue;
        }
        Node* next = childByPart(cur, part);
        if (!next) {
            why = fmt::format("\"{}\" has no child \"{}\"", cur->name(), part);
            return nullptr;
        }
        cur = next;
    }
    return cur;
}

void applyTransform(const NodePlan& plan, Node& node) {
    node.setTag(plan.tag);
    node.setLayer(plan.layer);
    node.setLocalPosition(plan.position);
    node.setLocalRotation(plan.rotation);
    node.setLocalScale(plan.scale);
}

}  // namespace

// Walks depth first, a node's components before its children, and queues them in pending_ in the
// order advance later fills them. An unknown type is recorded and the walk goes on, so one build
// reports them all.
void TreeBuilder::createTree(const NodePlan& plan, Node& node) {
    applyTransform(plan, node);
    for (auto& cp : plan.components) {
        if (cp.missing) continue;  // logged when the plan was read
        Component* c = ComponentRegistry::instance().create(cp.type, node);
        if (!c) {
            problems_.add(cp.origin, fmt::format("unknown component type \"{}\"", cp.type));
            continue;
        }
        // Before awake, setEnabled just stores the flag, so no hook runs here.
        if (!cp.enabled) c->setEnabled(false);
        pending_.push_back({c, &cp, &node});
    }
    for (auto& childPlan : plan.children) {
        Node& child = node.createChild(childPlan.name);
        child.setActive(childPlan.active);
        createTree(childPlan, child);
    }
}

std::vector<Node*> TreeBuilder::build(const std::vector<const NodePlan*>& plans, Node* parent,
                                      const std::pair<vec3, quat>* place) {
    begin(plans, parent, place);
    // The first call passes 0 and only creates; pending_ is filled by then, so a second call
    // covers every component.
    while (!advance(pending_.size())) {
    }
    return finish();
}

void TreeBuilder::begin(const std::vector<const NodePlan*>& plans, Node* parent, const std::pair<vec3, quat>* place) {
    plans_ = plans;
    parent_ = parent;
    place_.reset();
    if (place) place_ = *place;
    roots_.clear();
    created_ = false;
    fieldsDone_ = 0;
    refs_.clear();
    pending_.clear();
    problems_ = {};
}

bool TreeBuilder::advance(size_t components) {
    if (!created_) {
        created_ = true;
        for (const NodePlan* plan : plans_) {
            Node& root = world_.create(plan->name, parent_);
            // Inactive from the first moment: no hook runs before every field is in place.
            root.setActive(false);
            roots_.push_back(&root);
            createTree(*plan, root);
        }
        // Comes after createTree, which sets the local transform from the plan and would overwrite
        // this.
        if (place_ && !roots_.empty()) {
            roots_.front()->setPosition(place_->first);
            roots_.front()->setRotation(place_->second);
        }
        return pending_.empty();
    }
    // With 5 components and slices of 2, the calls handle 2, 2 and 1, and the last returns true.
    for (size_t k = 0; k < components && fieldsDone_ < pending_.size(); ++k) {
        auto& p = pending_[fieldsDone_++];
        JsonFields f(p.plan->fields, p.plan->origin, &p.plan->keyOrigins, p.node, p.plan->rootUp, refs_, problems_);
        p.component->fields(f);
        f.warnUnvisited(p.plan->type);
    }
    return fieldsDone_ == pending_.size();
}

std::vector<Node*> TreeBuilder::finish() {
    for (auto& r : refs_) {
        std::vector<Node*> found;
        for (size_t i = 0; i < r.paths.size(); ++i) {
            // An empty path yields null without a problem, and still takes its slot so that a list
            // of references stays aligned with its paths.
            if (r.paths[i].empty()) {
                found.push_back(nullptr);
                continue;
            }
            std::string why;
            Node* n = resolvePath(r.from, r.rootUp, r.paths[i], roots_, world_, why);
            if (!n) problems_.add(r.places[i], fmt::format("no node at \"{}\" ({})", r.paths[i], why));
            found.push_back(n);
        }
        if (r.many)
            r.assignMany(std::move(found));
        else
            r.assignOne(found.front());
    }
    refs_.clear();
    std::vector<Node*> roots = std::move(roots_);
    roots_.clear();
    if (!problems_.empty()) {
        problems_.logAll();
        for (Node* r : roots) world_.destroyImmediate(r);
        return {};
    }
    // advance adds one root per plan, so the indices match. All references are set by now, so a
    // hook run by the first activation can follow a link into a later root.
    for (size_t i = 0; i < roots.size(); ++i) roots[i]->setActive(plans_[i]->active);
    return roots;
}

}  // namespace engine::content

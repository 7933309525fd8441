/*
 * Keeps a tree in which each parent owns its children, and works out world matrices only when they
 * are read. Changes to the local transform go through markWorldDirty, which marks the whole
 * subtree and renews its versions; localToWorld then rebuilds on demand. Setters in world space
 * convert to local values through the parent. Top-level nodes have no parent and sit in the
 * World's roots_ list, so sibling methods first pick the right list. Activity changes and new
 * components are handed on to the World.
 */
#include "engine/core/Node.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {
namespace {
// One counter serves all nodes, so two nodes never share a version and a remembered one need only
// be compared for equality.
uint64_t g_transformVersion = 1;
}

Node::Node(World& world, std::string name) : world_(&world), name_(std::move(name)), version_(g_transformVersion++) {}

Node::~Node() {
    // Children and components go with us; the World has already sent their hooks.
    components_.clear();
    children_.clear();
}

void Node::setLayer(int layer) {
    if (layer < 0 || layer > 31) {
        log::warn("node '{}': layer {} is outside 0..31, keeping {}", name_, layer, layer_);
        return;
    }
    layer_ = layer;
}

void Node::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // Under an inactive parent only the node's own flag changes here; it takes effect when the
    // parent becomes active and refreshes its children.
    refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void Node::refreshActive(bool parentActive) {
    bool now = parentActive && activeSelf_;
    if (now == activeInHierarchy_) {
        // Own state unchanged; children follow us, so nothing below changes either.
        return;
    }
    // Set before the World is called, so code run from there already sees the new state.
    activeInHierarchy_ = now;
    if (now) {
        // Awake/onEnable on this node's components first, then the children.
        for (size_t i = 0; i < components_.size(); ++i) world_->activate(*components_[i]);
        // Loops by index and reads size() each round, so the list may grow during a call without
        // leaving a dangling iterator.
        for (size_t i = 0; i < children_.size(); ++i) children_[i]->refreshActive(true);
    } else {
        for (size_t i = 0; i < components_.size(); ++i) world_->disable(*components_[i]);
        for (size_t i = 0; i < children_.size(); ++i) children_[i]->refreshActive(false);
    }
}

Node* Node::root() {
    Node* n = this;
    while (n->parent_) n = n->parent_;
    return n;
}

Node* Node::child(int index) const {
    if (index < 0 || index >= childCount()) {
        log::error("node '{}': no child at position {} (it has {})", name_, index, childCount());
        return nullptr;
    }
    return children_[index].get();
}

int Node::siblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : world_->roots_;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<int>(i);
    return -1;
}

void Node::setSiblingIndex(int index) {
    auto& list = parent_ ? parent_->children_ : world_->roots_;
    int cur = siblingIndex();
    if (cur < 0) return;
    // The node was found in the list, so the list is not empty and the upper bound is at least 0.
    index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    if (index == cur) return;
    auto self = std::move(list[cur]);
    // Only an empty pointer is erased, as `self` holds the node. Moving A to 2 in [A, B, C, D]
    // leaves [B, C, D], then gives [B, C, A, D], so `index` is the final position.
    list.erase(list.begin() + cur);
    list.insert(list.begin() + index, std::move(self));
}

void Node::setAsLastSibling() {
    const auto& list = parent_ ? parent_->children_ : world_->roots_;
    setSiblingIndex(static_cast<int>(list.size()) - 1);
}

bool Node::isChildOf(const Node* ancestor) const {
    for (const Node* n = parent_; n; n = n->parent_)
        if (n == ancestor) return true;
    return false;
}

void Node::setParent(Node* parent, bool keepWorld) {
    if (parent == parent_) return;
    // A cycle would make a subtree own itself, and every walk up parent_ would run forever.
    if (parent == this || (parent && parent->isChildOf(this))) {
        log::error("node '{}': cannot be moved under itself or its own child", name_);
        return;
    }
    vec3 wp;
    quat wr;
    vec3 ws;
    // Read before the move, since all three are computed through the old parent_.
    if (keepWorld) {
        wp = position();
        wr = rotation();
        ws = lossyScale();
    }
    std::unique_ptr<Node> self = world_->detach(this);
    parent_ = parent;
    if (parent) {
        parent->children_.push_back(std::move(self));
    } else {
        sceneId_ = world_->activeScene_;
        world_->roots_.push_back(std::move(self));
    }
    if (keepWorld) {
        // The setters convert through parent_, so it must already be the new parent.
        setPosition(wp);
        setRotation(wr);
        vec3 ps = parent ? parent->lossyScale() : vec3(1.f);
        // Divides by the parent's scale per axis: world 6 under a parent of -2 gives 6 / 2 * -1 =
        // -3. The lower bound avoids dividing by zero, and the small offset keeps the sign of a
        // zero scale from being 0.
        setLocalScale(ws / glm::max(glm::abs(ps), vec3(1e-9f)) * glm::sign(ps + vec3(1e-12f)));
    }
    // Without keepWorld no setter has run, yet the cached matrix still belongs to the old parent.
    markWorldDirty();
    // Comes last, so components woken or disabled by the move find the node in its new place.
    refreshActive(parent ? parent->activeInHierarchy_ : true);
}

Node& Node::createChild(std::string name) { return world_->create(std::move(name), this); }

Node* Node::find(std::string_view path) const {
    const Node* cur = this;
    // Takes one part per round and never goes back: with two children named "A", only the first is
    // searched for "A/B". Empty parts stay in place, so "A//B" equals "A/B" and an empty path
    // gives this node; ".." above the top gives null.
    while (!path.empty() && cur) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Node* next = nullptr;
        if (part == "." || part.empty())
            next = cur;
        else if (part == "..")
            next = cur->parent_;
        else
            for (auto& c : cur->children_)
                if (c->name_ == part) {
                    next = c.get();
                    break;
                }
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Node*>(cur);
}

Node* Node::findDeep(std::string_view name) {
    if (name_ == name) return this;
    for (auto& c : children_)
        if (Node* n = c->findDeep(name)) return n;
    return nullptr;
}

std::string Node::pathFrom(const Node* ancestor) const {
    std::vector<const Node*> chain;
    // When `ancestor` is null or not above this node, the chain runs to the root and includes its
    // name; when it is this node, the path is empty.
    for (const Node* n = this; n && n != ancestor; n = n->parent_) chain.push_back(n);
    std::string path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!path.empty()) path += '/';
        path += (*it)->name_;
    }
    return path;
}

// ---- transform

void Node::markWorldDirty() {
    version_ = g_transformVersion++;
    if (worldDirty_) {
        // Children may still be clean if they were read since; walk them anyway only when needed.
    }
    worldDirty_ = true;
    // Goes on below nodes that are already dirty, because each descendant's version must change
    // too.
    for (auto& c : children_) c->markWorldDirty();
}

uint64_t Node::transformVersion() const { return version_; }

void Node::setLocalPosition(const vec3& p) {
    localPosition_ = p;
    markWorldDirty();
}
void Node::setLocalRotation(const quat& q) {
    // Kept at unit length, so repeated small turns do not drift into a scale in the matrix.
    localRotation_ = glm::normalize(q);
    markWorldDirty();
}
void Node::setLocalScale(const vec3& s) {
    localScale_ = s;
    markWorldDirty();
}

const mat4& Node::localToWorld() const {
    if (worldDirty_) {
        mat4 local = glm::translate(mat4(1.f), localPosition_) * glm::mat4_cast(localRotation_) *
                     glm::scale(mat4(1.f), localScale_);
        // Asking the parent first refreshes every dirty ancestor on the way, so a clean node has
        // clean ancestors. `local` scales, then rotates, then moves.
        world_matrix_ = parent_ ? parent_->localToWorld() * local : local;
        worldDirty_ = false;
    }
    return world_matrix_;
}

mat4 Node::worldToLocal() const { return glm::inverse(localToWorld()); }

vec3 Node::position() const { return vec3(localToWorld()[3]); }

void Node::setPosition(const vec3& p) { setLocalPosition(parent_ ? vec3(parent_->worldToLocal() * vec4(p, 1.f)) : p); }

quat Node::rotation() const {
    quat q = localRotation_;
    // Parents multiply on the left, giving root * ... * local. Using the quaternions instead of
    // the matrix keeps scale out of the result.
    for (const Node* n = parent_; n; n = n->parent_) q = n->localRotation_ * q;
    return q;
}

// Solves parentRotation * local = q for the local rotation.
void Node::setRotation(const quat& q) { setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q); }

vec3 Node::lossyScale() const {
    vec3 s = localScale_;
    // A plain product per axis that ignores rotations in between. Under a parent scaled (2, 1, 1),
    // a child turned 90 degrees about Y still reports (2, 1, 1), though its own Z axis is the one
    // stretched.
    for (const Node* n = parent_; n; n = n->parent_) s *= n->localScale_;
    return s;
}

vec3 Node::forward() const { return glm::normalize(rotation() * vec3(0, 0, 1)); }
vec3 Node::right() const { return glm::normalize(rotation() * vec3(1, 0, 0)); }
vec3 Node::up() const { return glm::normalize(rotation() * vec3(0, 1, 0)); }

vec3 Node::transformPoint(const vec3& local) const { return vec3(localToWorld() * vec4(local, 1.f)); }
vec3 Node::inverseTransformPoint(const vec3& world) const { return vec3(worldToLocal() * vec4(world, 1.f)); }
// Uses rotation only, so a direction keeps its length; transformPoint also applies scale and
// position.
vec3 Node::transformDirection(const vec3& local) const { return rotation() * local; }
vec3 Node::inverseTransformDirection(const vec3& world) const { return glm::inverse(rotation()) * world; }

void Node::lookAt(const vec3& target, const vec3& up) {
    vec3 d = target - position();
    // A target at the node's own position gives no direction, so the rotation stays.
    if (glm::length(d) < 1e-6f) return;
    setRotation(lookRotation(d, up));
}

// ---- components

void Node::attach(std::unique_ptr<Component> c) {
    c->node_ = this;
    // Moving the unique_ptr does not move the component, so the reference stays valid. The
    // component has its node and is in the list before the World hears of it.
    Component& ref = *c;
    components_.push_back(std::move(c));
    world_->componentAttached(ref);
}

bool Node::isBeingRemoved(const Component* c) { return c->destroyPending_; }

void Node::removeComponent(Component* c) {
    auto it = std::find_if(components_.begin(), components_.end(), [c](auto& p) { return p.get() == c; });
    // Erasing destroys the component, so `c` dangles afterwards; a pointer that is not in this
    // node's list changes nothing.
    if (it != components_.end()) components_.erase(it);
}

}  // namespace engine

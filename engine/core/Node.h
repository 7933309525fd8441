#pragma once
// Node: the spine of a scene. A node has a name, tag and layer, its own active flag, an
// ordered list of children (the parent owns them), a local transform and components.
//
// Nodes are created through World::create or Node::createChild and destroyed through
// World::destroy, which takes effect at the end of the frame. Hold nodes across frames as
// Ref<Node>; a raw pointer is fine within one call.
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class Component;
class World;

namespace detail {
// A small dense number for each concrete component type, given on first use.
int componentTypeIndex(const std::type_info& type);
}  // namespace detail

// `c` as a T, or null. Lookups by type run every frame over many components; dynamic_cast
// compares type names as strings, so each (T, concrete type) pair is answered once and kept.
template <class T, class C>
T* componentAs(C* c) {
    if constexpr (std::is_same_v<T, C>) {
        return c;
    } else {
        static std::vector<signed char> answers;  // by type index: -1 not asked, 0 no, 1 yes
        const auto index = static_cast<size_t>(c->typeIndex());
        if (index >= answers.size()) answers.resize(index + 1, -1);
        signed char& known = answers[index];
        if (known < 0) known = dynamic_cast<T*>(c) != nullptr;
        if (!known) return nullptr;
        if constexpr (std::is_base_of_v<C, T>)
            return static_cast<T*>(c);
        else
            return dynamic_cast<T*>(c);  // an interface beside the component base
    }
}

class Node final : public Object {
public:
    ~Node() override;

    // ---- identity
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }  // 0..31
    void setLayer(int layer);
    World& world() const { return *world_; }

    // ---- activity
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    // ---- hierarchy
    Node* parent() const { return parent_; }
    Node* root();
    int childCount() const { return static_cast<int>(children_.size()); }
    Node* child(int index) const;  // null (and a log line) when out of range
    int siblingIndex() const;
    void setSiblingIndex(int index);
    void setAsFirstSibling() { setSiblingIndex(0); }
    void setAsLastSibling();
    // Moves this node under `parent` (null: to the scene's top level). With keepWorld the node
    // stays where it is in the world; otherwise its local transform is kept.
    void setParent(Node* parent, bool keepWorld = true);
    Node& createChild(std::string name);
    // A direct child by name, or a path of names separated by '/' ("Canvas/Win/Button").
    Node* find(std::string_view path) const;
    // The first node of this subtree (this node included) with the given name, depth first.
    Node* findDeep(std::string_view name);
    bool isChildOf(const Node* ancestor) const;
    // Path from `ancestor` (exclusive) down to this node, e.g. "Body/Head".
    std::string pathFrom(const Node* ancestor) const;
    const std::vector<std::unique_ptr<Node>>& children() const { return children_; }

    // ---- local transform
    const vec3& localPosition() const { return localPosition_; }
    const quat& localRotation() const { return localRotation_; }
    const vec3& localScale() const { return localScale_; }
    void setLocalPosition(const vec3& p);
    void setLocalRotation(const quat& q);
    void setLocalScale(const vec3& s);
    vec3 localEulerAngles() const { return quatToEuler(localRotation_); }
    void setLocalEulerAngles(const vec3& degrees) { setLocalRotation(eulerToQuat(degrees)); }

    // ---- world transform
    const mat4& localToWorld() const;
    mat4 worldToLocal() const;
    vec3 position() const;
    void setPosition(const vec3& p);
    quat rotation() const;
    void setRotation(const quat& q);
    vec3 eulerAngles() const { return quatToEuler(rotation()); }
    void setEulerAngles(const vec3& degrees) { setRotation(eulerToQuat(degrees)); }
    vec3 lossyScale() const;
    vec3 forward() const;  // +Z
    vec3 right() const;    // +X
    vec3 up() const;       // +Y
    vec3 transformPoint(const vec3& local) const;
    vec3 inverseTransformPoint(const vec3& world) const;
    vec3 transformDirection(const vec3& local) const;
    vec3 inverseTransformDirection(const vec3& world) const;
    void lookAt(const vec3& target, const vec3& up = vec3(0, 1, 0));
    void translate(const vec3& delta) { setPosition(position() + delta); }
    // Bumped whenever this node's world transform may have changed (own or an ancestor's move).
    uint64_t transformVersion() const;

    // ---- components
    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        attach(std::move(c));
        return ref;
    }
    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (auto* t = componentAs<T>(c.get()); t && !isBeingRemoved(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = componentAs<T>(c.get()); t && !isBeingRemoved(c.get())) out.push_back(t);
        return out;
    }
    template <class T>
    T* getComponentInParent() const {  // this node first, then up the parents
        for (const Node* n = this; n; n = n->parent_)
            if (auto* t = n->getComponent<T>()) return t;
        return nullptr;
    }
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {  // this node first, depth first
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = getComponent<T>()) return t;
        for (auto& ch : children_)
            if (auto* t = ch->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collect<T>(out, includeInactive);
        return out;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class World;
    friend class Component;
    Node(World& world, std::string name);

    void attach(std::unique_ptr<Component> c);
    static bool isBeingRemoved(const Component* c);
    void markWorldDirty();
    void refreshActive(bool parentActive);
    void removeComponent(Component* c);  // called by World when a deferred destroy lands
    template <class T>
    void collect(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto& c : components_)
            if (auto* t = componentAs<T>(c.get()); t && !isBeingRemoved(c.get())) out.push_back(t);
        for (auto& ch : children_) ch->collect<T>(out, includeInactive);
    }

    World* world_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyPending_ = false;
    int sceneId_ = 0;  // for top-level nodes: which scene they belong to (0 = kept across loads)
    Node* parent_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::unique_ptr<Component>> components_;

    vec3 localPosition_{0.f};
    quat localRotation_{1.f, 0.f, 0.f, 0.f};
    vec3 localScale_{1.f};
    mutable mat4 world_matrix_{1.f};
    mutable bool worldDirty_ = true;
    uint64_t version_ = 0;
};

// ---- quiet helpers
// For content that may legitimately be short or absent (an optional sign, a panel a test left
// out): each takes a null node and answers null or does nothing, without the log line that
// Node::child writes, so a chain of them needs no test between the steps.

// The child at `index`, or null when `n` is null or has no such child.
inline Node* childAt(const Node* n, int index) {
    return n && index >= 0 && index < n->childCount() ? n->children()[static_cast<size_t>(index)].get() : nullptr;
}
// Down a path of child positions: childAt(n, {2, 0, 1}) is childAt(childAt(childAt(n, 2), 0), 1).
inline Node* childAt(Node* n, std::initializer_list<int> path) {
    Node* at = n;
    for (int index : path) at = childAt(at, index);
    return at;
}
inline void setActive(Node* n, bool active) {
    if (n) n->setActive(active);
}

}  // namespace engine

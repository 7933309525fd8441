/*
 * Turns content JSON into trees of TNode that tests can query by child index, name or path. Loader
 * reads and caches each file, and build() makes one node at a time: it starts from a nested prefab
 * or a blank node, then lays the root values, added components, added children and path overrides
 * over it, in that order. Prefabs nest because build() and loadPrefab() call each other. A failure
 * travels up that recursion as a null pointer, with the reason left in Loader::error. Transforms
 * are worked out from the parent chain on request, so nodes store local values only.
 */
#pragma once
// A read-only view of authored content for shape checks: loads a prefab or scene file, expands
// nested prefabs (with their root overrides, added components and children, and the simple
// path overrides of name / tag / layer / active), and computes world transforms. It reads the
// JSON directly, so the shapes can be checked whether or not every game component type is
// registered yet.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

namespace contenttest {

using Json = nlohmann::json;

inline std::filesystem::path contentDir() { return THROWLINE_CONTENT_DIR; }

struct Comp {
    std::string type;
    bool enabled = true;
    // Starts as an object, not null, because value() throws on anything else; a component without
    // fields can still be asked for defaults.
    Json fields = Json::object();
};

struct TNode {
    std::string name = "Node";
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    glm::vec3 position{0.f};
    // The glm constructor takes w first, so this is the identity rotation.
    glm::quat rotation{1, 0, 0, 0};
    glm::vec3 scale{1.f};
    std::vector<Comp> comps;
    std::vector<std::unique_ptr<TNode>> children;
    // Not owned: the parent holds this node through children. Null on a root.
    TNode* parent = nullptr;
    std::string prefab;  // the content path it was instanced from, if any

    size_t childCount() const { return children.size(); }
    // Null past the end, so check childCount() before dereferencing.
    TNode* child(size_t i) const { return i < children.size() ? children[i].get() : nullptr; }
    const Comp* comp(const std::string& type) const {
        for (auto& c : comps)
            if (c.type == type) return &c;
        return nullptr;
    }
    bool has(const std::string& type) const { return comp(type) != nullptr; }
    TNode* find(const std::string& n) const {
        for (auto& c : children)
            if (c->name == n) return c.get();
        return nullptr;
    }
    // Every node of the subtree, this one first.
    void walk(const std::function<void(const TNode&)>& f) const {
        f(*this);
        for (auto& c : children) c->walk(f);
    }
    // Scale applies first, then rotation, then translation.
    glm::mat4 local() const {
        return glm::translate(glm::mat4(1), position) * glm::mat4_cast(rotation) * glm::scale(glm::mat4(1), scale);
    }
    // Climbs to the root on every call and caches nothing, so it is right only once parent links
    // are set.
    glm::mat4 world() const { return parent ? parent->world() * local() : local(); }
    glm::vec3 worldPos() const { return glm::vec3(world()[3]); }
    bool activeInHierarchy() const { return active && (!parent || parent->activeInHierarchy()); }
    std::string path() const { return parent ? parent->path() + "/" + name : name; }
    // "a/#1/b" relative to this node, like the format's node paths.
    const TNode* at(const std::string& p) const {
        // An empty path or "." is the node itself, which is how an override addresses the prefab
        // root.
        if (p.empty() || p == ".") return this;
        const TNode* n = this;
        std::stringstream ss(p);
        std::string seg;
        // Stops at the first step that leads nowhere and returns null. "#1/#0" takes child 1, then
        // its child 0; ".." from a root gives null.
        while (n && std::getline(ss, seg, '/')) {
            if (seg == "..")
                n = n->parent;
            else if (!seg.empty() && seg[0] == '#')
                n = n->child(size_t(std::stoi(seg.substr(1))));
            else
                n = n->find(seg);
        }
        return n;
    }
};

// A single number fills all three axes, so 2 becomes (2, 2, 2). Any other shape, null included,
// gives def.
inline glm::vec3 vec(const Json& j, glm::vec3 def) {
    if (j.is_number()) return glm::vec3(j.get<float>());
    if (j.is_array() && j.size() == 3) return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
    return def;
}
inline glm::quat euler(const Json& j) {
    // Four numbers are a quaternion stored x, y, z, w, while glm takes w first: [0, 0, 0, 1] is
    // the identity. Anything else is read as angles in degrees.
    if (j.is_array() && j.size() == 4)
        return glm::quat(j[3].get<float>(), j[0].get<float>(), j[1].get<float>(), j[2].get<float>());
    glm::vec3 d = vec(j, glm::vec3(0));
    glm::vec3 r = glm::radians(d);
    // Z first, then X, then Y
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

class Loader {
public:
    // Null with `error` set when the file is missing, unparsable or nests itself.
    std::unique_ptr<TNode> loadPrefab(const std::string& contentPath) {
        // The pointer stays valid while nested prefabs add to the cache, since std::map never
        // moves its entries.
        const Json* j = file(contentPath);
        if (!j) return nullptr;
        auto n = build(*j, stem(contentPath));
        // Set after build(), so when the root is itself an instance of another prefab the outer
        // path replaces the inner one.
        if (n) n->prefab = contentPath;
        return n;
    }
    std::vector<std::unique_ptr<TNode>> loadScene(const std::string& contentPath) {
        std::vector<std::unique_ptr<TNode>> out;
        const Json* j = file(contentPath);
        if (!j || !j->contains("nodes")) {
            // Keeps the reason file() has already recorded.
            if (error.empty()) error = contentPath + ": no \"nodes\"";
            return out;
        }
        for (auto& n : (*j)["nodes"]) {
            auto t = build(n, "Node");
            if (!t) return {};
            out.push_back(std::move(t));
        }
        return out;
    }
    const Json* file(const std::string& contentPath) {
        std::string key = contentPath;
        // "a/b.json" and "a/b" share one cache entry.
        if (key.size() > 5 && key.substr(key.size() - 5) == ".json") key = key.substr(0, key.size() - 5);
        auto it = cache_.find(key);
        if (it != cache_.end()) return &it->second;
        std::ifstream f(contentDir() / (key + ".json"));
        if (!f) {
            error = key + ": not found";
            return nullptr;
        }
        try {
            Json j = Json::parse(f);
            // Stored only after parsing succeeds, so a broken file leaves no entry behind.
            return &(cache_[key] = std::move(j));
        } catch (const std::exception& e) {
            error = key + ": " + e.what();
            return nullptr;
        }
    }

    std::string error;

private:
    static std::string stem(const std::string& p) {
        auto s = p.find_last_of('/');
        return s == std::string::npos ? p : p.substr(s + 1);
    }

    std::unique_ptr<TNode> build(const Json& j, const std::string& defaultName) {
        std::unique_ptr<TNode> n;
        if (j.contains("prefab")) {
            std::string path = j["prefab"].get<std::string>();
            // stack_ holds the nested paths now being built. The outermost path is not pushed, so
            // if A holds B and B holds A, the loop is caught when B comes round again.
            if (std::find(stack_.begin(), stack_.end(), path) != stack_.end()) {
                error = path + ": nests itself";
                return nullptr;
            }
            stack_.push_back(path);
            n = loadPrefab(path);
            stack_.pop_back();
            if (!n) return nullptr;
        } else {
            n = std::make_unique<TNode>();
            n->name = defaultName;
        }
        // Only keys that are present replace a value; the rest keep what the nested prefab set.
        if (j.contains("name")) n->name = j["name"].get<std::string>();
        if (j.contains("tag")) n->tag = j["tag"].get<std::string>();
        if (j.contains("layer")) n->layer = j["layer"].get<int>();
        if (j.contains("active")) n->active = j["active"].get<bool>();
        if (j.contains("position")) n->position = vec(j["position"], glm::vec3(0));
        if (j.contains("rotation")) n->rotation = euler(j["rotation"]);
        if (j.contains("scale")) n->scale = vec(j["scale"], glm::vec3(1));
        if (j.contains("components"))
            for (auto& c : j["components"]) {
                Comp comp;
                comp.type = c.value("type", "");
                comp.enabled = c.value("enabled", true);
                if (c.contains("fields")) comp.fields = c["fields"];
                n->comps.push_back(std::move(comp));
            }
        if (j.contains("children"))
            for (auto& c : j["children"]) {
                auto child = build(c, "Node");
                if (!child) return nullptr;
                // The node lives on the heap, so this pointer stays good when n is moved out to
                // the caller.
                child->parent = n.get();
                n->children.push_back(std::move(child));
            }
        // Runs last, so paths can also reach the children added above. Entries apply in order, and
        // a rename affects the name lookups of later ones.
        if (j.contains("overrides"))
            for (auto& o : j["overrides"]) {
                TNode* target = const_cast<TNode*>(n->at(o.value("path", ".")));
                if (!target) {
                    error = "override path " + o.value("path", "") + " not found under " + n->name;
                    return nullptr;
                }
                if (o.contains("component")) {
                    Comp* c = nullptr;
                    for (auto& k : target->comps)
                        if (o["component"] == k.type) c = &k;
                    if (!c) {
                        error = "override component " + o["component"].get<std::string>() + " not found";
                        return nullptr;
                    }
                    // Merge patch keeps unnamed keys, removes keys set to null and replaces arrays
                    // whole: {"a":1,"b":2} patched with {"b":null,"c":3} gives {"a":1,"c":3}.
                    if (o.contains("fields")) c->fields.merge_patch(o["fields"]);
                    if (o.contains("enabled")) c->enabled = o["enabled"].get<bool>();
                    continue;
                }
                if (o.contains("name")) target->name = o["name"].get<std::string>();
                if (o.contains("tag")) target->tag = o["tag"].get<std::string>();
                if (o.contains("active")) target->active = o["active"].get<bool>();
                if (o.contains("layer")) target->layer = o["layer"].get<int>();
                if (o.contains("position")) target->position = vec(o["position"], glm::vec3(0));
                if (o.contains("scale")) target->scale = vec(o["scale"], glm::vec3(1));
            }
        return n;
    }

    std::map<std::string, Json> cache_;
    std::vector<std::string> stack_;
};

// The prefab at `contentPath`, or null after a failed expectation that says why it did not load.
inline std::unique_ptr<TNode> load(const std::string& contentPath) {
    // The tree copies its fields out of the JSON, so it outlives this loader. The expectation does
    // not stop the caller, which must assert on the result itself.
    Loader l;
    auto n = l.loadPrefab(contentPath);
    EXPECT_NE(n, nullptr) << l.error;
    return n;
}

}  // namespace contenttest

#pragma once
// Fields: how content sets a component's fields. A component lists its fields once:
//
//   void fields(Fields& f) override {
//       f("mass", mass);            // number
//       f("target", target);        // Ref<Node>: a path relative to the prefab root
//       f("animator", animator);    // Ref<Animator>: that node's component
//       f("mesh", mesh);            // std::shared_ptr<Mesh>: an asset path
//       f("speeds", speeds);        // std::vector<float>
//   }
//
// A field absent from the content keeps its default. A field of the wrong type is reported
// with the file and the place inside it, and keeps its default too.
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class Node;
class Component;

class Fields {
public:
    virtual ~Fields() = default;

    virtual void field(const char* name, bool& v) = 0;
    virtual void field(const char* name, int& v) = 0;
    virtual void field(const char* name, float& v) = 0;
    virtual void field(const char* name, double& v) = 0;
    virtual void field(const char* name, std::string& v) = 0;
    virtual void field(const char* name, vec2& v) = 0;
    virtual void field(const char* name, vec3& v) = 0;
    virtual void field(const char* name, vec4& v) = 0;
    virtual void field(const char* name, quat& v) = 0;   // [x, y, z] Euler degrees or [x, y, z, w]
    virtual void field(const char* name, Color& v) = 0;  // [r, g, b(, a)] or "#rrggbb(aa)"
    virtual void field(const char* name, std::vector<bool>& v) = 0;
    virtual void field(const char* name, std::vector<int>& v) = 0;
    virtual void field(const char* name, std::vector<float>& v) = 0;
    virtual void field(const char* name, std::vector<std::string>& v) = 0;
    virtual void field(const char* name, std::vector<vec3>& v) = 0;
    // A node path, resolved once the whole prefab or scene is built.
    virtual void nodeRef(const char* name, std::function<void(Node*)> assign) = 0;
    virtual void nodeRefs(const char* name, std::function<void(std::vector<Node*>)> assign) = 0;
    // A nested object / an array of nested objects.
    virtual void object(const char* name, const std::function<void(Fields&)>& visit) = 0;
    virtual void objects(const char* name, const std::function<void(size_t count)>& resize,
                         const std::function<void(size_t index, Fields&)>& visit) = 0;

    template <class T>
    void operator()(const char* name, T& v) {
        if constexpr (std::is_enum_v<T>) {
            int i = static_cast<int>(v);
            field(name, i);
            v = static_cast<T>(i);
        } else if constexpr (requires(T & t, Fields & f) { t.fields(f); }) {
            object(name, [&v](Fields& f) { v.fields(f); });
        } else {
            field(name, v);
        }
    }
    template <class T>
    void operator()(const char* name, Ref<T>& v) {
        nodeRef(name, [&v](Node* n) { v = resolveRef<T>(n); });
    }
    template <class T>
    void operator()(const char* name, std::vector<Ref<T>>& v) {
        nodeRefs(name, [&v](const std::vector<Node*>& nodes) {
            v.clear();
            for (Node* n : nodes) v.push_back(resolveRef<T>(n));
        });
    }
    template <class T>
    void operator()(const char* name, std::shared_ptr<T>& v) {
        std::string path;
        field(name, path);
        if (!path.empty()) v = Assets::load<T>(path);
    }
    template <class T>
    void operator()(const char* name, std::vector<std::shared_ptr<T>>& v) {
        std::vector<std::string> paths;
        field(name, paths);
        if (paths.empty()) return;
        v.clear();
        for (auto& p : paths) v.push_back(p.empty() ? nullptr : Assets::load<T>(p));
    }
    template <class T>
    requires requires(T& t, Fields& f) { t.fields(f); }
    void operator()(const char* name, std::vector<T>& v) {
        objects(
            name, [&v](size_t n) { v.resize(n); }, [&v](size_t i, Fields& f) { v[i].fields(f); });
    }

private:
    template <class T>
    static T* resolveRef(Node* n);
};

}  // namespace engine

#include "engine/core/Node.h"

template <class T>
T* engine::Fields::resolveRef(Node* n) {
    if (!n) return nullptr;
    if constexpr (std::is_same_v<T, Node>)
        return n;
    else
        return n->getComponent<T>();
}

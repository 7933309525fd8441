#pragma once
// JsonFields: the Fields visitor that reads a component's fields from content JSON.
//
// Each kind is read with its type checked; a wrong type is reported as
// "file: place.of.field: expected ..., got ..." and the field keeps its default. Node paths are
// not looked up here: they are queued, and resolved once the whole tree exists.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/content/ContentPlan.h"
#include "engine/core/Fields.h"

namespace engine::content {

// A node path waiting for the tree to be complete.
struct RefRequest {
    Node* from = nullptr;  // the component's node
    int rootUp = 0;        // levels up from `from` to the root the path is relative to
    std::vector<std::string> paths;
    std::vector<Origin> places;  // one per path
    bool many = false;
    std::function<void(Node*)> assignOne;
    std::function<void(std::vector<Node*>)> assignMany;
};

class JsonFields final : public Fields {
public:
    // `keyOrigins` names where overridden top-level keys came from (may be null).
    JsonFields(const Json& object, Origin origin, const std::map<std::string, Origin>* keyOrigins, Node* from,
               int rootUp, std::vector<RefRequest>& refs, Problems& problems);

    // Logs a warning for each key that no field() call asked for (usually a typo), naming `owner`.
    void warnUnvisited(std::string_view owner) const;

    void field(const char* name, bool& v) override;
    void field(const char* name, int& v) override;
    void field(const char* name, float& v) override;
    void field(const char* name, double& v) override;
    void field(const char* name, std::string& v) override;
    void field(const char* name, vec2& v) override;
    void field(const char* name, vec3& v) override;
    void field(const char* name, vec4& v) override;
    void field(const char* name, quat& v) override;
    void field(const char* name, Color& v) override;
    void field(const char* name, std::vector<bool>& v) override;
    void field(const char* name, std::vector<int>& v) override;
    void field(const char* name, std::vector<float>& v) override;
    void field(const char* name, std::vector<std::string>& v) override;
    void field(const char* name, std::vector<vec3>& v) override;
    void nodeRef(const char* name, std::function<void(Node*)> assign) override;
    void nodeRefs(const char* name, std::function<void(std::vector<Node*>)> assign) override;
    void object(const char* name, const std::function<void(Fields&)>& visit) override;
    void objects(const char* name, const std::function<void(size_t count)>& resize,
                 const std::function<void(size_t index, Fields&)>& visit) override;

private:
    // The value of `name`, or null when it is absent or JSON null (keep the default).
    const Json* find(const char* name);
    Origin originOf(const char* name) const;
    template <class T, class Read>
    void readScalar(const char* name, T& v, Read read);
    template <class T, class Read>
    void readArray(const char* name, std::vector<T>& v, const char* what, Read read);

    const Json& object_;
    Origin origin_;
    const std::map<std::string, Origin>* keyOrigins_;
    Node* from_;
    int rootUp_;
    std::vector<RefRequest>& refs_;
    Problems& problems_;
    std::set<std::string> visited_;
};

}  // namespace engine::content

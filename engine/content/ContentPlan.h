#pragma once
// The checked, expanded form of a prefab or scene file: what instantiation walks. Private to
// engine/content (it carries nlohmann json, which must stay out of widely included headers).
//
// Parsing checks everything that does not need a live component: JSON syntax, node keys and
// their types, component type names, nested prefabs (expanded in place, overrides applied).
// Field values stay JSON until a component reads them through JsonFields at instantiation.
#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine::content {

using Json = nlohmann::json;

// Where a value came from: the content file and the place inside it ("children[1].fields.x").
struct Origin {
    std::string file;
    std::string place;

    Origin key(std::string_view name) const;
    Origin index(size_t i) const;
    // "file: place: message" (or "file: message" at the top of the file).
    std::string describe(std::string_view message) const;
};

// Errors found while loading one file or building one tree; logged together by the caller.
class Problems {
public:
    void add(const Origin& at, std::string_view message) { lines_.push_back(at.describe(message)); }
    void addLine(std::string line) { lines_.push_back(std::move(line)); }
    bool empty() const { return lines_.empty(); }
    const std::vector<std::string>& lines() const { return lines_; }
    void logAll() const;

private:
    std::vector<std::string> lines_;
};

// A list shared between plans until one of them changes it. A nested prefab is used many times
// (a road piece sits six times in every map): each use shares the prefab's own lists, and an
// override copies only the lists on the way to what it changes.
template <class T>
class SharedList {
public:
    const std::vector<T>& items() const { return items_ ? *items_ : none(); }
    auto begin() const { return items().begin(); }
    auto end() const { return items().end(); }
    size_t size() const { return items().size(); }
    bool empty() const { return items().empty(); }
    const T& operator[](size_t i) const { return items()[i]; }
    // The list for writing: a private copy when another plan still shares it.
    std::vector<T>& edit() {
        if (!items_)
            items_ = std::make_shared<std::vector<T>>();
        else if (items_.use_count() > 1)
            items_ = std::make_shared<std::vector<T>>(*items_);
        return *items_;
    }

private:
    static const std::vector<T>& none() {
        static const std::vector<T> nothing;
        return nothing;
    }
    std::shared_ptr<std::vector<T>> items_;
};

struct ComponentPlan {
    std::string type;
    bool enabled = true;
    Json fields = Json::object();
    Origin origin;                             // of the fields object
    std::map<std::string, Origin> keyOrigins;  // fields replaced by an override, and where
    int rootUp = 0;                            // levels from the node up to the root its node paths are relative to
    bool missing = false;                      // its type is not registered: skipped when the tree is built
};

struct NodePlan {
    std::string name = "Node";
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    vec3 position{0.f};
    quat rotation{1.f, 0.f, 0.f, 0.f};
    vec3 scale{1.f};
    SharedList<ComponentPlan> components;
    SharedList<NodePlan> children;
    Origin origin;
};

// A parsed file: one root for a prefab, the top-level nodes for a scene.
struct Document {
    std::string file;
    std::vector<NodePlan> roots;
};

// JSON text -> tree; on a syntax error adds "file: parse error at line L, column C: ...".
bool parseJson(std::string_view text, const std::string& file, Json& out, Problems& problems);

// Node object -> plan, loading and expanding nested prefabs. `depth` is how far below its
// file's root the node is (component paths are relative to that root).
bool parseNode(const Json& j, const Origin& at, int depth, NodePlan& out, Problems& problems);

// A prefab file: one node object. The root's name defaults to the file's stem.
bool parsePrefab(const Json& j, const std::string& file, Document& out, Problems& problems);
// A scene file: {"nodes": [...]}. Only checks the outer shape; nodes are parsed one by one so a
// loader can spread the work over frames.
bool checkSceneShape(const Json& j, const std::string& file, Problems& problems);

// [x, y, z] Euler degrees or [x, y, z, w]; `why` says what is wrong otherwise.
bool readRotationValue(const Json& j, quat& out, std::string& why);

// Prefab files being loaded right now on this thread, outermost first (to catch a prefab that
// nests itself).
std::vector<std::string>& loadingChain();

// The file label used in messages: the path relative to the content root, with '/'.
std::string contentLabel(const std::string& contentPath, const char* ending);

}  // namespace engine::content

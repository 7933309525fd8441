#pragma once
// Prefab: a node tree loaded from content/Prefabs/**.json, checked once at load and
// instantiated any number of times.
//
//   auto enemy = Assets::load<Prefab>("Prefabs/Enemies/small_0");   // null when broken
//   Node* e = instantiate(enemy, mapRoot);                            // null when it fails
//
// Instantiation builds the whole tree inactive, sets every component's fields, resolves the
// node references, and only then activates the root: awake and onEnable see their fields set.
// The file format is described in content/README.md.
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace engine {

class Node;
namespace content {
struct Document;
}

class Prefab {
public:
    explicit Prefab(std::unique_ptr<content::Document> document);
    ~Prefab();
    Prefab(const Prefab&) = delete;
    Prefab& operator=(const Prefab&) = delete;

    // Parses and checks a prefab from JSON text; `file` names it in messages. Null (with the
    // problems logged) when the text is not a valid prefab.
    static std::shared_ptr<Prefab> fromText(std::string_view text, std::string file);
    // Registers the loader behind Assets::load<Prefab>(path) (path under content/, ".json" optional).
    static void registerLoader();

    // The content file this prefab came from, e.g. "Prefabs/Enemy.json".
    const std::string& file() const;
    // Name of the root node as instantiated (instances keep it: no suffix is added), so a list
    // of templates can be searched by name.
    const std::string& rootName() const;
    const std::string& name() const { return rootName(); }

    const content::Document& document() const { return *document_; }

private:
    std::unique_ptr<content::Document> document_;
};

// The new root (under `parent`, or at the top level of the active scene when parent is null),
// or null when the prefab is null or a field or node path in it is wrong (logged with the file
// and the place). Uses the world of `parent`, else World::current().
Node* instantiate(const Prefab& prefab, Node* parent = nullptr);
Node* instantiate(const std::shared_ptr<Prefab>& prefab, Node* parent = nullptr);
// Same, with the root placed at a world position and rotation.
Node* instantiate(const std::shared_ptr<Prefab>& prefab, const vec3& position, const quat& rotation,
                  Node* parent = nullptr);

}  // namespace engine

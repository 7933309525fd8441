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
    explicit Prefab(std::shared_ptr<const content::Document> document);
    ~Prefab();
    Prefab(const Prefab&) = delete;
    Prefab& operator=(const Prefab&) = delete;

    // Parses and checks a prefab from JSON text; `file` names it in messages. Null (with the
    // problems logged) when the text is not a valid prefab.
    static std::shared_ptr<Prefab> fromText(std::string_view text, const std::string& file);
    // Registers the loader behind Assets::load<Prefab>(path) (path under content/, ".json" optional).
    static void registerLoader();
    // While on, text parsed once (the same file, the same bytes) gives the same checked tree,
    // whatever the asset cache lets go; off forgets them all. Plans are immutable. For a
    // process that builds the same content over and over (a test that boots the game once for
    // each window size), not for the game, which lets deferred plans go to keep its memory low.
    static void sharePlans(bool on);
    // A prefab read only when it is built, and let go again afterwards: for big trees built
    // once in a while (a level's map), so that a list of many costs nothing until one is used.
    // Null (logged) when there is no such file; a broken file fails when it is built.
    static std::shared_ptr<Prefab> deferred(const std::string& path);
    // A prefab read the first time it is used (or warmed with plan()) and kept from then on,
    // in the asset cache like a loaded one: for a long list of big templates.
    static std::shared_ptr<Prefab> onDemand(const std::string& path);

    // The content file this prefab came from, e.g. "Prefabs/Enemy.json".
    const std::string& file() const;
    // Name of the root node as instantiated (instances keep it: no suffix is added), so a list
    // of templates can be searched by name.
    const std::string& rootName() const;
    const std::string& name() const { return rootName(); }

    // The checked tree; a deferred prefab reads it for the caller, who holds it while in use
    // (null when the file is broken).
    std::shared_ptr<const content::Document> plan() const;
    const content::Document& document() const;

private:
    Prefab() = default;
    std::shared_ptr<const content::Document> document_;
    std::string path_;   // deferred: the content path, read on each use
    bool keep_ = false;  // onDemand: kept after the first read
    mutable std::string file_, rootName_;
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

/*
 * Holds checked prefab trees and builds nodes from them. Text goes through parseText, which asks
 * the shared plans and has a fresh parse ready for them, to give an immutable Document. A Prefab
 * either owns that document from construction or has just a path and reads it through plan(),
 * keeping it or not depending on keep_. The instantiate overloads meet in instantiateAt, which
 * picks the world, takes the plan and runs a TreeBuilder.
 */
#include "engine/content/Prefab.h"

#include "engine/content/ContentPlan.h"
#include "engine/content/TreeBuilder.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/SharedByText.h"
#include "engine/core/World.h"

namespace engine {

// The document must be non-null and have at least one root, since both are read here. The
// parameter has been moved from, so the body goes through document_.
Prefab::Prefab(std::shared_ptr<const content::Document> document) : document_(std::move(document)) {
    file_ = document_->file;
    rootName_ = document_->roots.front().name;
}
Prefab::~Prefab() = default;

const std::string& Prefab::file() const { return file_; }

// A path-only prefab starts with no name, so the first call reads the file and remembers the name.
// If the file is broken the name stays empty and the next call tries again.
const std::string& Prefab::rootName() const {
    if (rootName_.empty())
        if (auto doc = plan()) rootName_ = doc->roots.front().name;
    return rootName_;
}

namespace {

SharedByText<content::Document>& sharedPlans() {
    static SharedByText<content::Document> s;
    return s;
}

std::shared_ptr<const content::Document> parseFresh(std::string_view text, const std::string& file) {
    content::Problems problems;
    content::Json json;
    auto doc = std::make_unique<content::Document>();
    auto& chain = content::loadingChain();
    // The file is on the chain just while it is parsed and checked, and comes off before the
    // success test, so both returns leave the chain as they found it.
    chain.push_back(file);
    bool ok = content::parseJson(text, file, json, problems) && content::parsePrefab(json, file, *doc, problems);
    chain.pop_back();
    if (!ok) {
        problems.logAll();
        return nullptr;
    }
    return doc;
}

std::shared_ptr<const content::Document> parseText(std::string_view text, const std::string& file) {
    return sharedPlans().get(file, text, [&] { return parseFresh(text, file); });
}

}  // namespace

void Prefab::sharePlans(bool on) { sharedPlans().setOn(on); }

std::shared_ptr<Prefab> Prefab::fromText(std::string_view text, const std::string& file) {
    auto doc = parseText(text, file);
    if (!doc) return nullptr;
    return std::make_shared<Prefab>(std::move(doc));
}

std::shared_ptr<Prefab> Prefab::deferred(const std::string& path) {
    if (auto known = Assets::cached<Prefab>(path)) return known;  // loaded or made in code already
    if (!Assets::resolve(path, {".json"})) {
        log::error("prefab \"{}\" was not found under the content folder", path);
        return nullptr;
    }
    // make_shared cannot reach the private default constructor. The object is not put in the asset
    // cache here, so a second deferred call for the path can make another one.
    std::shared_ptr<Prefab> p(new Prefab());
    p->path_ = path;
    p->file_ = content::contentLabel(path, ".json");
    return p;
}

std::shared_ptr<Prefab> Prefab::onDemand(const std::string& path) {
    if (auto known = Assets::cached<Prefab>(path)) return known;
    auto p = deferred(path);
    if (!p) return nullptr;
    p->keep_ = true;
    // Cached as a loaded prefab is: the next load of the scene finds it, read or not yet.
    Assets::put<Prefab>(path, p);
    return p;
}

std::shared_ptr<const content::Document> Prefab::plan() const {
    if (document_) return document_;
    auto text = Assets::readText(path_);  // logs when missing
    if (!text) return nullptr;
    auto doc = parseText(*text, file_);
    // A failed read is not remembered, so the next call tries again. Without keep_ this prefab
    // holds no pointer to the tree, and the caller's pointer must keep it alive.
    if (keep_ && doc) const_cast<Prefab*>(this)->document_ = doc;
    return doc;
}

const content::Document& Prefab::document() const {
    if (document_) return *document_;
    // Kept from here on: only code that wants the tree itself (not a build) asks for it.
    auto doc = plan();
    if (!doc) {
        static const content::Document broken{"", {content::NodePlan{}}};
        return broken;
    }
    const_cast<Prefab*>(this)->document_ = doc;
    return *document_;
}

void Prefab::registerLoader() {
    Assets::registerLoader<Prefab>([](const std::string& path) -> std::shared_ptr<Prefab> {
        auto text = Assets::readText(path);  // logs when missing
        if (!text) return nullptr;
        return fromText(*text, content::contentLabel(path, ".json"));
    });
}

namespace {

World* worldFor(Node* parent) {
    if (parent) return &parent->world();
    World* w = World::currentOrNull();
    if (!w) log::error("instantiate: there is no world to build in");
    return w;
}

Node* instantiateAt(const Prefab& prefab, Node* parent, const std::pair<vec3, quat>* place) {
    World* world = worldFor(parent);
    if (!world) return nullptr;
    auto doc = prefab.plan();  // a deferred prefab's tree lives only while it is built
    if (!doc) {
        log::error("{}: not instantiated (see the lines above)", prefab.file());
        return nullptr;
    }
    // The builder is given a raw pointer into doc, so doc must outlive it; declared earlier, it is
    // destroyed later.
    content::TreeBuilder builder(*world);
    auto roots = builder.build({&doc->roots.front()}, parent, place);
    if (roots.empty()) {
        log::error("{}: not instantiated (see the lines above)", prefab.file());
        return nullptr;
    }
    return roots.front();
}

}  // namespace

Node* instantiate(const Prefab& prefab, Node* parent) { return instantiateAt(prefab, parent, nullptr); }

Node* instantiate(const std::shared_ptr<Prefab>& prefab, Node* parent) {
    if (!prefab) {
        log::error("instantiate: the prefab is null (it failed to load)");
        return nullptr;
    }
    return instantiateAt(*prefab, parent, nullptr);
}

Node* instantiate(const std::shared_ptr<Prefab>& prefab, const vec3& position, const quat& rotation, Node* parent) {
    if (!prefab) {
        log::error("instantiate: the prefab is null (it failed to load)");
        return nullptr;
    }
    // Passed by address, so it has to live until instantiateAt returns.
    std::pair<vec3, quat> place{position, rotation};
    return instantiateAt(*prefab, parent, &place);
}

}  // namespace engine

#include "engine/content/Prefab.h"

#include "engine/content/ContentPlan.h"
#include "engine/content/TreeBuilder.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

Prefab::Prefab(std::unique_ptr<content::Document> document) : document_(std::move(document)) {}
Prefab::~Prefab() = default;

const std::string& Prefab::file() const { return document_->file; }
const std::string& Prefab::rootName() const { return document_->roots.front().name; }

std::shared_ptr<Prefab> Prefab::fromText(std::string_view text, std::string file) {
    content::Problems problems;
    content::Json json;
    auto doc = std::make_unique<content::Document>();
    auto& chain = content::loadingChain();
    chain.push_back(file);
    bool ok = content::parseJson(text, file, json, problems) && content::parsePrefab(json, file, *doc, problems);
    chain.pop_back();
    if (!ok) {
        problems.logAll();
        return nullptr;
    }
    return std::make_shared<Prefab>(std::move(doc));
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
    content::TreeBuilder builder(*world);
    auto roots = builder.build({&prefab.document().roots.front()}, parent, place);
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
    std::pair<vec3, quat> place{position, rotation};
    return instantiateAt(*prefab, parent, &place);
}

}  // namespace engine

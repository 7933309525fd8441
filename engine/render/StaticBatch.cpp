/*
 * Bakes still renderers that share layer and shadow settings into one world-space mesh, and lets a
 * renderer go once it no longer matches what was baked. merge() groups the candidates, hands them
 * to a batch with add() and bakes them with rebuild(). From then on refresh() runs in the render
 * stage, compares each source with the versions noted at the last bake, and bakes again when
 * dirty_ is set. Joining or leaving a batch changes sources_, the renderer's batch_ and the active
 * list together.
 */
#include "engine/render/StaticBatch.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <tuple>
#include <typeinfo>

#include "engine/core/Node.h"
#include "engine/render/ActiveList.h"
#include "engine/render/GpuContext.h"

namespace engine {

namespace {

using Renderers = detail::ActiveList<MeshRenderer>;

// The normal the mesh vertex shader gives a vertex under `model` (see kMeshVertex): the
// merged mesh is drawn under the identity, so its normals are baked the same way.
vec3 shadedNormal(const mat4& model, const vec3& n) {
    // Squared axis scales. Dividing by them before applying the model keeps normals perpendicular
    // under uneven scale: with scale (2, 1, 1), normal (1, 1, 0) becomes (0.25, 1, 0) and then
    // (0.5, 1, 0). The floor avoids dividing by zero on a flattened axis, and the result is not
    // unit length.
    const vec3 s2(glm::dot(vec3(model[0]), vec3(model[0])), glm::dot(vec3(model[1]), vec3(model[1])),
                  glm::dot(vec3(model[2]), vec3(model[2])));
    return glm::mat3(model) * (n / glm::max(s2, vec3(1e-12f)));
}

}  // namespace

StaticBatch::~StaticBatch() { releaseAll(); }

void StaticBatch::onEnable() {
    MeshRenderer::onEnable();
    // The handler captures this, so onDisable() has to remove it.
    refreshHandler_ = world().addStageHandler(Stage::Render, stageOrder::kStaticBatches, [this] { refresh(); });
}

void StaticBatch::onDisable() {
    MeshRenderer::onDisable();
    world().removeStageHandler(refreshHandler_);
    refreshHandler_ = {};
    releaseAll();  // whatever it drew draws on its own again
}

bool StaticBatch::mergeable(const MeshRenderer& r) {
    // The exact type is compared, so subclasses stay out, and with them the batches themselves.
    if (typeid(r) != typeid(MeshRenderer) || r.batch_ || !r.isActiveAndEnabled()) return false;
    const Mesh* m = r.mesh.get();
    if (!m || !m->triangleCount() || m->skin() || !m->lods.empty() || m->vertexCount() > kMostVertices) return false;
    for (size_t i = 0; i < m->subMeshes().size(); ++i) {
        const Material* mat = r.materialFor(i);
        if (!mat || mat->transparent()) return false;
    }
    return true;
}

std::vector<StaticBatch*> StaticBatch::merge(const std::vector<Node*>& roots, float sliceSize) {
    using Key = std::tuple<int, bool, bool>;  // layer, shadows cast and received
    std::map<Key, std::vector<MeshRenderer*>> settings;
    for (Node* root : roots) {
        if (!root) continue;
        for (MeshRenderer* r : root->getComponentsInChildren<MeshRenderer>())
            if (mergeable(*r)) settings[{r->node().layer(), r->castShadows, r->receiveShadows}].push_back(r);
    }
    std::vector<StaticBatch*> made;
    for (auto& [key, renderers] : settings) {
        if (renderers.size() < 2) continue;
        Node& node = renderers[0]->world().create("Static batch");
        // Layer and shadow flags must equal the group's key, because changed() compares each
        // source with them and would release every one on the next refresh.
        node.setLayer(std::get<0>(key));
        auto& batch = node.addComponent<StaticBatch>();
        batch.castShadows = std::get<1>(key);
        batch.receiveShadows = std::get<2>(key);
        // rebuild() divides by this, so zero and negative sizes are raised to a small positive
        // one.
        batch.sliceSize_ = std::max(sliceSize, 1e-3f);
        for (MeshRenderer* r : renderers) batch.add(*r);
        batch.rebuild();
        made.push_back(&batch);
    }
    return made;
}

void StaticBatch::add(MeshRenderer& r) {
    r.batch_ = this;
    Renderers::remove(&r);
    // The blank fields are filled in by rebuild(), which has to run before changed() reads them.
    sources_.push_back({&r, 0, nullptr, 0, {}, 0});
}

void StaticBatch::release(MeshRenderer& r, bool drawOnItsOwn) {
    auto it = std::find_if(sources_.begin(), sources_.end(), [&](const Source& s) { return s.renderer == &r; });
    if (it == sources_.end()) return;
    sources_.erase(it);
    r.batch_ = nullptr;
    if (drawOnItsOwn && r.isActiveAndEnabled()) Renderers::add(&r);
    // Only marks the mesh stale, so several releases before the next refresh() cost one rebuild.
    dirty_ = true;
}

void StaticBatch::releaseAll() {
    for (Source& s : sources_) {
        s.renderer->batch_ = nullptr;
        if (s.renderer->isActiveAndEnabled()) Renderers::add(s.renderer);
    }
    sources_.clear();
    dirty_ = true;
}

bool StaticBatch::changed(const Source& s) const {
    const MeshRenderer& r = *s.renderer;
    // The pointer test comes before s.mesh->version(): the noted mesh is only read while the
    // renderer still holds it.
    if (r.node().transformVersion() != s.transform || r.mesh.get() != s.mesh || s.mesh->version() != s.meshVersion ||
        r.castShadows != castShadows || r.receiveShadows != receiveShadows || r.node().layer() != node().layer())
        return true;
    for (size_t i = 0; i < s.looks.size(); ++i) {
        const Material* mat = r.materialFor(i);
        // Compared by look and not by pointer, so swapping in a material that looks the same keeps
        // the source merged.
        if (!mat || !Material::sameLook(*mat, *materials[s.looks[i]])) return true;
    }
    return false;
}

void StaticBatch::refresh() {
    // Backwards, because release() erases the entry: removing index 2 shifts only later entries,
    // which are already checked.
    for (size_t i = sources_.size(); i-- > 0;)
        if (changed(sources_[i])) release(*sources_[i].renderer, true);
    if (mesh && mesh->cpuDropped() && mesh->gpu().generation != gpu::generation())
        dirty_ = true;  // its GPU copy went with an earlier renderer: made again from the sources
    else if (mesh && !dirty_)
        mesh->dropCpuCopy();  // the sources hold it all, and the GPU has drawn it: no third copy
    if (!dirty_) return;
    if (sources_.empty()) {
        dirty_ = false;
        mesh.reset();
        materials.clear();
        world().destroy(&node());
        return;
    }
    rebuild();
}

// The sources' triangles in world space, one sub-mesh per look (in the order the looks are
// met), each laid out slice by slice along the longer side of the sources' spread.
void StaticBatch::rebuild() {
    dirty_ = false;
    materials.clear();
    slices_.clear();
    vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    std::vector<Bounds> boxes;
    for (const Source& s : sources_) {
        boxes.push_back(s.renderer->worldBounds());
        lo = glm::min(lo, boxes.back().center());
        hi = glm::max(hi, boxes.back().center());
    }
    // Height is ignored and x wins a tie: a spread of 10 in x and 40 in z slices along z.
    const int axis = hi.x - lo.x >= hi.z - lo.z ? 0 : 2;
    for (size_t i = 0; i < sources_.size(); ++i) sources_[i].along = boxes[i].center()[axis];
    std::vector<size_t> order(sources_.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return sources_[a].along < sources_[b].along; });

    // Each look has its vertices to itself, in slice order, so a run of slices is a run of
    // vertices too: a software rasteriser shades every vertex between the lowest and the
    // highest index a draw uses.
    struct Look {
        std::vector<MeshVertex> vertices;
        std::vector<uint32_t> indices;
        long lastSlice = 0;
    };
    std::vector<Look> looks;
    std::vector<uint32_t> remap;
    for (size_t k : order) {
        Source& s = sources_[k];
        const MeshRenderer& r = *s.renderer;
        const Mesh& m = *r.mesh;
        const mat4& model = r.node().localToWorld();
        s.transform = r.node().transformVersion();
        s.mesh = &m;
        s.meshVersion = m.version();
        s.looks.clear();
        // floor() keeps slices even across zero: with size 2, a centre at -0.5 falls in slice -1
        // and one at 0.5 in slice 0, where truncation would put both in 0.
        const auto slice = long(std::floor(s.along / sliceSize_));
        for (size_t sub = 0; sub < m.subMeshes().size(); ++sub) {
            const Material* mat = r.materialFor(sub);
            size_t at = 0;
            while (at < materials.size() && !Material::sameLook(*materials[at], *mat)) ++at;
            // materials, looks and slices_ grow together, so one index serves all three.
            if (at == materials.size()) {
                // Sub-meshes past the end of the list take its last material: with two materials,
                // sub-mesh 3 uses entry 1.
                materials.push_back(r.materials[std::min(sub, r.materials.size() - 1)]);
                looks.emplace_back();
                slices_.emplace_back();
            }
            s.looks.push_back(uint32_t(at));
            Look& look = looks[at];
            std::vector<Slice>& slices = slices_[at];
            // Sources arrive sorted, so a slice's number does not come back once passed. lastSlice
            // starts at 0, which is also a real slice number, hence the test for empty.
            if (slices.empty() || look.lastSlice != slice) {
                // firstIndex counts from the start of this look for now; the joining loop below
                // shifts it.
                slices.push_back({boxes[k], {uint32_t(look.indices.size()), 0}});
                look.lastSlice = slice;
            }
            Slice& into = slices.back();
            into.bounds = {glm::min(into.bounds.min, boxes[k].min), glm::max(into.bounds.max, boxes[k].max)};
            const SubMesh& part = m.subMeshes()[sub];
            // Marks each vertex as not yet copied. One shared by several triangles of the sub-mesh
            // is then copied once: a quad indexed 0 1 2 0 2 3 adds four vertices, not six.
            remap.assign(m.vertices().size(), ~0u);
            for (uint32_t i = part.firstIndex; i < part.firstIndex + part.indexCount; ++i) {
                const uint32_t v = m.indices()[i];
                if (remap[v] == ~0u) {
                    remap[v] = uint32_t(look.vertices.size());
                    const MeshVertex& mv = m.vertices()[v];
                    look.vertices.push_back(
                        {vec3(model * vec4(mv.position, 1.f)), shadedNormal(model, mv.normal), mv.uv});
                }
                look.indices.push_back(remap[v]);
            }
            into.part.indexCount += part.indexCount;
        }
    }
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<SubMesh> subs;
    for (size_t at = 0; at < looks.size(); ++at) {
        // Offsets of this look in the joined buffers. If the looks before it hold 36 indices and
        // 24 vertices, its slices move up by 36 and its vertex 0 becomes 24.
        const auto first = uint32_t(indices.size()), base = uint32_t(vertices.size());
        for (Slice& slice : slices_[at]) slice.part.firstIndex += first;
        subs.push_back({first, uint32_t(looks[at].indices.size())});
        for (uint32_t i : looks[at].indices) indices.push_back(base + i);
        vertices.insert(vertices.end(), looks[at].vertices.begin(), looks[at].vertices.end());
    }
    if (mesh) {
        mesh->setData(std::move(vertices), std::move(indices), std::move(subs));
    } else {
        mesh = Mesh::create(std::move(vertices), std::move(indices), node().name(), std::move(subs));
        mesh->allowStandIns = false;
    }
}

}  // namespace engine

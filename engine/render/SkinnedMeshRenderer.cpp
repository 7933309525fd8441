/*
 * Binds a skinned mesh's bone paths to nodes and derives joint matrices and world bounds from
 * where those nodes are now. Both queries go through resolve() first, which searches once per mesh
 * and mesh version and keeps the outcome, failure included, in mutable members. When it fails, the
 * matrices come back empty and the bounds shrink to this node's position.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"

namespace engine {

void SkinnedMeshRenderer::fields(Fields& f) {
    MeshRenderer::fields(f);
    f("root", root);
}

bool SkinnedMeshRenderer::resolve() const {
    if (!mesh || !mesh->skin()) return false;
    if (boundMesh_ == mesh.get() && boundVersion_ == mesh->version() && !broken_) {
        for (const Ref<Node>& b : bones_)
            if (!b) return false;  // a bone destroyed under us
        return true;
    }
    if (boundMesh_ == mesh.get() && boundVersion_ == mesh->version()) return false;  // logged already
    boundMesh_ = mesh.get();
    boundVersion_ = mesh->version();
    broken_ = false;
    bones_.clear();
    // Without a root or a parent to search under, the search starts at this node itself.
    const Node* base = root ? root.get() : node().parent();
    if (!base) base = &node();
    const Skin& skin = *mesh->skin();
    for (const std::string& path : skin.bones) {
        Node* b = base->find(path);
        if (!b) {
            log::error("SkinnedMeshRenderer on '{}': mesh '{}' names bone '{}', which is not under '{}'", node().name(),
                       mesh->name(), path, base->name());
            broken_ = true;
            bones_.clear();
            return false;
        }
        bones_.emplace_back(b);
    }
    // How far the skin reaches from its bones, for bounds that hold whatever the pose.
    reach_ = 0;
    for (size_t v = 0; v < mesh->vertices().size(); ++v) {
        const SkinWeights& w = skin.weights[v];
        // The heaviest weight picks the bone, and ties keep the earlier slot: {0.2, 0.5, 0.3, 0}
        // gives 1.
        int main = 0;
        for (int k = 1; k < 4; ++k)
            if (w.weights[k] > w.weights[main]) main = k;
        const vec3 local = vec3(skin.bindPoses[w.joints[main]] * vec4(mesh->vertices()[v].position, 1.f));
        reach_ = std::max(reach_, glm::length(local));
    }
    return true;
}

const std::vector<mat4>& SkinnedMeshRenderer::jointMatrices() const {
    joints_.clear();
    if (!resolve()) return joints_;
    const Skin& skin = *mesh->skin();
    for (size_t i = 0; i < bones_.size(); ++i) joints_.push_back(bones_[i]->localToWorld() * skin.bindPoses[i]);
    return joints_;
}

Bounds SkinnedMeshRenderer::worldBounds() const {
    const vec3 p = node().position();
    if (!resolve()) return {p, p};
    Bounds b{bones_[0]->position(), bones_[0]->position()};
    float scale = 0;
    for (const Ref<Node>& n : bones_) {
        const mat4& m = n->localToWorld();
        b.min = glm::min(b.min, vec3(m[3]));
        b.max = glm::max(b.max, vec3(m[3]));
        // The first three columns' lengths are the bone's axis scales. The largest over the bones
        // is used, so a reach of 0.5 at scale 2 pads by 1.
        scale = std::max({scale, glm::length(vec3(m[0])), glm::length(vec3(m[1])), glm::length(vec3(m[2]))});
    }
    const vec3 pad(reach_ * scale);
    return {b.min - pad, b.max + pad};
}

}  // namespace engine

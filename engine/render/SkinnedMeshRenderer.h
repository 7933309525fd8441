#pragma once
// SkinnedMeshRenderer: a MeshRenderer whose mesh bends with bones (linear blend skinning, up
// to four bones a vertex, in the vertex shader). The bones are ordinary nodes under `root`,
// named by the mesh's bone paths, so whatever moves them (an Animator, ragdoll bodies, code)
// moves the skin; the renderer's own node transform is not used.
//
// Content fields: those of MeshRenderer, and "root" (node path; default: this node's parent).
// A bone path that names no node logs once and the mesh is not drawn.
#include <vector>

#include "engine/render/MeshRenderer.h"

namespace engine {

class SkinnedMeshRenderer : public MeshRenderer {
public:
    ENGINE_COMPONENT(SkinnedMeshRenderer)

    Ref<Node> root;

    void fields(Fields& f) override;
    bool skinned() const override { return true; }
    // Bone world x bind pose, one per bone of the mesh, as the shader gets them this frame.
    // Empty when the mesh has no skin or a bone is missing.
    const std::vector<mat4>& jointMatrices() const;
    // Around the bones as they are now, padded by the mesh's reach from its nearest bone.
    Bounds worldBounds() const override;

private:
    bool resolve() const;
    mutable std::vector<Ref<Node>> bones_;
    mutable const Mesh* boundMesh_ = nullptr;
    mutable uint64_t boundVersion_ = 0;
    mutable bool broken_ = false;
    mutable float reach_ = 0;  // farthest a vertex is from the bind-pose origin of a bone, mesh units
    mutable std::vector<mat4> joints_;
};

}  // namespace engine

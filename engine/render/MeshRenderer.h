#pragma once
// MeshRenderer: draws a mesh with one material per sub-mesh (the last material repeats when
// there are fewer). Drawn by every camera whose cullingMask has the node's layer, while the
// node is active in the hierarchy and the component is enabled.
//
// Content fields: "mesh" (asset path, e.g. "Primitives/Cube"), "materials" (asset paths) or
// "material" (one path), "color" (a plain lit material of that colour when no material is
// named), "colors" (a plain lit material per sub-mesh, "#rrggbb" each), "castShadows",
// "receiveShadows".
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

class StaticBatch;

class MeshRenderer : public Component {
public:
    ENGINE_COMPONENT(MeshRenderer)

    std::shared_ptr<Mesh> mesh;
    std::vector<std::shared_ptr<Material>> materials;
    bool castShadows = true;
    bool receiveShadows = true;

    void fields(Fields& f) override;
    ~MeshRenderer() override;
    void onEnable() override;
    void onDisable() override;

    // The first material (shared with every renderer that uses it); null when there is none.
    Material* sharedMaterial() const { return materials.empty() ? nullptr : materials[0].get(); }
    void setSharedMaterial(std::shared_ptr<Material> m);
    // This renderer's own copy of material i, made on first use, so a change shows on this
    // object only (an enemy going grey when it falls). Null when there is no material i.
    Material* materialInstance(size_t index = 0);
    // Material for sub-mesh i, or null.
    const Material* materialFor(size_t subMesh) const;

    // World-space box around the mesh (empty box at the node when there is no mesh).
    virtual Bounds worldBounds() const;
    // True for a SkinnedMeshRenderer: the renderer draws it through its skinned path.
    virtual bool skinned() const { return false; }
    // True for a StaticBatch: the renderer draws the part of it each view sees.
    virtual bool merged() const { return false; }

    static const std::vector<MeshRenderer*>& all();

    // The batch that draws this renderer's triangles merged with others (see StaticBatch); null
    // while it draws on its own.
    const StaticBatch* batch() const { return batch_; }

private:
    friend class StaticBatch;
    std::vector<bool> instanced_;  // which materials are already this renderer's own copy
    StaticBatch* batch_ = nullptr;
};

}  // namespace engine

#pragma once
// MeshCollider: a shape made from a mesh's triangles, in the node's local space.
//   convex = true   the convex hull of the vertices; works on static and moving bodies.
//   convex = false  the exact triangles; for static ground only (on a body the hull is used).
//
// Content gives either "mesh" (an asset path, resolved through the mesh source that the
// renderer installs) or the raw "vertices" and "indices" (a triangle list).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

class MeshCollider : public Collider {
public:
    ENGINE_COMPONENT(MeshCollider)
    void fields(Fields& f) override;  // Collider's fields, "convex", "mesh", "vertices", "indices"
    // A "mesh" path is resolved here, the first time the collider is enabled (content often
    // keeps shard colliders disabled until a hit), so the mesh source may be installed late.
    void onEnable() override;

    // Where "mesh" paths come from: fills the triangle list of a mesh asset; false when the
    // path names no mesh. Installed once at start-up by the module that owns meshes.
    using MeshSource =
        std::function<bool(const std::string& path, std::vector<vec3>& vertices, std::vector<uint32_t>& indices)>;
    static void setMeshSource(MeshSource source);

    bool convex() const { return convex_; }
    void setConvex(bool c);
    void setMesh(std::vector<vec3> vertices, std::vector<uint32_t> indices);
    // Loads `path` through the mesh source; false (and a log line) when it cannot.
    bool setMesh(const std::string& path);
    const std::vector<vec3>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }

    btCollisionShape* createShape(const vec3& scale, bool convexOnly) const override;
    bool isConvex() const override { return convex_; }

private:
    bool convex_ = false;
    std::string meshPath_;
    std::vector<vec3> vertices_;
    std::vector<uint32_t> indices_;
};

}  // namespace engine

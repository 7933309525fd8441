/*
 * Makes Bullet shapes from a triangle list that is given directly or, on first enable, loaded from
 * an asset path through the installed mesh source. Both ways end in vertices_ and indices_, which
 * createShape turns into a convex hull or an exact triangle mesh. It returns null for data it
 * cannot use, and the collider then stays registered without a shape.
 */
#include "engine/physics/MeshCollider.h"

#include <btBulletCollisionCommon.h>

#include <memory>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

namespace {

MeshCollider::MeshSource& meshSource() {
    // A static inside the function is made on first use, so installing a source at start-up does
    // not depend on the order in which globals are initialised.
    static MeshCollider::MeshSource source;
    return source;
}

// A triangle-mesh shape that owns its triangles (Bullet's only points at them).
class OwnedTriangleMeshShape final : public btBvhTriangleMeshShape {
public:
    // The base is built before mesh_, so it takes the raw pointer while the parameter still owns
    // the mesh; the move afterwards does not change the address.
    explicit OwnedTriangleMeshShape(std::unique_ptr<btTriangleMesh> mesh)
        : btBvhTriangleMeshShape(mesh.get(), true), mesh_(std::move(mesh)) {}

private:
    std::unique_ptr<btTriangleMesh> mesh_;
};

}  // namespace

void MeshCollider::setMeshSource(MeshSource source) { meshSource() = std::move(source); }

void MeshCollider::fields(Fields& f) {
    Collider::fields(f);
    f("convex", convex_);
    f("mesh", meshPath_);
    f("vertices", vertices_);
    // A signed copy lets a negative index from content be seen below instead of wrapping to a huge
    // unsigned one.
    std::vector<int> indices(indices_.begin(), indices_.end());
    f("indices", indices);
    indices_.clear();
    for (int i : indices) {
        if (i < 0) {
            log::warn("physics: MeshCollider on '{}': negative index {} ignored with its mesh", name(), i);
            indices_.clear();
            vertices_.clear();
            return;
        }
        indices_.push_back(static_cast<uint32_t>(i));
    }
}

void MeshCollider::onEnable() {
    // Vertices that are already there win: the path is looked up only while there are none.
    if (vertices_.empty() && !meshPath_.empty()) {
        std::string path = std::move(meshPath_);
        setMesh(path);                             // keeps the path; logs once if it cannot be had
        if (vertices_.empty()) meshPath_.clear();  // do not retry (and log) on every enable
    }
    // Comes last because registering the collider calls createShape at once.
    Collider::onEnable();
}

void MeshCollider::setConvex(bool c) {
    convex_ = c;
    shapeChanged();
}

void MeshCollider::setMesh(std::vector<vec3> vertices, std::vector<uint32_t> indices) {
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    shapeChanged();
}

bool MeshCollider::setMesh(const std::string& path) {
    meshPath_ = path;
    std::vector<vec3> v;
    std::vector<uint32_t> i;
    if (!meshSource()) {
        log::warn("physics: MeshCollider on '{}' names mesh '{}' but no mesh source is installed", name(), path);
        return false;
    }
    if (!meshSource()(path, v, i)) {
        log::warn("physics: MeshCollider on '{}': no mesh '{}'", name(), path);
        return false;
    }
    setMesh(std::move(v), std::move(i));
    return true;
}

btCollisionShape* MeshCollider::createShape(const vec3& scale, bool convexOnly) const {
    if (vertices_.empty()) return nullptr;
    if (convex_ || convexOnly) {
        auto* hull = new btConvexHullShape();
        // false puts off the bounds update; one recalcLocalAabb after the loop covers all points.
        for (const vec3& v : vertices_) hull->addPoint(detail::toBt(v * scale), false);
        hull->recalcLocalAabb();
        hull->optimizeConvexHull();
        return hull;
    }
    if (indices_.size() < 3 || indices_.size() % 3 != 0) {
        log::warn("physics: MeshCollider on '{}': {} indices do not make triangles", name(), indices_.size());
        return nullptr;
    }
    auto mesh = std::make_unique<btTriangleMesh>();
    for (size_t k = 0; k + 2 < indices_.size(); k += 3) {
        uint32_t a = indices_[k], b = indices_[k + 1], c = indices_[k + 2];
        if (a >= vertices_.size() || b >= vertices_.size() || c >= vertices_.size()) {
            log::warn("physics: MeshCollider on '{}': index past the {} vertices", name(), vertices_.size());
            return nullptr;
        }
        mesh->addTriangle(detail::toBt(vertices_[a] * scale), detail::toBt(vertices_[b] * scale),
                          detail::toBt(vertices_[c] * scale), false);
    }
    return new OwnedTriangleMeshShape(std::move(mesh));
}

}  // namespace engine

// Stand-ins made from a dense mesh itself (Mesh::standIns).
#include <meshoptimizer.h>

#include <algorithm>
#include <limits>

#include "engine/render/Mesh.h"

namespace engine {

namespace {

// How far each stand-in may go: the share of triangles aimed at and the largest error
// allowed, relative to the mesh's size.
struct Step {
    float triangles;
    float error;
};
constexpr Step kSteps[] = {{0.5f, 0.02f}, {0.2f, 0.06f}};
// A stand-in must save at least this share of the triangles of the one before to be worth
// its memory.
constexpr float kLeastSaving = 0.2f;
constexpr float kHalfPixel = 0.5f;

}  // namespace

const std::vector<Mesh::Lod>& Mesh::standIns() {
    if (standInsOf_ == version_) return lods;
    standInsOf_ = version_;
    if (!madeStandIns_ && !lods.empty()) return lods;  // its own, like the built-in round shapes
    lods.clear();
    madeStandIns_ = true;
    if (!allowStandIns || triangleCount() < kStandInTriangles || vertices_.empty()) return lods;

    const float* positions = &vertices_[0].position.x;
    const size_t count = vertices_.size();
    const float scale = meshopt_simplifyScale(positions, count, sizeof(MeshVertex));
    const float radius = glm::length(bounds_.extents());
    size_t previous = indices_.size();
    std::vector<uint32_t> part;
    for (const Step& step : kSteps) {
        std::vector<uint32_t> indices;
        std::vector<SubMesh> subs;
        float worst = 0;
        for (const SubMesh& sub : subMeshes_) {
            if (sub.indexCount == 0) {
                subs.push_back({uint32_t(indices.size()), 0});
                continue;
            }
            part.resize(sub.indexCount);
            const size_t target = size_t(float(sub.indexCount) * step.triangles) / 3 * 3;
            float error = 0;
            // Borders locked: where one sub-mesh meets the next (a face patch on a head) no
            // gap may open.
            const size_t kept =
                meshopt_simplify(part.data(), &indices_[sub.firstIndex], sub.indexCount, positions, count,
                                 sizeof(MeshVertex), target, step.error, meshopt_SimplifyLockBorder, &error);
            worst = std::max(worst, error);
            subs.push_back({uint32_t(indices.size()), uint32_t(kept)});
            indices.insert(indices.end(), part.begin(), part.begin() + long(kept));
        }
        if (float(indices.size()) > float(previous) * (1.f - kLeastSaving)) continue;
        // The simplifier's error is an estimate (from planes, not the surface): counted double,
        // so the outline truly stays within half a pixel.
        const float strays = 2.f * worst * scale;  // mesh units
        const float screenRadius = strays > 0 ? kHalfPixel * radius / strays : std::numeric_limits<float>::max();
        if (!lods.empty() && screenRadius >= lods.back().screenRadius) continue;
        // Only the vertices still used, in order of first use.
        std::vector<uint32_t> remap(count, ~0u);
        std::vector<MeshVertex> verts;
        std::vector<SkinWeights> weights;
        for (uint32_t& i : indices) {
            if (remap[i] == ~0u) {
                remap[i] = uint32_t(verts.size());
                verts.push_back(vertices_[i]);
                if (skin()) weights.push_back(skin_.weights[i]);
            }
            i = remap[i];
        }
        previous = indices.size();
        auto standIn = create(std::move(verts), std::move(indices), name_ + " (stand-in)", std::move(subs));
        if (skin() && !standIn->setSkin({skin_.bones, skin_.bindPoses, std::move(weights)})) continue;
        lods.push_back({screenRadius, std::move(standIn)});
    }
    return lods;
}

}  // namespace engine

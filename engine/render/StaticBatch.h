#pragma once
// StaticBatch: still scenery merged into a few meshes. A software rasteriser pays, on the
// thread that submits them, for every draw and every instance, and the renderer walks every
// renderer twice a frame (cameras and shadows): a map's hundreds of boxes, slabs and
// containers cost less as one mesh with a sub-mesh per material look.
//
// StaticBatch::merge(roots) takes every renderer under the roots that can be merged (below)
// and puts its triangles, in world space, into a batch of its layer and shadow settings: one
// StaticBatch (a MeshRenderer) on a top-level node of its own, with one sub-mesh per material
// look (Material::sameLook). Within a look the triangles lie in slices `sliceSize` thick
// across the batch's longer side (x or z), in order, so what a camera sees of a look is a few
// runs of indices (visibleParts) and what lies behind it is still culled. The renderers
// merged leave the renderer's list while they are merged.
//
// What can be merged: a plain, active and enabled MeshRenderer whose materials are all opaque
// and whose mesh is small (kMostVertices at most, no stand-ins of its own) and not skinned. A
// small mesh is where merging pays: each instance of it costs a software rasteriser more than
// its few vertices do, while a merged draw of larger parts shades more vertices than their
// instances did (a long draw is split into segments, and every part that straddles a split is
// shaded twice) and its parts are culled together.
//
// The picture stays the same whatever the scenery does next: a merged renderer leaves its
// batch, and draws on its own again, when it is disabled or destroyed (or its node is
// deactivated), or when its node moves or its mesh, materials (or their look), layer or shadow
// settings change. The batch remakes its mesh without it before the cameras draw
// (Stage::Render, stageOrder::kStaticBatches), and goes away with its last renderer, so a
// level's batches are freed with the level.
#include <cstdint>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

class StaticBatch : public MeshRenderer {
public:
    ENGINE_COMPONENT(StaticBatch)

    // World units: thin enough that what is behind the camera is culled, thick enough that
    // finding the run a camera sees stays cheap.
    static constexpr float kSliceSize = 2.f;
    // The largest mesh merged, in vertices: boxes, slabs, containers, lamps.
    static constexpr size_t kMostVertices = 64;

    // Merges what can be merged under `roots` (see above) and returns the batches made (none
    // for a setting that would hold a single renderer: it gains nothing).
    static std::vector<StaticBatch*> merge(const std::vector<Node*>& roots, float sliceSize = kSliceSize);

    // The renderers this batch draws.
    size_t sourceCount() const { return sources_.size(); }

    // The index ranges of sub-mesh `look` that hold what `visible(Bounds)` accepts, slice by
    // slice, into `runs`: neighbouring ranges are one run, and so are two with fewer than
    // kRunGap indices unseen between them (a draw costs more than a few hidden triangles).
    static constexpr uint32_t kRunGap = 96;
    template <class Visible>
    void visibleParts(size_t look, const Visible& visible, std::vector<SubMesh>& runs) const {
        if (look >= slices_.size()) return;
        for (const Slice& s : slices_[look]) {
            if (!visible(s.bounds)) continue;
            if (!runs.empty() && s.part.firstIndex <= runs.back().firstIndex + runs.back().indexCount + kRunGap)
                runs.back().indexCount = s.part.firstIndex + s.part.indexCount - runs.back().firstIndex;
            else
                runs.push_back(s.part);
        }
    }

    bool merged() const override { return true; }
    ~StaticBatch() override;
    void onEnable() override;
    void onDisable() override;

private:
    friend class MeshRenderer;
    struct Source {
        MeshRenderer* renderer;
        uint64_t transform;  // its node's transform version when merged
        const Mesh* mesh;
        uint64_t meshVersion;
        std::vector<uint32_t> looks;  // the batch's sub-mesh of each of its sub-meshes
        float along;                  // its box's centre along the batch's longer side
    };
    struct Slice {
        Bounds bounds;
        SubMesh part;
    };
    std::vector<Source> sources_;
    std::vector<std::vector<Slice>> slices_;  // per look, in order along the longer side
    float sliceSize_ = kSliceSize;
    bool dirty_ = false;
    StageHandlerId refreshHandler_;

    static bool mergeable(const MeshRenderer& r);
    void add(MeshRenderer& r);
    // Takes `r` out of the batch; with `drawOnItsOwn` it goes back into the renderer's list.
    void release(MeshRenderer& r, bool drawOnItsOwn);
    void releaseAll();
    bool changed(const Source& s) const;
    void refresh();
    void rebuild();
};

}  // namespace engine

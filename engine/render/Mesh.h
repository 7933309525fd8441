#pragma once
// Mesh: triangles with positions, normals and texture coordinates, split into sub-meshes
// (one material each). Kept on the CPU (physics builds convex hulls from it, headless runs
// need bounds); the GL renderer uploads it on first draw and again after setData().
//
// Built-in shapes follow the usual game-engine sizes: a 1-unit cube, a sphere of diameter 1,
// a capsule and a cylinder 2 units tall and 1 wide along Y, a 10 x 10 plane on XZ facing +Y,
// and a 1 x 1 quad on XY facing -Z (toward a camera that looks along +Z).
//
// Content: Assets::load<Mesh>("Primitives/Cube" | "Primitives/Sphere" | "Primitives/Capsule" |
// "Primitives/Cylinder" | "Primitives/Plane" | "Primitives/Quad") gives the shared built-ins;
// any other path is a JSON mesh file (path + ".mesh.json" or ".json"):
//   { "positions": [x, y, z, ...], "normals": [...], "uvs": [u, v, ...],
//     "indices": [i, ...], "submeshes": [ { "start": 0, "count": 36 }, ... ] }
// normals, uvs and submeshes may be left out (smooth normals are computed; one sub-mesh).
// A skinned mesh (drawn by SkinnedMeshRenderer) adds its bones and up to four weights a vertex:
//   "bones": ["Hips", "Hips/Spine", ...]          node paths from the renderer's root node
//   "bindPoses": [[16 numbers, column-major], ...] mesh space -> bone space at rest, one a bone
//   "joints": [j0, j1, j2, j3, ...], "weights": [w0, w1, w2, w3, ...]   four of each a vertex
// Weights are normalised; a joint past the bones, a negative weight or a vertex without weight
// is an error that names the mesh and the vertex.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/type_precision.hpp>

#include "engine/core/Math.h"

namespace engine {

struct MeshVertex {
    vec3 position{0.f};
    vec3 normal{0, 1, 0};
    vec2 uv{0.f};
};

// Skinning: a vertex follows up to four bones, each by its weight.
struct SkinWeights {
    glm::u16vec4 joints{0};
    vec4 weights{1, 0, 0, 0};
};

struct Skin {
    std::vector<std::string> bones;    // node paths from the renderer's root node
    std::vector<mat4> bindPoses;       // mesh space -> bone space at rest, one per bone
    std::vector<SkinWeights> weights;  // one per vertex
};

struct SubMesh {
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

struct Bounds {
    vec3 min{0.f}, max{0.f};
    vec3 center() const { return (min + max) * 0.5f; }
    vec3 extents() const { return (max - min) * 0.5f; }
};

class Mesh {
public:
    // Indices are a triangle list. An index past the vertex count, or a count not a multiple
    // of 3, logs and the mesh comes out empty.
    static std::shared_ptr<Mesh> create(std::vector<MeshVertex> vertices, std::vector<uint32_t> indices,
                                        std::string name = {}, std::vector<SubMesh> subMeshes = {});
    static std::shared_ptr<Mesh> box(vec3 size = vec3(1.f));
    static std::shared_ptr<Mesh> sphere(float radius = 0.5f, int segments = 24, int rings = 16);
    static std::shared_ptr<Mesh> capsule(float radius = 0.5f, float height = 2.f, int segments = 24, int rings = 8);
    static std::shared_ptr<Mesh> cylinder(float radius = 0.5f, float height = 2.f, int segments = 24);
    static std::shared_ptr<Mesh> plane(float width = 10.f, float depth = 10.f, int divisions = 1);
    static std::shared_ptr<Mesh> quad(float width = 1.f, float height = 1.f);
    // A JSON mesh (format above); null and a log line naming `name` when it is broken.
    static std::shared_ptr<Mesh> fromJson(std::string_view text, const std::string& name);
    static void registerLoader();
    // While on, a JSON mesh text is parsed once and each load copies the result (see
    // engine/core/SharedByText.h: for test programs, not the game).
    static void shareParsed(bool on);

    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    const std::string& name() const { return name_; }
    const std::vector<MeshVertex>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }
    const std::vector<SubMesh>& subMeshes() const { return subMeshes_; }
    const Bounds& bounds() const { return bounds_; }
    size_t triangleCount() const { return triangles_; }
    size_t vertexCount() const { return vertexCount_; }
    void setData(std::vector<MeshVertex> vertices, std::vector<uint32_t> indices, std::vector<SubMesh> subMeshes = {});
    uint64_t version() const { return version_; }
    // Frees the vertices and indices of a mesh that is only ever drawn (merged scenery) once
    // this GL context holds them: bounds, sub-meshes and counts stay, vertices() and indices()
    // come out empty, and the GPU copy is all there is (setData brings a CPU copy back). False,
    // and nothing freed, while the GPU has no copy of this version.
    bool dropCpuCopy();
    bool cpuDropped() const { return cpuDropped_; }

    // Coarser stand-ins for when the mesh covers few pixels: the renderer draws a stand-in
    // while the radius of the mesh's bounds on screen is under its screenRadius (pixels; the
    // smallest that still applies wins), chosen so the outline moves by half a pixel at most.
    // The built-in round shapes loaded as assets ("Primitives/Sphere", "Primitives/Capsule")
    // carry them; a stand-in has the same sub-meshes.
    struct Lod {
        float screenRadius;
        std::shared_ptr<Mesh> mesh;
    };
    std::vector<Lod> lods;  // largest screenRadius first
    // `lods`, made from the mesh itself when it has none of its own and is dense enough to
    // gain from them (kStandInTriangles or more): each sub-mesh simplified on its own, its
    // borders and UV seams kept, and each stand-in used below the screen radius where its
    // outline strays half a pixel at most. A skinned mesh's stand-ins keep its skin. Made on
    // the first call (a few tenths of a millisecond), again after setData.
    const std::vector<Lod>& standIns();
    // Low enough for a post or a rail of a few dozen triangles: a level repeats such a piece
    // hundreds of times, most of them a few pixels tall.
    static constexpr size_t kStandInTriangles = 64;
    // False: standIns() makes none (merged scenery: its box is far larger than any of its
    // parts, so a stand-in would hardly ever be small enough on screen to pay for its memory).
    bool allowStandIns = true;

    // Bones a skinned vertex shader can hold (uniform space of OpenGL ES 3.0).
    static constexpr size_t kMaxBones = 32;
    // Makes the mesh skinned. A skin that does not fit the vertices (see the format above)
    // logs, leaves the mesh as it was and returns false. Weights are normalised.
    bool setSkin(Skin skin);
    const Skin* skin() const { return skin_.bones.empty() ? nullptr : &skin_; }
    // The skinned position of `vertex` under `joints` (bone world x bind pose): what the
    // vertex shader computes, for bounds and tests.
    vec3 skinnedPosition(size_t vertex, const std::vector<mat4>& joints) const;

    // ---- for the GL renderer only
    struct Gpu {
        unsigned vao = 0, vbo = 0, ibo = 0, skinVbo = 0;
        uint64_t version = 0;
        uint64_t generation = 0;  // the renderer that made these names
    };
    Gpu& gpu() const { return gpu_; }

private:
    Mesh() = default;
    static std::shared_ptr<Mesh> parseJson(std::string_view text, const std::string& name);
    std::string name_;
    std::vector<MeshVertex> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<SubMesh> subMeshes_;
    Skin skin_;
    Bounds bounds_;
    uint64_t version_ = 0;
    size_t triangles_ = 0, vertexCount_ = 0;
    bool cpuDropped_ = false;
    uint64_t standInsOf_ = ~uint64_t(0);  // the version whose stand-ins `lods` holds
    bool madeStandIns_ = false;           // `lods` are stand-ins made here, not the mesh's own
    mutable Gpu gpu_;
};

}  // namespace engine

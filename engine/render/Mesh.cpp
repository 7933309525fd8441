/*
 * Builds meshes, from shapes computed here or from JSON, and keeps their vertices, skin and GPU
 * copy in step. Both routes go through create() and so setData(), which checks the indices, fills
 * in sub-meshes and bounds and raises version_. setSkin() has to come after it, because it checks
 * the weights against the vertices in place. The loader tries the built-in names first and then a
 * file, whose text fromJson() either parses afresh or takes from a shared parsed mesh that it
 * copies for each load.
 */
#include "engine/render/Mesh.h"

#include <epoxy/gl.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/SharedByText.h"
#include "engine/render/GpuContext.h"

namespace engine {

namespace {
constexpr float kPi = 3.14159265358979f;

// The skin members of a JSON mesh (format in Mesh.h); false after a log line naming the mesh.
bool readSkin(const nlohmann::json& j, Mesh& mesh, const std::string& name) {
    Skin skin;
    // The object is const here, and operator[] on a const json must not be given a missing key:
    // the caller has to make sure "bones" exists, as parseJson() does.
    const auto& bones = j["bones"];
    if (!bones.is_array()) {
        log::error("Mesh '{}': \"bones\" must be an array of node paths", name);
        return false;
    }
    for (auto& b : bones) {
        if (!b.is_string()) {
            log::error("Mesh '{}': \"bones\" must be an array of node paths", name);
            return false;
        }
        skin.bones.push_back(b.get<std::string>());
    }
    auto poses = j.find("bindPoses");
    if (poses == j.end() || !poses->is_array()) {
        log::error("Mesh '{}': a skinned mesh needs \"bindPoses\", one per bone", name);
        return false;
    }
    for (auto& p : *poses) {
        if (!p.is_array() || p.size() != 16) {
            log::error("Mesh '{}': each bind pose is 16 numbers", name);
            return false;
        }
        mat4 m(1.f);
        for (int k = 0; k < 16; ++k) {
            if (!p[size_t(k)].is_number()) {
                log::error("Mesh '{}': each bind pose is 16 numbers", name);
                return false;
            }
            // glm matrices are indexed column first, so the 16 numbers are read column by column:
            // number 13 goes to m[3][1], the y of the translation.
            m[k / 4][k % 4] = p[size_t(k)].get<float>();
        }
        skin.bindPoses.push_back(m);
    }
    auto joints = j.find("joints"), weights = j.find("weights");
    // Counted from the mesh, not from the JSON. If setData() refused the indices the mesh is
    // empty, n is 0, and any joints in the file fail the size check below.
    const size_t n = mesh.vertices().size();
    if (joints == j.end() || weights == j.end() || !joints->is_array() || !weights->is_array() ||
        joints->size() != n * 4 || weights->size() != n * 4) {
        log::error(
            "Mesh '{}': a skinned mesh needs \"joints\" and \"weights\", four of each for each of its {} vertices",
            name, n);
        return false;
    }
    skin.weights.resize(n);
    for (size_t i = 0; i < n * 4; ++i) {
        const auto& jv = (*joints)[i];
        const auto& wv = (*weights)[i];
        // The range check comes before the cast to 16 bits, which would otherwise turn joint 65536
        // into joint 0. Whether a joint names an existing bone is left to setSkin().
        if (!jv.is_number_unsigned() || jv.get<uint64_t>() > 0xffff || !wv.is_number()) {
            log::error("Mesh '{}': vertex {}: joints are bone numbers and weights are numbers", name, i / 4);
            return false;
        }
        // Both arrays are flat with four entries a vertex: entry 6 is slot 2 of vertex 1.
        skin.weights[i / 4].joints[int(i % 4)] = uint16_t(jv.get<uint64_t>());
        skin.weights[i / 4].weights[int(i % 4)] = wv.get<float>();
    }
    return mesh.setSkin(std::move(skin));
}
}  // namespace

// Does not return null for bad data: setData() logs it and the caller gets an empty mesh.
std::shared_ptr<Mesh> Mesh::create(std::vector<MeshVertex> vertices, std::vector<uint32_t> indices, std::string name,
                                   std::vector<SubMesh> subMeshes) {
    std::shared_ptr<Mesh> m(new Mesh());
    m->name_ = std::move(name);
    m->setData(std::move(vertices), std::move(indices), std::move(subMeshes));
    return m;
}

// Replaces the whole geometry. Indices must come in threes and lie inside the vertices, and each
// sub-mesh must cover whole triangles inside the indices. One failure empties everything, so no
// half-valid mesh is kept.
void Mesh::setData(std::vector<MeshVertex> vertices, std::vector<uint32_t> indices, std::vector<SubMesh> subMeshes) {
    bool ok = indices.size() % 3 == 0;
    for (uint32_t i : indices) ok = ok && i < vertices.size();
    // The sum is made in size_t because 32 bits could wrap: firstIndex 4294967295 plus indexCount
    // 3 would come out as 2 and pass.
    for (const SubMesh& s : subMeshes)
        ok = ok && s.firstIndex % 3 == 0 && s.indexCount % 3 == 0 &&
             size_t(s.firstIndex) + s.indexCount <= indices.size();
    if (!ok) {
        log::error("Mesh '{}': indices or sub-meshes do not fit {} vertices; the mesh is left empty", name_,
                   vertices.size());
        vertices.clear();
        indices.clear();
        subMeshes.clear();
    }
    // A mesh with triangles has at least one sub-mesh, so code that walks sub-meshes needs no
    // special case; an empty mesh has none.
    if (subMeshes.empty() && !indices.empty()) subMeshes.push_back({0, uint32_t(indices.size())});
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    subMeshes_ = std::move(subMeshes);
    // Kept apart from the vectors, so that both counts are still right after dropCpuCopy() has
    // emptied them.
    triangles_ = indices_.size() / 3;
    vertexCount_ = vertices_.size();
    cpuDropped_ = false;
    // Only the count is compared: new data with the same number of vertices keeps the old skin, so
    // moving vertices about does not lose it.
    if (skin_.weights.size() != vertices_.size()) skin_ = {};  // new vertices, no longer this skin
    bounds_ = {};
    if (!vertices_.empty()) {
        // Starts from the first vertex rather than from zero, or a mesh lying between x = 5 and x
        // = 6 would get bounds that reach back to the origin.
        bounds_.min = bounds_.max = vertices_[0].position;
        for (const MeshVertex& v : vertices_) {
            bounds_.min = glm::min(bounds_.min, v.position);
            bounds_.max = glm::max(bounds_.max, v.position);
        }
    }
    // Marks a GPU copy made from the old data as out of date.
    ++version_;
}

// Empties the vertices and indices once the GPU copy can stand in for them: it must exist, match
// version_ and belong to the current generation. Returns false and keeps the data otherwise, so a
// caller can try again later. Counts, bounds, sub-meshes and the skin stay, but skinnedPosition()
// and setSkin() need the vertices and no longer work on them.
bool Mesh::dropCpuCopy() {
    if (cpuDropped_) return true;
    if (!gpu_.vao || gpu_.version != version_ || gpu_.generation != gpu::generation()) return false;
    vertices_ = {};
    indices_ = {};
    cpuDropped_ = true;
    return true;
}

// OpenGL names mean something only in the context that made them. With no context left there is
// nothing to call, and names from an earlier generation are let go, since in a newer context the
// same numbers may belong to other objects.
Mesh::~Mesh() {
    if (!gpu::contextAlive() || gpu_.generation != gpu::generation()) return;
    if (gpu_.vao) glDeleteVertexArrays(1, &gpu_.vao);
    if (gpu_.vbo) glDeleteBuffers(1, &gpu_.vbo);
    if (gpu_.ibo) glDeleteBuffers(1, &gpu_.ibo);
    if (gpu_.skinVbo) glDeleteBuffers(1, &gpu_.skinVbo);
}

// Checks and normalises its own copy of the skin, and assigns skin_ only when all of it has
// passed, so a failure leaves skin_ and version_ as they were.
bool Mesh::setSkin(Skin skin) {
    auto fail = [&](const std::string& why) {
        log::error("Mesh '{}': {}; the mesh is drawn without its skin", name_, why);
        return false;
    };
    if (skin.bones.empty() || skin.bones.size() > kMaxBones)
        return fail(fmt::format("{} bones (1 to {} fit)", skin.bones.size(), kMaxBones));
    if (skin.bindPoses.size() != skin.bones.size())
        return fail(fmt::format("{} bones but {} bind poses", skin.bones.size(), skin.bindPoses.size()));
    if (skin.weights.size() != vertices_.size())
        return fail(fmt::format("{} vertices but {} skin weights", vertices_.size(), skin.weights.size()));
    for (size_t i = 0; i < skin.weights.size(); ++i) {
        SkinWeights& w = skin.weights[i];
        float sum = 0;
        for (int k = 0; k < 4; ++k) {
            // Written as !(x >= 0) so that NaN, which fails any comparison, is caught too;
            // isfinite() then catches infinity.
            if (!(w.weights[k] >= 0.f) || !std::isfinite(w.weights[k]))
                return fail(fmt::format("vertex {} has a negative or broken weight", i));
            // Only joints with some weight must name a real bone. Unused slots may hold any number
            // and are set to 0 next, a bone that exists because an empty list was refused above.
            if (w.weights[k] > 0.f && w.joints[k] >= skin.bones.size())
                return fail(fmt::format("vertex {} names joint {} of {} bones", i, w.joints[k], skin.bones.size()));
            if (w.weights[k] == 0.f) w.joints[k] = 0;  // never index past the bones in the shader
            sum += w.weights[k];
        }
        // Guards the division below against a sum of zero or nearly zero.
        if (sum <= 1e-6f) return fail(fmt::format("vertex {} has no weight", i));
        // Makes the four weights add up to 1: 2, 1, 1, 0 becomes 0.5, 0.25, 0.25, 0. Otherwise the
        // blended position would be scaled by the sum.
        w.weights /= sum;
    }
    skin_ = std::move(skin);
    ++version_;
    return true;
}

// Blends the vertex as moved by each of its joints. The bind poses are not applied here, so each
// matrix in `joints` must already include its own. If one joint of weight 0.75 stays put and
// another of weight 0.25 moves by 4 along x, the vertex moves by 1.
vec3 Mesh::skinnedPosition(size_t vertex, const std::vector<mat4>& joints) const {
    // Also the answer for any vertex once dropCpuCopy() has emptied the vertices.
    if (vertex >= vertices_.size()) return vec3(0.f);
    const vec4 p(vertices_[vertex].position, 1.f);
    // With no skin, or fewer matrices than bones, the position comes back unmoved rather than
    // reading past the end of `joints`.
    if (!skin() || joints.size() < skin_.bones.size()) return vec3(p);
    const SkinWeights& w = skin_.weights[vertex];
    vec4 out(0.f);
    for (int k = 0; k < 4; ++k)
        if (w.weights[k] > 0.f) out += w.weights[k] * (joints[w.joints[k]] * p);
    return vec3(out);
}

std::shared_ptr<Mesh> Mesh::box(vec3 size) {
    std::vector<MeshVertex> v;
    std::vector<uint32_t> idx;
    const vec3 h = size * 0.5f;
    // One face per axis direction, each with its own vertices so the edges stay sharp.
    const vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const vec3& n : normals) {
        // `up` must be at right angles to the normal, or the cross product below would be zero and
        // the face would collapse; the top and bottom faces therefore take z instead of y.
        const vec3 up = std::abs(n.y) > 0.5f ? vec3(0, 0, n.y > 0 ? -1 : 1) : vec3(0, 1, 0);
        const vec3 right = glm::cross(up, n);
        const uint32_t base = uint32_t(v.size());
        const vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const vec2& c : corners) {
            // n picks the face, and right and up walk to its corner, all in a cube from -1 to 1
            // that h then scales. For the top face of a unit box, right is +x and up is -z, so the
            // first corner is (-0.5, 0.5, 0.5).
            vec3 p = (n + right * c.x + up * c.y) * h;
            v.push_back({p, n, {(c.x + 1) * 0.5f, (c.y + 1) * 0.5f}});
        }
        // Counter-clockwise seen from outside.
        if (glm::dot(glm::cross(v[base + 1].position - v[base].position, v[base + 2].position - v[base].position), n) >
            0)
            idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        else
            idx.insert(idx.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    }
    return create(std::move(v), std::move(idx), "Cube");
}

// A grid of rings + 1 rows by segments + 1 columns wrapped round the ball: 12 segments and 8 rings
// give 13 * 9 = 117 vertices and 192 triangles. Too small counts are raised to the least that
// still encloses a volume.
std::shared_ptr<Mesh> Mesh::sphere(float radius, int segments, int rings) {
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    std::vector<MeshVertex> v;
    std::vector<uint32_t> idx;
    for (int r = 0; r <= rings; ++r) {
        const float phi = kPi * float(r) / float(rings);  // 0 at the top
        // The last column repeats the positions of the first with u = 1 instead of 0; sharing them
        // would squeeze the whole texture backwards into the last segment.
        for (int s = 0; s <= segments; ++s) {
            const float theta = 2 * kPi * float(s) / float(segments);
            const vec3 n(std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta));
            v.push_back({n * radius, n, {float(s) / float(segments), 1.f - float(r) / float(rings)}});
        }
    }
    const uint32_t row = uint32_t(segments + 1);
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            // a is a vertex and b the one below it in the next row; this order is
            // counter-clockwise seen from outside. In the rows at the poles one triangle of each
            // pair has no area, as its two pole vertices coincide.
            const uint32_t a = uint32_t(r) * row + uint32_t(s), b = a + row;
            idx.insert(idx.end(), {a, a + 1, b, a + 1, b + 1, b});
        }
    return create(std::move(v), std::move(idx), "Sphere");
}

std::shared_ptr<Mesh> Mesh::capsule(float radius, float height, int segments, int rings) {
    segments = std::max(segments, 3);
    rings = std::max(rings, 1);
    // Clamped at 0: a height below twice the radius gives a plain sphere of that radius, taller
    // than the height asked for.
    const float half = std::max(height * 0.5f - radius, 0.f);  // half length of the straight part
    std::vector<MeshVertex> v;
    std::vector<uint32_t> idx;
    // Rows from the top pole down: the upper hemisphere, then the lower one shifted down.
    const int totalRows = 2 * rings + 1;
    // The equator appears twice, as row `rings` lifted by half and as the next row lowered by
    // half, and the strip between them is the straight part. With 2 rings the angles run 0, 45,
    // 90, then 90, 135, 180 degrees.
    for (int r = 0; r <= totalRows; ++r) {
        const bool upper = r <= rings;
        const float phi = upper ? (kPi * 0.5f) * float(r) / float(rings)
                                : kPi * 0.5f + (kPi * 0.5f) * float(r - rings - 1) / float(rings);
        const float yOff = upper ? half : -half;
        for (int s = 0; s <= segments; ++s) {
            const float theta = 2 * kPi * float(s) / float(segments);
            const vec3 n(std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta));
            const vec3 p = n * radius + vec3(0, yOff, 0);
            // v follows the height of the point rather than the row number, so the texture runs
            // evenly over the caps and the straight part. The lower limit avoids dividing by a
            // height of zero.
            v.push_back({p, n, {float(s) / float(segments), (p.y + height * 0.5f) / std::max(height, 1e-4f)}});
        }
    }
    const uint32_t row = uint32_t(segments + 1);
    for (int r = 0; r < totalRows; ++r)
        for (int s = 0; s < segments; ++s) {
            const uint32_t a = uint32_t(r) * row + uint32_t(s), b = a + row;
            idx.insert(idx.end(), {a, a + 1, b, a + 1, b + 1, b});
        }
    return create(std::move(v), std::move(idx), "Capsule");
}

std::shared_ptr<Mesh> Mesh::cylinder(float radius, float height, int segments) {
    segments = std::max(segments, 3);
    std::vector<MeshVertex> v;
    std::vector<uint32_t> idx;
    const float h = height * 0.5f;
    // The side is stored as pairs, the top vertex at an even index and the bottom one right after
    // it, which the index loop below relies on. The seam is doubled as in sphere().
    for (int s = 0; s <= segments; ++s) {
        const float theta = 2 * kPi * float(s) / float(segments);
        const vec3 n(std::cos(theta), 0, std::sin(theta));
        v.push_back({n * radius + vec3(0, h, 0), n, {float(s) / float(segments), 1}});
        v.push_back({n * radius - vec3(0, h, 0), n, {float(s) / float(segments), 0}});
    }
    for (int s = 0; s < segments; ++s) {
        const uint32_t a = uint32_t(s) * 2;
        idx.insert(idx.end(), {a, a + 2, a + 1, a + 2, a + 3, a + 1});
    }
    // The caps get vertices of their own because their normals point along y, while those of the
    // side point outwards; shared ones would shade the rim as if it were rounded.
    for (int cap = 0; cap < 2; ++cap) {
        const float y = cap == 0 ? h : -h;
        const vec3 n(0, cap == 0 ? 1.f : -1.f, 0);
        const uint32_t centre = uint32_t(v.size());
        v.push_back({{0, y, 0}, n, {0.5f, 0.5f}});
        for (int s = 0; s <= segments; ++s) {
            const float theta = 2 * kPi * float(s) / float(segments);
            const float c = std::cos(theta), sn = std::sin(theta);
            // Lays the circle into the texture around its middle, with the rim touching the
            // borders.
            v.push_back({{c * radius, y, sn * radius}, n, {c * 0.5f + 0.5f, sn * 0.5f + 0.5f}});
        }
        for (int s = 0; s < segments; ++s) {
            const uint32_t a = centre + 1 + uint32_t(s);
            // The same rim runs clockwise from one side and counter-clockwise from the other, so
            // the bottom cap reverses the order to face down.
            if (cap == 0)
                idx.insert(idx.end(), {centre, a + 1, a});
            else
                idx.insert(idx.end(), {centre, a, a + 1});
        }
    }
    return create(std::move(v), std::move(idx), "Cylinder");
}

// A flat grid around the origin at y = 0, facing up. With 2 divisions it has 9 vertices and 8
// triangles.
std::shared_ptr<Mesh> Mesh::plane(float width, float depth, int divisions) {
    divisions = std::max(divisions, 1);
    std::vector<MeshVertex> v;
    std::vector<uint32_t> idx;
    for (int z = 0; z <= divisions; ++z)
        for (int x = 0; x <= divisions; ++x) {
            const float u = float(x) / float(divisions), t = float(z) / float(divisions);
            v.push_back({{(u - 0.5f) * width, 0, (t - 0.5f) * depth}, {0, 1, 0}, {u, t}});
        }
    const uint32_t row = uint32_t(divisions + 1);
    for (int z = 0; z < divisions; ++z)
        for (int x = 0; x < divisions; ++x) {
            // With 2 divisions a row holds 3 vertices, so the cell at x = 1, z = 1 has a = 4 and b
            // = 7 and gives triangles 4, 7, 5 and 5, 7, 8.
            const uint32_t a = uint32_t(z) * row + uint32_t(x), b = a + row;
            idx.insert(idx.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
    return create(std::move(v), std::move(idx), "Plane");
}

std::shared_ptr<Mesh> Mesh::quad(float width, float height) {
    const float w = width * 0.5f, h = height * 0.5f;
    const vec3 n(0, 0, -1);
    std::vector<MeshVertex> v = {
        {{-w, -h, 0}, n, {0, 0}}, {{w, -h, 0}, n, {1, 0}}, {{w, h, 0}, n, {1, 1}}, {{-w, h, 0}, n, {0, 1}}};
    // Counter-clockwise about -Z (right-handed), so the face looks at a camera on its -Z side.
    return create(std::move(v), {0, 2, 1, 0, 3, 2}, "Quad");
}

namespace {
// A static inside the function is built on first use, so it does not depend on the order in which
// globals of other source files are built.
SharedByText<Mesh>& parsedMeshes() {
    static SharedByText<Mesh> s;
    return s;
}
}  // namespace

void Mesh::shareParsed(bool on) { parsedMeshes().setOn(on); }

std::shared_ptr<Mesh> Mesh::fromJson(std::string_view text, const std::string& name) {
    if (!parsedMeshes().on()) return parseJson(text, name);
    // A mesh is the renderer's to change (its GPU copy, setData): each load gets its own copy.
    auto kept = parsedMeshes().get(name, text, [&] { return std::shared_ptr<const Mesh>(parseJson(text, name)); });
    // The text did not parse; parseJson() has already logged why if it ran for this call.
    if (!kept) return nullptr;
    // Rebuilt from the parts that parseJson() fills in. A new part read there has to be copied
    // here as well, or it would be missing only while sharing is on. The skin goes last because
    // setSkin() compares it with the vertices.
    auto copy = create(kept->vertices_, kept->indices_, kept->name_, kept->subMeshes_);
    if (kept->skin()) copy->setSkin(kept->skin_);
    return copy;
}

std::shared_ptr<Mesh> Mesh::parseJson(std::string_view text, const std::string& name) {
    using nlohmann::json;
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        log::error("Mesh '{}': not a JSON object", name);
        return nullptr;
    }
    // A missing member counts as good and leaves `out` empty, which is how normals and uvs stay
    // optional. False means a member that is there but is not an array of numbers.
    auto numbers = [&](const char* key, std::vector<float>& out) -> bool {
        auto it = j.find(key);
        if (it == j.end()) return true;
        if (!it->is_array()) return false;
        for (auto& e : *it) {
            if (!e.is_number()) return false;
            out.push_back(e.get<float>());
        }
        return true;
    };
    std::vector<float> pos, nor, uv;
    if (!numbers("positions", pos) || !numbers("normals", nor) || !numbers("uvs", uv) || pos.size() % 3 != 0) {
        log::error(
            "Mesh '{}': \"positions\", \"normals\" and \"uvs\" must be arrays of numbers (3, 3 and 2 per vertex)",
            name);
        return nullptr;
    }
    const size_t n = pos.size() / 3;
    // Normals and uvs may be left out altogether, but when given they must cover each vertex,
    // since the loops below index them by vertex.
    if ((!nor.empty() && nor.size() != n * 3) || (!uv.empty() && uv.size() != n * 2)) {
        log::error("Mesh '{}': {} positions but {} normals and {} uvs", name, n, nor.size() / 3, uv.size() / 2);
        return nullptr;
    }
    std::vector<uint32_t> indices;
    auto it = j.find("indices");
    if (it == j.end() || !it->is_array()) {
        log::error("Mesh '{}': \"indices\" is missing", name);
        return nullptr;
    }
    for (auto& e : *it) {
        if (!e.is_number_unsigned()) {
            log::error("Mesh '{}': \"indices\" must hold non-negative integers", name);
            return nullptr;
        }
        indices.push_back(e.get<uint32_t>());
    }
    std::vector<SubMesh> subs;
    if (auto s = j.find("submeshes"); s != j.end() && s->is_array())
        for (auto& e : *s) {
            // value() falls back to a null json for a missing member, so absent and wrongly typed
            // ones fail the same test without an exception.
            if (!e.is_object() || !e.value("start", json()).is_number_unsigned() ||
                !e.value("count", json()).is_number_unsigned()) {
                log::error("Mesh '{}': each of \"submeshes\" needs \"start\" and \"count\"", name);
                return nullptr;
            }
            subs.push_back({e["start"].get<uint32_t>(), e["count"].get<uint32_t>()});
        }
    std::vector<MeshVertex> verts(n);
    for (size_t i = 0; i < n; ++i) {
        verts[i].position = {pos[i * 3], pos[i * 3 + 1], pos[i * 3 + 2]};
        if (!uv.empty()) verts[i].uv = {uv[i * 2], uv[i * 2 + 1]};
    }
    if (!nor.empty()) {
        // Without normals in the file they are worked out from the triangles. An index count that
        // does not divide by three skips this, as create() refuses it anyway.
        for (size_t i = 0; i < n; ++i) verts[i].normal = {nor[i * 3], nor[i * 3 + 1], nor[i * 3 + 2]};
    } else if (indices.size() % 3 == 0) {
        // Smooth normals: area-weighted face normals summed at shared vertices.
        for (auto& v : verts) v.normal = vec3(0.f);
        for (size_t t = 0; t + 2 < indices.size(); t += 3) {
            uint32_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
            if (a >= n || b >= n || c >= n) break;  // create() reports it
            // The cross product is twice as long as the triangle's area, which does the weighting:
            // legs of 2 and 3 at a right angle add a vector of length 6, so large faces count for
            // more.
            vec3 fn = glm::cross(verts[b].position - verts[a].position, verts[c].position - verts[a].position);
            verts[a].normal += fn;
            verts[b].normal += fn;
            verts[c].normal += fn;
        }
        // A vertex that no triangle uses, or whose faces cancel out, has a sum near zero that
        // cannot be normalised; it gets an upward normal instead.
        for (auto& v : verts) v.normal = glm::length(v.normal) > 1e-12f ? glm::normalize(v.normal) : vec3(0, 1, 0);
    }
    auto mesh = create(std::move(verts), std::move(indices), name, std::move(subs));
    // The skin is read only now because it needs the vertex count of the finished mesh. A bad skin
    // fails the whole load.
    if (j.contains("bones") && !readSkin(j, *mesh, name)) return nullptr;
    return mesh;
}

void Mesh::registerLoader() {
    static bool done = false;
    if (done) return;
    done = true;
    Assets::registerLoader<Mesh>(
        [](const std::string& path) -> std::shared_ptr<Mesh> {
            // A circle of n sides strays r * (1 - cos(pi / n)) from the true one: for 12 sides
            // under half a pixel up to a radius of 16 pixels, for 8 sides up to 6.
            static const std::pair<const char*, std::shared_ptr<Mesh> (*)()> builtins[] = {
                {"Primitives/Cube", [] { return box(); }},
                {"Primitives/Sphere",
                 [] {
                     // Each use of a built-in name builds a new mesh. The coarser versions name
                     // their size outright, and it has to match the defaults of sphere(), or the
                     // shape would change size when one replaces another. The same goes for the
                     // capsule below.
                     auto m = sphere();
                     m->lods = {{16.f, sphere(0.5f, 12, 8)}, {6.f, sphere(0.5f, 8, 6)}};
                     return m;
                 }},
                {"Primitives/Capsule",
                 [] {
                     auto m = capsule();
                     m->lods = {{16.f, capsule(0.5f, 2.f, 12, 4)}, {6.f, capsule(0.5f, 2.f, 8, 2)}};
                     return m;
                 }},
                {"Primitives/Cylinder", [] { return cylinder(); }},
                {"Primitives/Plane", [] { return plane(); }},
                {"Primitives/Quad", [] { return quad(); }},
            };
            // Built-in names are matched before any file is looked up, so a content file at one of
            // these paths is not reached.
            for (auto& [name, make] : builtins)
                if (path == name) return make();
            auto file = Assets::resolve(path, {".mesh.json", ".json"});
            if (!file) {
                log::error("Mesh '{}': no such mesh file under the content folder", path);
                return nullptr;
            }
            auto text = Assets::readText(file->lexically_relative(Assets::contentRoot()).generic_string());
            return text ? fromJson(*text, path) : nullptr;
        },
        // Each person is its own skinned mesh: a long session meets them all, a level only a few.
        Assets::Keep::WhileUsed);
}

}  // namespace engine

#include "engine/render/Mesh.h"

#include <epoxy/gl.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/render/GpuContext.h"

namespace engine {

namespace {
constexpr float kPi = 3.14159265358979f;
}

std::shared_ptr<Mesh> Mesh::create(std::vector<MeshVertex> vertices, std::vector<uint32_t> indices, std::string name,
                                   std::vector<SubMesh> subMeshes) {
    std::shared_ptr<Mesh> m(new Mesh());
    m->name_ = std::move(name);
    m->setData(std::move(vertices), std::move(indices), std::move(subMeshes));
    return m;
}

void Mesh::setData(std::vector<MeshVertex> vertices, std::vector<uint32_t> indices, std::vector<SubMesh> subMeshes) {
    bool ok = indices.size() % 3 == 0;
    for (uint32_t i : indices) ok = ok && i < vertices.size();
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
    if (subMeshes.empty() && !indices.empty()) subMeshes.push_back({0, uint32_t(indices.size())});
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    subMeshes_ = std::move(subMeshes);
    bounds_ = {};
    if (!vertices_.empty()) {
        bounds_.min = bounds_.max = vertices_[0].position;
        for (const MeshVertex& v : vertices_) {
            bounds_.min = glm::min(bounds_.min, v.position);
            bounds_.max = glm::max(bounds_.max, v.position);
        }
    }
    ++version_;
}

Mesh::~Mesh() {
    if (!gpu::contextAlive() || gpu_.generation != gpu::generation()) return;
    if (gpu_.vao) glDeleteVertexArrays(1, &gpu_.vao);
    if (gpu_.vbo) glDeleteBuffers(1, &gpu_.vbo);
    if (gpu_.ibo) glDeleteBuffers(1, &gpu_.ibo);
}

std::shared_ptr<Mesh> Mesh::box(vec3 size) {
    std::vector<MeshVertex> v;
    std::vector<uint32_t> idx;
    const vec3 h = size * 0.5f;
    // One face per axis direction, each with its own vertices so the edges stay sharp.
    const vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const vec3& n : normals) {
        const vec3 up = std::abs(n.y) > 0.5f ? vec3(0, 0, n.y > 0 ? -1 : 1) : vec3(0, 1, 0);
        const vec3 right = glm::cross(up, n);
        const uint32_t base = uint32_t(v.size());
        const vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const vec2& c : corners) {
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

std::shared_ptr<Mesh> Mesh::sphere(float radius, int segments, int rings) {
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    std::vector<MeshVertex> v;
    std::vector<uint32_t> idx;
    for (int r = 0; r <= rings; ++r) {
        const float phi = kPi * float(r) / float(rings);  // 0 at the top
        for (int s = 0; s <= segments; ++s) {
            const float theta = 2 * kPi * float(s) / float(segments);
            const vec3 n(std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta));
            v.push_back({n * radius, n, {float(s) / float(segments), 1.f - float(r) / float(rings)}});
        }
    }
    const uint32_t row = uint32_t(segments + 1);
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            const uint32_t a = uint32_t(r) * row + uint32_t(s), b = a + row;
            idx.insert(idx.end(), {a, a + 1, b, a + 1, b + 1, b});
        }
    return create(std::move(v), std::move(idx), "Sphere");
}

std::shared_ptr<Mesh> Mesh::capsule(float radius, float height, int segments, int rings) {
    segments = std::max(segments, 3);
    rings = std::max(rings, 1);
    const float half = std::max(height * 0.5f - radius, 0.f);  // half length of the straight part
    std::vector<MeshVertex> v;
    std::vector<uint32_t> idx;
    // Rows from the top pole down: the upper hemisphere, then the lower one shifted down.
    const int totalRows = 2 * rings + 1;
    for (int r = 0; r <= totalRows; ++r) {
        const bool upper = r <= rings;
        const float phi = upper ? (kPi * 0.5f) * float(r) / float(rings)
                                : kPi * 0.5f + (kPi * 0.5f) * float(r - rings - 1) / float(rings);
        const float yOff = upper ? half : -half;
        for (int s = 0; s <= segments; ++s) {
            const float theta = 2 * kPi * float(s) / float(segments);
            const vec3 n(std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta));
            const vec3 p = n * radius + vec3(0, yOff, 0);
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
    for (int cap = 0; cap < 2; ++cap) {
        const float y = cap == 0 ? h : -h;
        const vec3 n(0, cap == 0 ? 1.f : -1.f, 0);
        const uint32_t centre = uint32_t(v.size());
        v.push_back({{0, y, 0}, n, {0.5f, 0.5f}});
        for (int s = 0; s <= segments; ++s) {
            const float theta = 2 * kPi * float(s) / float(segments);
            const float c = std::cos(theta), sn = std::sin(theta);
            v.push_back({{c * radius, y, sn * radius}, n, {c * 0.5f + 0.5f, sn * 0.5f + 0.5f}});
        }
        for (int s = 0; s < segments; ++s) {
            const uint32_t a = centre + 1 + uint32_t(s);
            if (cap == 0)
                idx.insert(idx.end(), {centre, a + 1, a});
            else
                idx.insert(idx.end(), {centre, a, a + 1});
        }
    }
    return create(std::move(v), std::move(idx), "Cylinder");
}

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

std::shared_ptr<Mesh> Mesh::fromJson(std::string_view text, const std::string& name) {
    using nlohmann::json;
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        log::error("Mesh '{}': not a JSON object", name);
        return nullptr;
    }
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
        for (size_t i = 0; i < n; ++i) verts[i].normal = {nor[i * 3], nor[i * 3 + 1], nor[i * 3 + 2]};
    } else if (indices.size() % 3 == 0) {
        // Smooth normals: area-weighted face normals summed at shared vertices.
        for (auto& v : verts) v.normal = vec3(0.f);
        for (size_t t = 0; t + 2 < indices.size(); t += 3) {
            uint32_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
            if (a >= n || b >= n || c >= n) break;  // create() reports it
            vec3 fn = glm::cross(verts[b].position - verts[a].position, verts[c].position - verts[a].position);
            verts[a].normal += fn;
            verts[b].normal += fn;
            verts[c].normal += fn;
        }
        for (auto& v : verts) v.normal = glm::length(v.normal) > 1e-12f ? glm::normalize(v.normal) : vec3(0, 1, 0);
    }
    return create(std::move(verts), std::move(indices), name, std::move(subs));
}

void Mesh::registerLoader() {
    static bool done = false;
    if (done) return;
    done = true;
    Assets::registerLoader<Mesh>([](const std::string& path) -> std::shared_ptr<Mesh> {
        // A circle of n sides strays r * (1 - cos(pi / n)) from the true one: for 12 sides
        // under half a pixel up to a radius of 16 pixels, for 8 sides up to 6.
        static const std::pair<const char*, std::shared_ptr<Mesh> (*)()> builtins[] = {
            {"Primitives/Cube", [] { return box(); }},
            {"Primitives/Sphere",
             [] {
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
        for (auto& [name, make] : builtins)
            if (path == name) return make();
        auto file = Assets::resolve(path, {".mesh.json", ".json"});
        if (!file) {
            log::error("Mesh '{}': no such mesh file under the content folder", path);
            return nullptr;
        }
        auto text = Assets::readText(file->lexically_relative(Assets::contentRoot()).generic_string());
        return text ? fromJson(*text, path) : nullptr;
    });
}

}  // namespace engine

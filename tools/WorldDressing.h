#pragma once
// The world around the path: for each sky theme, what stands at the edges of a chapter (town
// blocks, canyon cliffs, pine woods, dockside sheds), the fences, lamps and props beside the
// path, the rocks and grass patches along it, and the ground under all of it. The map
// generator nests one dressing per theme into every chapter's scenery; the level shows the one
// that matches the sky it drew.
//
// A dressing covers one chapter's stretch of the world in the chapter's own frame: the stand
// point at the origin looking along +Z, the chapter's ground from z = -20 to 140 and x = -40
// to 40, the open stretch to the next chapter up to z = 220. Nothing in it has a collider, and
// nothing taller than a grass patch stands where play happens (|x| < 28 before z = 140), so
// the level plays exactly as without it.
//
// Everything shares a few generated meshes (Meshes/World) and materials (Materials/World), so
// the renderer draws each kind of prop in one instanced batch.
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "tools/GenCommon.h"
#include "tools/Png.h"

namespace gen::world {

constexpr int kThemes = 4;
constexpr int kLayouts = 2;        // dressings per theme; chapters alternate between them
constexpr float kFieldY = -2.45f;  // the land beyond the path's banks (above the deadly strips)
constexpr float kEdge = 40;        // half width of a chapter's ground
constexpr float kQuay = 64;        // Docks: where the quay ends and the harbour begins
constexpr float kWaterY = kFieldY - 1.8f;
// Docks cranes, at a size that keeps them a skyline behind the stacks rather than the picture's
// subject (the mesh is 36 units tall, the stacks up to 16).
constexpr float kCraneScale = 0.62f;
// The harbour water off a Docks quay, as its mesh is baked: along the wall, and out from it.
// (the one mesh is squeezed beside the path and stretched off the end: 480 halves the error)
constexpr float kHarbourLength = 480, kHarbourDepth = 200;
// Street trees: how many shapes, and how wide their crowns are in the tree's own frame.
constexpr int kTreeKinds = 2;
constexpr float kTreeCrownWidth = 0.6f;

// ---- meshes ----------------------------------------------------------------------------------

struct MeshData {
    std::vector<float> pos, nor, uv;
    std::vector<uint32_t> idx;
    std::vector<uint32_t> subStarts;  // where each sub-mesh after the first begins in `idx`

    uint32_t vertex(vec3 p, vec3 n, float u, float v) {
        pos.insert(pos.end(), {p.x, p.y, p.z});
        nor.insert(nor.end(), {n.x, n.y, n.z});
        uv.insert(uv.end(), {u, v});
        return uint32_t(pos.size() / 3 - 1);
    }
    // A triangle facing `n`: wound counter-clockwise as seen from that side (GL's front face).
    void tri(uint32_t i, uint32_t j, uint32_t k, vec3 n) {
        auto at = [&](uint32_t v) { return vec3(pos[v * 3], pos[v * 3 + 1], pos[v * 3 + 2]); };
        if (glm::dot(glm::cross(at(j) - at(i), at(k) - at(i)), n) < 0) std::swap(j, k);
        idx.insert(idx.end(), {i, j, k});
    }
    void quad(vec3 a, vec3 b, vec3 c, vec3 d, vec3 n, float us = 1, float vs = 1) {
        uint32_t i = vertex(a, n, 0, 0), j = vertex(b, n, us, 0), k = vertex(c, n, us, vs), l = vertex(d, n, 0, vs);
        tri(i, j, k, n);
        tri(i, k, l, n);
    }
    // An axis-aligned box; the texture repeats once every `texel` units on each face.
    void box(vec3 mn, vec3 mx, float texel = 0) {
        vec3 s = mx - mn;
        auto rep = [&](float len) { return texel > 0 ? len / texel : 1.f; };
        quad({mn.x, mn.y, mx.z}, {mx.x, mn.y, mx.z}, {mx.x, mx.y, mx.z}, {mn.x, mx.y, mx.z}, {0, 0, 1}, rep(s.x),
             rep(s.y));
        quad({mx.x, mn.y, mn.z}, {mn.x, mn.y, mn.z}, {mn.x, mx.y, mn.z}, {mx.x, mx.y, mn.z}, {0, 0, -1}, rep(s.x),
             rep(s.y));
        quad({mx.x, mn.y, mx.z}, {mx.x, mn.y, mn.z}, {mx.x, mx.y, mn.z}, {mx.x, mx.y, mx.z}, {1, 0, 0}, rep(s.z),
             rep(s.y));
        quad({mn.x, mn.y, mn.z}, {mn.x, mn.y, mx.z}, {mn.x, mx.y, mx.z}, {mn.x, mx.y, mn.z}, {-1, 0, 0}, rep(s.z),
             rep(s.y));
        quad({mn.x, mx.y, mx.z}, {mx.x, mx.y, mx.z}, {mx.x, mx.y, mn.z}, {mn.x, mx.y, mn.z}, {0, 1, 0}, rep(s.x),
             rep(s.z));
    }
    // A cone (or a frustum when top > 0) standing on y = y0, with `sides` flat-shaded faces.
    void cone(vec3 base, float r0, float r1, float h, int sides) {
        const float tau = 6.2831853f;
        for (int i = 0; i < sides; ++i) {
            float a0 = tau * float(i) / float(sides), a1 = tau * float(i + 1) / float(sides);
            vec3 p0 = base + vec3(std::cos(a0) * r0, 0, std::sin(a0) * r0);
            vec3 p1 = base + vec3(std::cos(a1) * r0, 0, std::sin(a1) * r0);
            vec3 q0 = base + vec3(std::cos(a0) * r1, h, std::sin(a0) * r1);
            vec3 q1 = base + vec3(std::cos(a1) * r1, h, std::sin(a1) * r1);
            vec3 n = glm::normalize(glm::cross(q0 - p0, p1 - p0));
            if (n.y < -0.5f || glm::dot(n, p0 - base) < 0) n = -n;
            uint32_t a = vertex(p0, n, 0, 0), b = vertex(p1, n, 1, 0), c = vertex(q1, n, 1, 1), d = vertex(q0, n, 0, 1);
            tri(a, b, d, n);
            if (r1 > 0) tri(b, c, d, n);
        }
    }
    // A tapering round limb from `from` to `to` (a trunk, a branch), flat-shaded, open ends.
    void limb(vec3 from, vec3 to, float r0, float r1, int sides) {
        const vec3 axis = glm::normalize(to - from);
        const vec3 side = glm::normalize(glm::cross(axis, std::abs(axis.y) > 0.9f ? vec3(1, 0, 0) : vec3(0, 1, 0)));
        const vec3 other = glm::cross(axis, side);
        const float tau = 6.2831853f;
        for (int i = 0; i < sides; ++i) {
            const float a0 = tau * float(i) / float(sides), a1 = tau * float(i + 1) / float(sides);
            const vec3 d0 = side * std::cos(a0) + other * std::sin(a0), d1 = side * std::cos(a1) + other * std::sin(a1);
            const vec3 p0 = from + d0 * r0, p1 = from + d1 * r0, q0 = to + d0 * r1, q1 = to + d1 * r1;
            const vec3 n = glm::normalize(d0 + d1);
            uint32_t a = vertex(p0, n, 0, 0), b = vertex(p1, n, 1, 0), c = vertex(q1, n, 1, 1), d = vertex(q0, n, 0, 1);
            tri(a, b, c, n);
            tri(a, c, d, n);
        }
    }
    // A lumpy boulder: an octahedron split once and pushed in and out, flat-shaded.
    void rock(Rng& rng, vec3 c, vec3 size) {
        std::vector<vec3> v = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
        std::vector<std::array<int, 3>> f = {{0, 2, 4}, {4, 2, 1}, {1, 2, 5}, {5, 2, 0},
                                             {4, 3, 0}, {1, 3, 4}, {5, 3, 1}, {0, 3, 5}};
        std::vector<std::array<int, 3>> split;
        auto mid = [&](int a, int b) {
            v.push_back(glm::normalize(v[size_t(a)] + v[size_t(b)]));
            return int(v.size() - 1);
        };
        for (auto& t : f) {
            int ab = mid(t[0], t[1]), bc = mid(t[1], t[2]), ca = mid(t[2], t[0]);
            split.push_back({t[0], ab, ca});
            split.push_back({ab, t[1], bc});
            split.push_back({ca, bc, t[2]});
            split.push_back({ab, bc, ca});
        }
        for (auto& p : v) p *= float(rng.real(0.8, 1.15));
        for (auto& t : split) {
            vec3 a = c + v[size_t(t[0])] * size, b = c + v[size_t(t[1])] * size, d = c + v[size_t(t[2])] * size;
            a.y = std::max(a.y, c.y - size.y * 0.3f);  // sits flat on the ground
            b.y = std::max(b.y, c.y - size.y * 0.3f);
            d.y = std::max(d.y, c.y - size.y * 0.3f);
            vec3 n = glm::normalize(glm::cross(b - a, d - a));
            if (glm::dot(n, (a + b + d) / 3.f - c) < 0) n = -n;
            uint32_t i = vertex(a, n, a.x * 0.25f, a.y * 0.25f), j = vertex(b, n, b.x * 0.25f, b.y * 0.25f),
                     k = vertex(d, n, d.x * 0.25f, d.y * 0.25f);
            tri(i, j, k, n);
        }
    }
    // A part of a texture atlas, in texture coordinates (v up).
    struct Region {
        float u0, v0, u1, v1;
    };
    // A quad a-b-c-d (bottom left, bottom right, top right, top left seen from `n`'s side)
    // showing the lower-left `fu` x `fv` of `r`.
    void quadIn(vec3 a, vec3 b, vec3 c, vec3 d, vec3 n, Region r, float fu = 1, float fv = 1) {
        const float u1 = r.u0 + (r.u1 - r.u0) * fu, v1 = r.v0 + (r.v1 - r.v0) * fv;
        uint32_t i = vertex(a, n, r.u0, r.v0), j = vertex(b, n, u1, r.v0), k = vertex(c, n, u1, v1),
                 l = vertex(d, n, r.u0, v1);
        tri(i, j, k, n);
        tri(i, k, l, n);
    }
    // An axis-aligned box, its sides showing `side` and its top `top` (no bottom).
    void boxIn(vec3 mn, vec3 mx, Region side, Region top) {
        quadIn({mn.x, mn.y, mx.z}, {mx.x, mn.y, mx.z}, {mx.x, mx.y, mx.z}, {mn.x, mx.y, mx.z}, {0, 0, 1}, side);
        quadIn({mx.x, mn.y, mn.z}, {mn.x, mn.y, mn.z}, {mn.x, mx.y, mn.z}, {mx.x, mx.y, mn.z}, {0, 0, -1}, side);
        quadIn({mx.x, mn.y, mx.z}, {mx.x, mn.y, mn.z}, {mx.x, mx.y, mn.z}, {mx.x, mx.y, mx.z}, {1, 0, 0}, side);
        quadIn({mn.x, mn.y, mn.z}, {mn.x, mn.y, mx.z}, {mn.x, mx.y, mx.z}, {mn.x, mx.y, mn.z}, {-1, 0, 0}, side);
        quadIn({mn.x, mx.y, mx.z}, {mx.x, mx.y, mx.z}, {mx.x, mx.y, mn.z}, {mn.x, mx.y, mn.z}, {0, 1, 0}, top);
    }
    // A wall from `o` (its bottom left seen from outside) `w` along `along` and `h` up, facing
    // `n`, cut into cells of `cell` units, each showing `body` (or `door` along the bottom row,
    // when given); a cell cut short by the wall's end shows part of its region.
    void cellWall(vec3 o, vec3 along, vec3 n, float w, float h, float cell, Region body, const Region* door) {
        const int nx = int(std::ceil(w / cell - 0.01f)), ny = int(std::ceil(h / cell - 0.01f));
        const vec3 up(0, 1, 0);
        for (int r = 0; r < ny; ++r)
            for (int c = 0; c < nx; ++c) {
                const float x0 = float(c) * cell, x1 = std::min(w, x0 + cell);
                const float y0 = float(r) * cell, y1 = std::min(h, y0 + cell);
                // A street of shops: every ground-floor cell a shop front, every other one
                // mirrored, so the doors do not line up like a pattern.
                const bool shop = door && r == 0;
                Region g = shop ? *door : body;
                if (shop && c % 2) std::swap(g.u0, g.u1);
                quadIn(o + along * x0 + up * y0, o + along * x1 + up * y0, o + along * x1 + up * y1,
                       o + along * x0 + up * y1, n, g, (x1 - x0) / cell, (y1 - y0) / cell);
            }
    }
    // A gable roof over x in [-hx, hx], z in [-hz, hz] from `y0`, its ridge along z `rise` up;
    // the slopes show `slope` (repeated every `texel` units when given), the gable ends `gable`.
    void gableRoof(float hx, float hz, float y0, float rise, Region slope, Region gable, float texel = 0) {
        const vec3 ridgeF(0, y0 + rise, hz), ridgeB(0, y0 + rise, -hz);
        const float slopeLen = std::sqrt(hx * hx + rise * rise);
        for (int s = -1; s <= 1; s += 2) {
            const float sx = float(s) * hx;
            const vec3 n = glm::normalize(vec3(float(s) * rise, hx, 0));
            const vec3 a(sx, y0, -hz), b(sx, y0, hz);
            if (texel > 0) {
                const float u = 2 * hz / texel, v = slopeLen / texel;
                uint32_t i = vertex(a, n, 0, 0), j = vertex(b, n, u, 0), k = vertex(ridgeF, n, u, v),
                         l = vertex(ridgeB, n, 0, v);
                tri(i, j, k, n);
                tri(i, k, l, n);
            } else {
                quadIn(a, b, ridgeF, ridgeB, n, slope);
            }
        }
        for (int s = -1; s <= 1; s += 2) {
            const vec3 n(0, 0, float(s));
            const float z = float(s) * hz;
            uint32_t i = vertex({-hx, y0, z}, n, gable.u0, gable.v0), j = vertex({hx, y0, z}, n, gable.u1, gable.v0),
                     k = vertex({0, y0 + rise, z}, n, (gable.u0 + gable.u1) / 2, gable.v1);
            tri(i, j, k, n);
        }
    }
    // A rock face: `tiers` stacked slabs of jagged outline, each narrower than the one under it
    // and a little off its middle, so the cliff has ledges and strata; textured in world units
    // (every `texel` across and up) so the rock's layers run level around it.
    void cliff(Rng& rng, vec3 size, int tiers, float texel) {
        const int sides = 9;
        const float tau = 6.2831853f;
        std::vector<float> wob(sides);
        for (float& w : wob) w = float(rng.real(0.82, 1.12));
        glm::vec2 centre(0.f);
        float y = 0, shrink = 1;
        for (int t = 0; t < tiers; ++t) {
            const float h = size.y / float(tiers) * float(rng.real(0.8, 1.2));
            const float y1 = t == tiers - 1 ? size.y : std::min(size.y, y + h);
            auto ring = [&](float k) {
                std::vector<vec3> p(sides);
                for (int i = 0; i < sides; ++i) {
                    const float a = tau * float(i) / float(sides);
                    p[size_t(i)] = vec3(centre.x + std::cos(a) * size.x * 0.5f * shrink * wob[size_t(i)] * k, 0,
                                        centre.y + std::sin(a) * size.z * 0.5f * shrink * wob[size_t(i)] * k);
                }
                return p;
            };
            const std::vector<vec3> lo = ring(1.f), hi = ring(0.9f);
            float run = 0;
            for (int i = 0; i < sides; ++i) {
                const size_t i0 = size_t(i), i1 = size_t((i + 1) % sides);
                const vec3 a = lo[i0] + vec3(0, y, 0), b = lo[i1] + vec3(0, y, 0), c = hi[i1] + vec3(0, y1, 0),
                           d = hi[i0] + vec3(0, y1, 0);
                const vec3 mid = (a + b) * 0.5f - vec3(centre.x, y, centre.y);
                vec3 n = glm::normalize(glm::cross(b - a, d - a));
                if (glm::dot(n, mid) < 0) n = -n;
                const float len = glm::length(b - a);
                uint32_t ia = vertex(a, n, run / texel, y / texel), ib = vertex(b, n, (run + len) / texel, y / texel),
                         ic = vertex(c, n, (run + len) / texel, y1 / texel), id = vertex(d, n, run / texel, y1 / texel);
                tri(ia, ib, ic, n);
                tri(ia, ic, id, n);
                run += len;
            }
            // the tier's top: a ledge where the next one steps in
            const vec3 up(0, 1, 0), mid(centre.x, y1, centre.y);
            const uint32_t m = vertex(mid, up, mid.x / texel, mid.z / texel);
            for (int i = 0; i < sides; ++i) {
                const vec3 a = hi[size_t(i)] + vec3(0, y1, 0), b = hi[size_t((i + 1) % sides)] + vec3(0, y1, 0);
                tri(m, vertex(a, up, a.x / texel, a.z / texel), vertex(b, up, b.x / texel, b.z / texel), up);
            }
            for (float& w : wob) w = std::clamp(w * float(rng.real(0.9, 1.1)), 0.78f, 1.15f);
            centre += glm::vec2(float(rng.real(-0.08, 0.08)) * size.x, float(rng.real(-0.08, 0.08)) * size.z);
            shrink *= float(rng.real(0.72, 0.86));
            y = y1;
            if (y >= size.y) break;
        }
    }
    Json json() const {
        auto round = [](const std::vector<float>& a) {
            Json j = Json::array();
            for (float x : a) j.push_back(r3(x));
            return j;
        };
        Json j = {{"positions", round(pos)}, {"normals", round(nor)}, {"uvs", round(uv)}, {"indices", idx}};
        if (!subStarts.empty()) {
            Json subs = Json::array();
            uint32_t start = 0;
            for (size_t i = 0; i <= subStarts.size(); ++i) {
                const uint32_t end = i < subStarts.size() ? subStarts[i] : uint32_t(idx.size());
                subs.push_back({{"start", start}, {"count", end - start}});
                start = end;
            }
            j["submeshes"] = subs;
        }
        return j;
    }
};

inline std::string meshPath(const std::string& name) { return "Meshes/World/" + name; }

// Buildings, cliffs and sheds are baked at their real size, so their textures repeat at the
// same size on every face (a scaled unit box would stretch the windows).
struct BlockShape {
    const char* name;
    vec3 size;
    float texel;  // units per repeat of the texture
};
inline const BlockShape kBlocks[] = {
    {"Building_0", {20, 30, 20}, 8},    {"Building_1", {16, 44, 18}, 8}, {"Building_2", {24, 20, 22}, 8},
    {"Building_3", {14, 36, 16}, 8},    {"Cliff_0", {34, 46, 30}, 24},   {"Cliff_1", {28, 62, 36}, 24},
    {"Cliff_2", {40, 30, 26}, 24},      {"Shed_0", {36, 18, 40}, 8},     {"Shed_1", {30, 22, 30}, 8},
    {"Container", {5, 5.2f, 12}, 2.6f},
};

// The facade atlas (Textures/World/Facade, 128 x 128): four cells of 64 x 64.
inline constexpr float kPx = 1.f / 128;  // a texel: cells are inset by one against bleeding
inline const MeshData::Region kWindows{kPx, 0.5f + kPx, 0.5f - kPx, 1 - kPx};
inline const MeshData::Region kDoor{0.5f + kPx, 0.5f + kPx, 1 - kPx, 1 - kPx};
inline const MeshData::Region kRoofTiles{kPx, kPx, 0.5f - kPx, 0.5f - kPx};
inline const MeshData::Region kTrim{0.5f + kPx, kPx, 1 - kPx, 0.5f - kPx};

// A town block: walls of window cells over a ground floor of shop fronts, a
// ledge over the ground floor, a cornice, and either a flat roof with a plant room or a
// gable roof of tiles. Baked at its size so every window is as big as every other.
inline void building(MeshData& m, vec3 size, float cell, bool gable) {
    const float hx = size.x / 2, hz = size.z / 2, h = size.y;
    struct Face {
        vec3 o, along, n;
        float w;
    };
    const Face faces[4] = {{{-hx, 0, hz}, {1, 0, 0}, {0, 0, 1}, size.x},
                           {{hx, 0, -hz}, {-1, 0, 0}, {0, 0, -1}, size.x},
                           {{hx, 0, hz}, {0, 0, -1}, {1, 0, 0}, size.z},
                           {{-hx, 0, -hz}, {0, 0, 1}, {-1, 0, 0}, size.z}};
    for (const Face& f : faces) m.cellWall(f.o, f.along, f.n, f.w, h, cell, kWindows, &kDoor);
    m.boxIn({-hx - 0.3f, cell - 0.5f, -hz - 0.3f}, {hx + 0.3f, cell, hz + 0.3f}, kTrim, kTrim);
    if (gable) {
        m.boxIn({-hx - 0.5f, h - 0.6f, -hz - 0.5f}, {hx + 0.5f, h, hz + 0.5f}, kTrim, kRoofTiles);
        // the ridge along the longer side
        const float rise = 0.4f * std::min(hx, hz);
        if (hx <= hz) {
            m.gableRoof(hx + 0.8f, hz + 0.8f, h, rise, kRoofTiles, kTrim);
        } else {
            MeshData r;
            r.gableRoof(hz + 0.8f, hx + 0.8f, h, rise, kRoofTiles, kTrim);
            // turned a quarter: (x, z) -> (z, -x)
            const uint32_t base = uint32_t(m.pos.size() / 3);
            for (size_t i = 0; i < r.pos.size(); i += 3) {
                m.pos.insert(m.pos.end(), {r.pos[i + 2], r.pos[i + 1], -r.pos[i]});
                m.nor.insert(m.nor.end(), {r.nor[i + 2], r.nor[i + 1], -r.nor[i]});
            }
            m.uv.insert(m.uv.end(), r.uv.begin(), r.uv.end());
            for (uint32_t i : r.idx) m.idx.push_back(base + i);
        }
    } else {
        m.boxIn({-hx - 0.6f, h - 1.2f, -hz - 0.6f}, {hx + 0.6f, h, hz + 0.6f}, kTrim, kRoofTiles);
        m.boxIn({-hx * 0.5f, h, -hz * 0.2f}, {hx * 0.1f, h + 3.f, hz * 0.5f}, kTrim, kRoofTiles);
    }
}

// A dockside shed: ribbed walls, a ribbed gable roof along its length (z), and a roller door
// standing out of each long side; all of the ribbed texture, repeated every `texel` units.
inline void shed(MeshData& m, vec3 size, float texel) {
    const float hx = size.x / 2, hz = size.z / 2, h = size.y * 0.7f;
    m.box({-hx, 0, -hz}, {hx, h, hz}, texel);
    m.gableRoof(hx + 0.6f, hz + 0.6f, h, size.y * 0.3f, {}, {0, 0, hx * 2 / texel, size.y * 0.3f / texel}, texel);
    for (int s = -1; s <= 1; s += 2) {
        const float x = float(s) * hx;
        m.box({std::min(x, x + float(s) * 0.4f), 0, -hz * 0.35f},
              {std::max(x, x + float(s) * 0.4f), h * 0.6f, hz * 0.35f}, texel * 0.5f);
    }
}

// A shipping container: ribbed sides, and end frames standing a little proud.
inline void container(MeshData& m, vec3 size, float texel) {
    const float hx = size.x / 2, hz = size.z / 2;
    m.box({-hx, 0, -hz}, {hx, size.y, hz}, texel);
    for (int s = -1; s <= 1; s += 2) {
        const float z = float(s) * (hz - 0.2f);
        m.box({-hx - 0.12f, 0, z - 0.25f}, {hx + 0.12f, size.y + 0.12f, z + 0.25f}, texel * 4);
    }
}

// Harbour water off a quay wall running along `along` (`length` units, centred), out to
// `depth` units along `out`: one quad, its wave map every 24 units, u out from the wall (so
// the swells run parallel to it; the water shader breaks its foam near u = 0).
inline void harbour(MeshData& m, vec3 along, vec3 out, float length, float depth) {
    const vec3 up(0, 1, 0);
    const vec3 a = along * (-length / 2), b = along * (length / 2);
    const float tile = 24;
    const float v0 = -length / 2 / tile, v1 = length / 2 / tile, u1 = depth / tile;
    const uint32_t i = m.vertex(a, up, 0, v0), j = m.vertex(b, up, 0, v1), k = m.vertex(b + out * depth, up, u1, v1),
                   l = m.vertex(a + out * depth, up, u1, v0);
    m.tri(i, j, k, up);
    m.tri(i, k, l, up);
}

inline void writeMeshes(Output& out) {
    Rng rng(0x3011'd000ull);
    {  // a boulder, about 1 unit across; props scale it
        MeshData m;
        m.rock(rng, {0, 0.3f, 0}, {1, 1, 1});
        out.json("Meshes/World/Rock.mesh.json", m.json());
    }
    {  // a second, flatter boulder so a pile does not repeat one shape
        MeshData m;
        m.rock(rng, {0, 0.3f, 0}, {1.2f, 0.7f, 0.9f});
        out.json("Meshes/World/RockFlat.mesh.json", m.json());
    }
    {  // pine: three stacked cones and a trunk, 1 unit tall
        MeshData m;
        m.cone({0, 0, 0}, 0.05f, 0.04f, 0.25f, 5);
        m.cone({0, 0.18f, 0}, 0.32f, 0, 0.38f, 7);
        m.cone({0, 0.4f, 0}, 0.25f, 0, 0.34f, 7);
        m.cone({0, 0.6f, 0}, 0.17f, 0, 0.4f, 6);
        out.json("Meshes/World/Pine.mesh.json", m.json());
    }
    {  // cactus: a column and two arms, 1 unit tall
        MeshData m;
        m.cone({0, 0, 0}, 0.09f, 0.08f, 1.f, 6);
        m.cone({0.08f, 0.45f, 0}, 0.05f, 0.05f, 0.08f, 5);
        m.box({0.08f, 0.42f, -0.04f}, {0.28f, 0.5f, 0.04f});
        m.cone({0.24f, 0.5f, 0}, 0.05f, 0.045f, 0.25f, 5);
        m.box({-0.26f, 0.58f, -0.04f}, {-0.08f, 0.66f, 0.04f});
        m.cone({-0.22f, 0.66f, 0}, 0.05f, 0.045f, 0.18f, 5);
        out.json("Meshes/World/Cactus.mesh.json", m.json());
    }
    {  // a roadside bush, about 1 unit across: four leafy clumps run together, sitting on the
        // ground (a lump's flat bottom is 0.3 of its height under its centre)
        MeshData m;
        Rng b(0xb05'4000ull);
        m.rock(b, {0, 0.15f, 0}, {0.42f, 0.5f, 0.42f});
        for (int i = 0; i < 3; ++i) {
            const double a = 2.1 * i + b.real(-0.3, 0.3);
            const float r = float(b.real(0.26, 0.32));
            m.rock(b, {float(std::cos(a)) * 0.28f, 0.3f * r * 0.9f, float(std::sin(a)) * 0.28f}, {r, r * 0.9f, r});
        }
        out.json("Meshes/World/Canopy.mesh.json", m.json());
    }
    // Street trees in kTreeKinds shapes, each a trunk mesh and a crown mesh in one frame (the
    // tree 1 unit tall, standing on y = 0, its crown about kTreeCrownWidth across), so a tree
    // is two nodes of one pose and every kind draws as two instanced batches.
    for (int kind = 0; kind < kTreeKinds; ++kind) {
        Rng t(0x7ee0'0000ull + uint64_t(kind) * 977);
        MeshData trunk, crown;
        // The trunk leans a touch and forks under the crown into two or three branches, each
        // ending in a clump; more clumps close the crown over the forks.
        const vec3 fork(float(t.real(-0.02, 0.02)), float(t.real(0.5, 0.58)), float(t.real(-0.02, 0.02)));
        trunk.limb({0, 0, 0}, fork, 0.03f, 0.022f, 6);
        trunk.limb(fork, fork + vec3(0, 0.3f, 0), 0.022f, 0.01f, 5);
        const int branches = 2 + kind % 2;
        const double turn = t.real(0, 6.283);
        std::vector<vec3> clumps;
        for (int b = 0; b < branches; ++b) {
            const double a = turn + 6.283 * b / branches + t.real(-0.4, 0.4);
            const float reach = float(t.real(0.12, 0.16)), rise = float(t.real(0.14, 0.22));
            const vec3 tip = fork + vec3(float(std::cos(a)) * reach, rise, float(std::sin(a)) * reach);
            trunk.limb(fork, tip, 0.018f, 0.008f, 4);
            clumps.push_back(tip + vec3(0, 0.03f, 0));
        }
        clumps.push_back(fork + vec3(float(t.real(-0.03, 0.03)), 0.33f, float(t.real(-0.03, 0.03))));  // the top
        const int more = 2;
        for (int i = 0; i < more; ++i) {
            const double a = turn + 6.283 * (i + 0.5) / more + t.real(-0.3, 0.3);
            const float out = float(t.real(0.06, 0.11));
            clumps.push_back(fork +
                             vec3(float(std::cos(a)) * out, float(t.real(0.12, 0.28)), float(std::sin(a)) * out));
        }
        for (size_t i = 0; i < clumps.size(); ++i) {
            const float r = float(t.real(0.12, 0.15)) * (i == size_t(branches) ? 0.9f : 1.f);
            crown.rock(t, clumps[i], {r * 1.1f, r * 0.85f, r * 1.1f});
        }
        out.json("Meshes/World/TreeTrunk_" + std::to_string(kind) + ".mesh.json", trunk.json());
        out.json("Meshes/World/TreeCrown_" + std::to_string(kind) + ".mesh.json", crown.json());
    }
    {  // fence stretch: 10 units of posts and two rails along +Z
        MeshData m;
        for (int i = 0; i < 5; ++i) m.box({-0.12f, 0, i * 2.f - 0.12f}, {0.12f, 1.4f, i * 2.f + 0.12f});
        m.box({-0.06f, 0.45f, 0}, {0.06f, 0.65f, 10});
        m.box({-0.06f, 1.0f, 0}, {0.06f, 1.2f, 10});
        out.json("Meshes/World/Fence.mesh.json", m.json());
    }
    {  // street lamp: pole, arm and head, 1 unit tall
        MeshData m;
        m.box({-0.025f, 0, -0.025f}, {0.025f, 1, 0.025f});
        m.box({-0.02f, 0.96f, 0}, {0.02f, 0.99f, 0.22f});
        m.box({-0.05f, 0.93f, 0.18f}, {0.05f, 0.97f, 0.3f});
        out.json("Meshes/World/Lamp.mesh.json", m.json());
    }
    {  // a unit block standing on y = 0, for untextured boxes (roofs, barriers)
        MeshData m;
        m.box({-0.5f, 0, -0.5f}, {0.5f, 1, 0.5f});
        out.json("Meshes/World/Block.mesh.json", m.json());
    }
    for (const BlockShape& b : kBlocks) {
        MeshData m;
        const std::string name = b.name;
        if (name.rfind("Building", 0) == 0)
            building(m, b.size, b.texel, name == "Building_2" || name == "Building_0");
        else if (name.rfind("Cliff", 0) == 0)
            m.cliff(rng, b.size, name == "Cliff_2" ? 3 : 4, b.texel);
        else if (name.rfind("Shed", 0) == 0)
            shed(m, b.size, b.texel);
        else
            container(m, b.size, b.texel);
        out.json(std::string("Meshes/World/") + b.name + ".mesh.json", m.json());
    }
    {  // a harbour crane: a four-legged portal, the machine house, and a boom out over the water (+x)
        MeshData m;
        for (float x : {-3.f, 3.f})
            for (float z : {-3.f, 3.f}) m.box({x - 0.45f, 0, z - 0.45f}, {x + 0.45f, 22, z + 0.45f});
        for (float y : {9.f, 19.f}) {
            m.box({-3.4f, y, -3.4f}, {3.4f, y + 0.8f, -2.6f});
            m.box({-3.4f, y, 2.6f}, {3.4f, y + 0.8f, 3.4f});
            m.box({-3.4f, y, -2.6f}, {-2.6f, y + 0.8f, 2.6f});
            m.box({2.6f, y, -2.6f}, {3.4f, y + 0.8f, 2.6f});
        }
        m.box({-4, 22, -3.6f}, {4, 27, 3.6f});             // machine house
        m.box({-10, 26, -1.f}, {30, 27.6f, 1.f});          // boom and its tail
        m.box({-11, 23.5f, -2.2f}, {-6, 27, 2.2f});        // counterweight
        m.box({-0.6f, 27, -0.6f}, {0.6f, 36, 0.6f});       // A-frame mast
        m.box({0.6f, 34.6f, -0.25f}, {29, 35.2f, 0.25f});  // the stay to the boom's end
        m.box({28.4f, 27.6f, -0.25f}, {29, 34.6f, 0.25f});
        out.json("Meshes/World/Crane.mesh.json", m.json());
    }
    {  // the harbour off a quay: the two beside the path and the one off the end of the quay
        // are all this mesh, turned and scaled, so they draw in one batch
        MeshData m;
        harbour(m, {0, 0, 1}, {1, 0, 0}, kHarbourLength, kHarbourDepth);
        out.json("Meshes/World/Harbour.mesh.json", m.json());
    }
    {  // a grass patch: one square lying on the ground, facing up
        MeshData m;
        m.quad({-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}, {0, 1, 0});
        out.json("Meshes/World/Patch.mesh.json", m.json());
    }
}

// ---- textures --------------------------------------------------------------------------------

// Value noise that tiles over `period` cells.
inline float tileNoise(float x, float y, int period, uint32_t seed) {
    auto h = [&](int i, int j) {
        i = ((i % period) + period) % period;
        j = ((j % period) + period) % period;
        uint32_t v = uint32_t(i) * 374761393u + uint32_t(j) * 668265263u + seed * 2246822519u;
        v = (v ^ (v >> 13)) * 1274126177u;
        return float((v ^ (v >> 16)) & 0xffff) / 65535.f;
    };
    int i = int(std::floor(x)), j = int(std::floor(y));
    float fx = x - float(i), fy = y - float(j);
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    float a = h(i, j), b = h(i + 1, j), c = h(i, j + 1), d = h(i + 1, j + 1);
    return a + (b - a) * fx + (c - a) * fy + (a - b - c + d) * fx * fy;
}
inline float fbm(float u, float v, uint32_t seed, int octaves = 4) {
    float sum = 0, amp = 0.5f, total = 0;
    int period = 4;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * tileNoise(u * float(period), v * float(period), period, seed + uint32_t(o));
        total += amp;
        amp *= 0.5f;
        period *= 2;
    }
    return sum / total;
}

inline RGBA shade(vec3 c, float k) {
    auto b = [](float x) { return uint8_t(std::clamp(x, 0.f, 1.f) * 255.f + 0.5f); };
    return {b(c.x * k), b(c.y * k), b(c.z * k), 255};
}

// A ground image: a base colour broken up by soft patches and fine grain, tiling.
inline Image groundImage(vec3 base, vec3 patch, uint32_t seed, float grain) {
    const int n = 256;
    Image img(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float u = float(x) / n, v = float(y) / n;
            float big = fbm(u, v, seed, 3);
            float fine =
                tileNoise(u * 128, v * 128, 128, seed + 17) * 0.6f + tileNoise(u * 32, v * 32, 32, seed + 5) * 0.4f;
            vec3 c = glm::mix(base, patch, glm::smoothstep(0.45f, 0.7f, big));
            img.set(x, y, shade(c, 1.f + (fine - 0.5f) * grain));
        }
    return img;
}

// Path images, laid across the road's width (u) and along it (v, repeating).
inline Image roadImage(int kind) {
    const int n = 256;
    Image img(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float u = float(x) / n, v = float(y) / n;
            float fine = tileNoise(u * 128, v * 128, 128, 91u + uint32_t(kind));
            float big = fbm(u, v, 40u + uint32_t(kind), 3);
            vec3 c;
            if (kind == 0) {  // asphalt with edge lines and a dashed centre line
                c = glm::mix(vec3(0.26f, 0.27f, 0.29f), vec3(0.33f, 0.33f, 0.34f), big);
                bool edge = (u > 0.05f && u < 0.075f) || (u > 0.925f && u < 0.95f);
                bool dash = u > 0.49f && u < 0.51f && v < 0.5f;
                if (edge) c = vec3(0.92f, 0.92f, 0.88f);
                if (dash) c = vec3(0.95f, 0.85f, 0.3f);
                c *= 1.f + (fine - 0.5f) * 0.25f;
            } else if (kind == 1) {  // packed dirt with two wheel ruts
                c = glm::mix(vec3(0.55f, 0.42f, 0.28f), vec3(0.62f, 0.5f, 0.34f), big);
                float rut = std::min(std::abs(u - 0.3f), std::abs(u - 0.7f));
                c *= 0.85f + 0.15f * glm::smoothstep(0.0f, 0.06f, rut);
                c *= 1.f + (fine - 0.5f) * 0.35f;
            } else if (kind == 2) {  // cobbles: rows of stones with dark joints
                float row = v * 16, col = u * 8 + (int(row) % 2) * 0.5f;
                float fx = col - std::floor(col), fy = row - std::floor(row);
                float joint = std::min(std::min(fx, 1 - fx) * 2.f, std::min(fy, 1 - fy) * 4.f);
                float stone = tileNoise(std::floor(col), std::floor(row), 16, 7u);
                c = glm::mix(vec3(0.42f, 0.4f, 0.38f), vec3(0.56f, 0.53f, 0.5f), stone);
                c *= 0.55f + 0.45f * glm::smoothstep(0.0f, 0.25f, joint);
                c *= 1.f + (fine - 0.5f) * 0.2f;
            } else {  // gravel, paler in the middle where it is walked
                c = glm::mix(vec3(0.5f, 0.48f, 0.44f), vec3(0.64f, 0.62f, 0.57f), 1.f - std::abs(u - 0.5f) * 2.f);
                c *= 1.f + (fine - 0.5f) * 0.22f + (big - 0.5f) * 0.2f;
            }
            img.set(x, y, shade(c, 1.f));
        }
    return img;
}

// The facade atlas (white walls: the material colour tints them), four cells of 64 x 64 seen
// with v up: windows (two by two, with frames and sills; a few lit) top left, the ground
// floor's door and shop windows top right, roof tiles bottom left, plain trim bottom right.
inline Image facadeImage() {
    const int n = 128, c = 64;
    Image img(n, n);
    const vec3 wall(0.95f), frame(1.f), glass(0.22f, 0.3f, 0.4f), lit(0.95f, 0.85f, 0.55f);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const int cx = x / c, cy = (n - 1 - y) / c;  // cell, v up
            const float u = float(x % c) / c, v = float((n - 1 - y) % c) / c;
            const float grain = 0.93f + 0.07f * tileNoise(float(x), float(y), 128, 3u);
            vec3 col = wall * grain;
            if (cy == 1 && cx == 0) {  // windows
                const float wu = std::fmod(u * 2, 1.f), wv = std::fmod(v * 2, 1.f);
                const bool win = wu > 0.2f && wu < 0.8f && wv > 0.28f && wv < 0.85f;
                const bool frm = wu > 0.16f && wu < 0.84f && wv > 0.24f && wv < 0.89f;
                const bool sill = wu > 0.12f && wu < 0.88f && wv > 0.18f && wv < 0.25f;
                const bool bar = std::abs(wu - 0.5f) < 0.03f;
                const bool on = tileNoise(std::floor(u * 2), std::floor(v * 2), 2, 5u) > 0.7f;
                if (sill) col = frame * 0.85f;
                if (frm) col = frame;
                if (win && !bar) col = on ? lit : glass * (0.9f + 0.3f * wv);
            } else if (cy == 1 && cx == 1) {  // the ground floor: a door between two shop windows
                const bool door = u > 0.38f && u < 0.62f && v<0.7f, doorFrame = u> 0.34f && u < 0.66f && v < 0.75f;
                const bool shop = (u > 0.06f && u < 0.3f) || (u > 0.7f && u < 0.94f);
                const bool shopWin = shop && v > 0.22f && v < 0.68f;
                const bool awning = v > 0.74f && v < 0.86f && (u < 0.33f || u > 0.67f);
                if (doorFrame) col = frame * 0.9f;
                if (door) col = vec3(0.36f, 0.24f, 0.16f) * (0.9f + 0.1f * (std::abs(u - 0.5f) < 0.01f ? 0.f : 1.f));
                if (door && u > 0.56f && u < 0.58f && v > 0.3f && v < 0.36f) col = vec3(0.85f, 0.75f, 0.3f);
                if (shopWin) col = glass * 1.2f;
                if (awning) col = std::fmod(u * 10, 1.f) < 0.5f ? vec3(0.85f, 0.2f, 0.18f) : vec3(0.95f);
            } else if (cy == 0 && cx == 0) {  // roof tiles: dark rows
                const float row = std::fmod(v * 8, 1.f);
                const float tile = std::fmod(u * 8 + (int(v * 8) % 2) * 0.5f, 1.f);
                col = vec3(0.36f, 0.3f, 0.3f) * (0.75f + 0.25f * row) * (tile < 0.06f ? 0.8f : 1.f) * grain;
            } else {  // trim: plain and a little lighter than the wall
                col = vec3(1.f) * (0.97f + 0.03f * grain);
            }
            img.set(x, y, shade(col, 1.f));
        }
    return img;
}

// Concrete quay slabs with dark joints and a worn painted line (the Docks ground).
inline Image slabImage(vec3 base, uint32_t seed) {
    const int n = 256;
    Image img(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float u = float(x) / n, v = float(y) / n;
            const float su = std::fmod(u * 4, 1.f), sv = std::fmod(v * 4, 1.f);
            const float slab = tileNoise(std::floor(u * 4), std::floor(v * 4), 4, seed);
            const float fine = tileNoise(u * 128, v * 128, 128, seed + 17);
            const float stain = fbm(u, v, seed + 3, 3);
            vec3 c = base * (0.92f + 0.12f * slab) * (1.f + (fine - 0.5f) * 0.18f) * (0.9f + 0.2f * stain);
            if (su < 0.015f || sv < 0.015f) c *= 0.62f;
            if (u > 0.49f && u < 0.51f && fine > 0.25f) c = glm::mix(c, vec3(0.9f, 0.75f, 0.25f), 0.8f);
            img.set(x, y, shade(c, 1.f));
        }
    return img;
}

// The harbour's wave map (see "World/Water" in engine/render/Material.h): long swells along v
// (parallel to the quay), four a tile across u, bent by slow noise so they never run straight,
// with fine ripples on them; r and g their slope across u and v, b the height, a a foam noise
// of two scales. Tiles both ways; the shader lays it three times over.
inline Image waterImage() {
    const int n = 128;  // seen from the path only far off; small, as memory is tight
    std::vector<float> height(size_t(n * n));
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float u = float(x) / n, v = float(y) / n;
            const float bend = fbm(u, v, 71u, 3) - 0.5f;
            const float phase = u * 4 + bend * 0.9f + 0.08f * std::sin(v * 6.2831853f * 2);
            // sharper crests than troughs, as swells have
            const float swell = std::pow(0.5f + 0.5f * std::sin(phase * 6.2831853f), 1.6f);
            const float ripple = tileNoise(u * 16, v * 16, 16, 72u) * 0.6f + tileNoise(u * 32, v * 32, 32, 73u) * 0.4f;
            height[size_t(y * n + x)] = 0.75f * swell + 0.25f * ripple;
        }
    auto h = [&](int x, int y) { return height[size_t(((y + n) % n) * n + (x + n) % n)]; };
    // slopes in height a tile, scaled so the steepest fills the range
    float steepest = 1e-6f;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            steepest = std::max({steepest, std::abs(h(x + 1, y) - h(x - 1, y)), std::abs(h(x, y + 1) - h(x, y - 1))});
    Image img(n, n);
    auto byte = [](float f) { return uint8_t(std::lround(std::clamp(f, 0.f, 1.f) * 255)); };
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float u = float(x) / n, v = float(y) / n;
            const float du = (h(x + 1, y) - h(x - 1, y)) / steepest, dv = (h(x, y + 1) - h(x, y - 1)) / steepest;
            const float foam = fbm(u * 2, v * 2, 74u, 3) * 0.5f + tileNoise(u * 24, v * 24, 24, 75u) * 0.5f;
            img.set(x, y, RGBA{byte(0.5f + 0.45f * du), byte(0.5f + 0.45f * dv), byte(h(x, y)), byte(foam)});
        }
    return img;
}

// Rock strata for cliffs (grey: the material colour tints it).
inline Image rockImage() {
    const int n = 128;
    Image img(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float u = float(x) / n, v = float(y) / n;
            float layers = 0.5f + 0.5f * std::sin((v * 6 + fbm(u, v, 12u, 3) * 1.5f) * 6.2831853f);
            float fine = tileNoise(u * 32, v * 32, 32, 13u);
            img.set(x, y, shade(vec3(0.9f), 0.7f + 0.2f * layers + 0.15f * fine));
        }
    return img;
}

// Corrugated metal for sheds and containers: vertical ribs.
inline Image ribsImage() {
    const int n = 64;
    Image img(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float rib = 0.5f + 0.5f * std::cos(float(x) / n * 16 * 6.2831853f);
            img.set(x, y, shade(vec3(0.95f), 0.75f + 0.25f * rib - 0.05f * tileNoise(float(x), float(y), 64, 4u)));
        }
    return img;
}

// A grass patch seen from above: tufts over a transparent ground (cut out by alpha).
inline Image grassPatchImage() {
    const int n = 64;
    Image img(n, n, {0, 0, 0, 0});
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float dx = (float(x) - 31.5f) / 32, dy = (float(y) - 31.5f) / 32;
            float r = std::sqrt(dx * dx + dy * dy);
            float tuft = tileNoise(float(x) * 0.35f, float(y) * 0.35f, 22, 8u);
            float keep = tuft - r * 0.9f;
            if (keep > 0.05f) img.set(x, y, shade(vec3(0.95f), 0.75f + keep * 0.8f));
        }
    return img;
}

// ---- materials -------------------------------------------------------------------------------

struct Theme {
    const char* name;
    vec3 ground, groundPatch;  // the land
    const char* bank;          // the path's banks
    const char* sky[3];        // top (the theme's colour), horizon (the fog's colour), below
};

// The theme order is the sky order of the level's theme list.
inline const Theme kThemeLooks[kThemes] = {
    {"Town", {0.4f, 0.54f, 0.3f}, {0.46f, 0.58f, 0.32f}, "#6d5a40", {"#2f6fb0", "#cfe6f7", "#7a8a6a"}},
    {"Canyon", {0.8f, 0.65f, 0.42f}, {0.74f, 0.56f, 0.36f}, "#8a5a3a", {"#7040a0", "#f4b98a", "#8a6a5a"}},
    {"Woods", {0.3f, 0.45f, 0.27f}, {0.36f, 0.43f, 0.24f}, "#5a4a34", {"#307060", "#cfe8d6", "#5a6a52"}},
    {"Docks", {0.62f, 0.58f, 0.52f}, {0.56f, 0.53f, 0.48f}, "#5a5248", {"#404870", "#f0d8c0", "#4a6a78"}},
};

inline std::string mat(const std::string& name) { return "Materials/World/" + name; }

inline void writeMaterials(Output& out) {
    auto put = [&](const std::string& name, Json j) { out.json(mat(name) + ".json", j); };
    for (int t = 0; t < kThemes; ++t) {
        const Theme& th = kThemeLooks[t];
        std::string tex = std::string("Textures/World/Ground_") + th.name;
        out.bytes(tex + ".png", t == 3 ? slabImage(th.ground, 100u + uint32_t(t)).png()
                                       : groundImage(th.ground, th.groundPatch, 100u + uint32_t(t), 0.2f).png());
        put(std::string("Ground_") + th.name,
            {{"color", "#ffffff"}, {"texture", tex}, {"textureWrap", "repeat"}, {"worldUV", 1.0 / 32}});
        put(std::string("Bank_") + th.name, {{"color", th.bank}});
        // the sky: top as before, a lighter horizon the fog fades into, the ground below
        out.json("Materials/Sky_" + std::to_string(t) + ".json",
                 {{"color", th.sky[0]},
                  {"lit", false},
                  {"sky", {{"top", th.sky[0]}, {"horizon", th.sky[1]}, {"bottom", th.sky[2]}, {"exponent", 0.55}}}});
    }
    // The path's own ground where a chapter keeps it (chapters with a pit): trodden earth.
    out.bytes("Textures/World/Ground_Earth.png",
              groundImage({0.52f, 0.5f, 0.36f}, {0.46f, 0.52f, 0.32f}, 150u, 0.25f).png());
    put("Ground_Earth", {{"color", "#ffffff"},
                         {"texture", "Textures/World/Ground_Earth"},
                         {"textureWrap", "repeat"},
                         {"worldUV", 1.0 / 32}});
    // Road variants: across the 16-unit road once, along it every 16 units.
    const char* roads[4] = {"Asphalt", "Dirt", "Cobbles", "Gravel"};
    for (int r = 0; r < 4; ++r) {
        std::string tex = std::string("Textures/World/Road_") + roads[r];
        out.bytes(tex + ".png", roadImage(r).png());
        put(std::string("Road_") + roads[r], {{"color", "#ffffff"},
                                              {"texture", tex},
                                              {"textureWrap", "repeat"},
                                              {"worldUV", 1.0 / 16},
                                              {"offset", Json::array({0.5, 0})}});
    }
    out.bytes("Textures/World/Facade.png", facadeImage().png());
    out.bytes("Textures/World/Rock.png", rockImage().png());
    out.bytes("Textures/World/Ribs.png", ribsImage().png());
    out.bytes("Textures/World/GrassPatch.png", grassPatchImage().png());
    auto textured = [&](const std::string& name, const char* color, const char* tex, double tile, bool shadows) {
        Json j = {{"color", color}, {"texture", std::string("Textures/World/") + tex}, {"textureWrap", "repeat"}};
        if (tile != 1) j["tiling"] = Json::array({r3(tile), r3(tile)});
        if (!shadows) j["castShadows"] = false;
        put(name, j);
    };
    // Far scenery casts no shadow: it stands beyond the shadowed range and would only cost.
    textured("FacadeBrick", "#b86a4e", "Facade", 1, false);
    textured("FacadeStone", "#d8cfc0", "Facade", 1, false);
    textured("FacadeBlue", "#8fa6c0", "Facade", 1, false);
    textured("FacadeCream", "#e6d49c", "Facade", 1, false);
    textured("CliffRed", "#c07850", "Rock", 1, false);
    textured("CliffGrey", "#8a8c84", "Rock", 1, false);
    textured("ShedGrey", "#9aa0a6", "Ribs", 1, false);
    textured("ShedRed", "#b0523e", "Ribs", 1, false);
    textured("ShedTeal", "#3f8a8e", "Ribs", 1, false);
    textured("ShedCream", "#e0d6bc", "Ribs", 1, false);
    textured("ContainerOrange", "#d8742c", "Ribs", 1, true);
    textured("ContainerYellow", "#e0b82c", "Ribs", 1, true);
    out.bytes("Textures/World/Water.png", waterImage().png());
    // Swells, sky, glints and the surf at the wall in one opaque draw (see "World/Water").
    put("Water", {{"color", "#ffffff"},
                  {"texture", "Textures/World/Water"},
                  {"textureWrap", "repeat"},
                  {"shader", "World/Water"},
                  {"castShadows", false}});
    // a weathered ochre, a step darker than the containers' yellow, so the eye goes to the path
    put("CraneYellow", {{"color", "#b09458"}, {"castShadows", false}});
    textured("ContainerRed", "#b0402c", "Ribs", 1, true);
    textured("ContainerBlue", "#2f6a9a", "Ribs", 1, true);
    textured("ContainerGreen", "#3f7a4a", "Ribs", 1, true);
    put("Roof", {{"color", "#4a4a52"}, {"castShadows", false}});
    put("RockGrey", {{"color", "#8c8a84"}});
    put("RockRed", {{"color", "#a86a4a"}});
    put("WoodFence", {{"color", "#8a6440"}});
    put("WhiteFence", {{"color", "#e8e8e0"}});
    put("Metal", {{"color", "#5a5e62"}});
    put("Pine", {{"color", "#2f5a36"}});
    put("Leaves", {{"color", "#4f8a3a"}});
    put("Trunk", {{"color", "#6a4a30"}});
    put("Cactus", {{"color", "#4f7a3a"}});
    put("Hay", {{"color", "#d8b860"}});
    put("Concrete", {{"color", "#b0aea6"}});
    Json grass = {
        {"color", "#6f9a3f"}, {"texture", "Textures/World/GrassPatch"}, {"alphaCutoff", 0.5}, {"castShadows", false}};
    put("GrassPatch", grass);
    grass["color"] = "#a89a58";
    put("DryGrassPatch", grass);
}

// ---- dressings -------------------------------------------------------------------------------

// A static prop: one node, one shared mesh and material, no collider.
inline Node prop(const std::string& name, const std::string& mesh, const std::string& material, vec3 p, vec3 s,
                 double yaw = 0) {
    Node n(name);
    n.pos(p).rot(0, yaw, 0).scale(s).comp("MeshRenderer", {{"mesh", mesh}, {"material", mat(material)}});
    return n;
}

// A harbour: its water, with the surf along its quay wall.
// `out`: the way from the wall out to sea (+x, -x or +z); `length` along the wall, `depth` out.
inline Node harbourProp(vec3 p, vec3 out, float length, float depth) {
    Node n("Harbour");
    const double yaw = out.x > 0.5f ? 0 : out.x < -0.5f ? 180 : -90;
    n.pos(p).rot(0, yaw, 0).scale(vec3(depth / kHarbourDepth, 1, length / kHarbourLength));
    n.comp("MeshRenderer", {{"mesh", meshPath("Harbour")}, {"material", mat("Water")}});
    return n;
}

class DressingBuilder {
public:
    DressingBuilder(int theme, int layout, bool floor)
        : theme_(theme), floor_(floor), rng_(0x77d0'0000ull + uint64_t(theme) * 131 + uint64_t(layout) * 17) {}

    Node build() {
        const Theme& th = kThemeLooks[theme_];
        Node d(std::string("Dressing_") + th.name);
        // Ground: the chapter's own stretch (unless the chapter keeps its slabs), the open
        // stretch to the next chapter, the land beyond the banks on both sides.
        std::string ground = std::string("Ground_") + th.name;
        if (floor_) d.add(prop("Floor", "Primitives/Cube", ground, {0, -0.05f, 60}, {80, 0.1f, 160}));
        d.add(prop("Stretch", "Primitives/Cube", ground, {0, -0.05f, 180}, {80, 0.1f, 80}));
        if (theme_ == 3) {  // the Docks: a quay out to kQuay, the harbour beyond it
            for (int s = 0; s < 2; ++s) {
                d.add(prop(s ? "FieldRight" : "FieldLeft", "Primitives/Cube", ground,
                           {side(s) * (kEdge + kQuay) / 2, kFieldY - 0.05f, 100}, {kQuay - kEdge, 0.1f, 240}));
                d.add(harbourProp({side(s) * kQuay, kWaterY + 0.05f, 100}, {side(s), 0, 0}, 240, kHarbourDepth));
            }
        } else {
            d.add(prop("FieldLeft", "Primitives/Cube", ground, {-150, kFieldY - 0.05f, 100}, {224, 0.1f, 240}));
            d.add(prop("FieldRight", "Primitives/Cube", ground, {150, kFieldY - 0.05f, 100}, {224, 0.1f, 240}));
        }
        std::string bank = std::string("Bank_") + th.name;
        d.add(prop("BankLeft", "Primitives/Cube", bank, {-kEdge - 0.25f, kFieldY / 2, 100}, {0.5f, -kFieldY, 240}));
        d.add(prop("BankRight", "Primitives/Cube", bank, {kEdge + 0.25f, kFieldY / 2, 100}, {0.5f, -kFieldY, 240}));
        switch (theme_) {
            case 0:
                town(d);
                break;
            case 1:
                canyon(d);
                break;
            case 2:
                woods(d);
                break;
            default:
                docks(d);
                break;
        }
        patches(d, theme_ == 1 ? "DryGrassPatch" : "GrassPatch", theme_ == 3 ? 6 : 14);
        return d;
    }

    // What closes the view beyond the last chapter: the land going on past the end of the
    // road and a skyline across it that the fog melts into the horizon.
    Node backdrop() {
        const Theme& th = kThemeLooks[theme_];
        Node d(std::string("Backdrop_") + th.name);
        std::string ground = std::string("Ground_") + th.name;
        if (theme_ == 3)  // the quay ends in the harbour
            d.add(prop("Land", "Primitives/Cube", ground, {0, kFieldY - 0.05f, 250}, {900, 0.1f, 60}));
        else
            d.add(prop("Land", "Primitives/Cube", ground, {0, kFieldY - 0.05f, 560}, {900, 0.1f, 680}));
        d.add(prop("Ledge", "Primitives/Cube", std::string("Bank_") + th.name, {0, kFieldY / 2, 220.25f},
                   {2 * kEdge, -kFieldY, 0.5f}));
        auto across = [&](const std::vector<int>& shapes, const std::vector<std::string>& materials, float z0,
                          bool roofs) {
            float x = -330;
            while (x < 330) {
                const BlockShape& b = kBlocks[size_t(shapes[size_t(rng_.range(0, int(shapes.size())))])];
                float k = float(rng_.real(1.0, 1.4));
                vec3 size = b.size * k;
                float z = z0 + float(rng_.real(0, 40));
                const std::string& m = materials[size_t(rng_.range(0, int(materials.size())))];
                d.add(prop("Block", meshPath(b.name), m, {x + size.x / 2, kFieldY, z}, {k, k, k}));
                if (roofs)
                    d.add(prop("Roof", meshPath("Block"), "Roof", {x + size.x / 2, kFieldY + size.y, z},
                               {size.x + 0.6f, 0.8f, size.z + 0.6f}));
                x += size.x + float(rng_.real(2, 10));
            }
        };
        switch (theme_) {
            case 0:
                across({0, 1, 2, 3}, {"FacadeBrick", "FacadeStone", "FacadeBlue", "FacadeCream"}, 330, false);
                across({1, 3}, {"FacadeStone", "FacadeBlue"}, 420, false);
                break;
            case 1:
                across({4, 5, 6}, {"CliffRed", "CliffRed", "CliffGrey"}, 300, false);
                across({5}, {"CliffRed"}, 400, false);
                break;
            case 2:
                for (int row = 0; row < 5; ++row)
                    for (float x = -300; x < 300; x += float(rng_.real(8, 14))) {
                        float h = float(rng_.real(16, 26)) + float(row) * 3;
                        d.add(prop("Pine", meshPath("Pine"), "Pine", {x, kFieldY, 270.f + float(row) * 14}, {h, h, h},
                                   rng_.real(0, 360)));
                    }
                across({4, 6}, {"CliffGrey"}, 380, false);
                break;
            default:
                // the quay ends in the harbour; sheds and cranes on the far side of it
                d.add(harbourProp({0, kWaterY + 0.05f, 280}, {0, 0, 1}, 900, 165));
                d.add(prop("FarShore", "Primitives/Cube", std::string("Ground_") + th.name, {0, kFieldY - 0.05f, 665},
                           {900, 0.1f, 470}));
                d.add(prop("QuayWall", "Primitives/Cube", "Concrete", {0, kFieldY - 1.3f, 280.25f}, {900, 2.6f, 0.5f}));
                for (float x = -120; x <= 120; x += 60)
                    d.add(prop("Crane", meshPath("Crane"), "CraneYellow", {x + float(rng_.real(-8, 8)), kFieldY, 274},
                               {kCraneScale, kCraneScale, kCraneScale}, -90));
                across({7, 8}, {"ShedRed", "ShedTeal", "ShedCream", "ShedGrey"}, 440, false);
                break;
        }
        return d;
    }

private:
    // z positions from `z0` to `z1` every `step`, jittered.
    std::vector<float> along(float z0, float z1, float step, float jitter) {
        std::vector<float> zs;
        for (float z = z0; z <= z1; z += step) zs.push_back(z + float(rng_.real(-jitter, jitter)));
        return zs;
    }
    float side(int i) const { return i % 2 ? 1.f : -1.f; }

    void fences(Node& d, const std::string& material, float x) {
        for (int s = 0; s < 2; ++s)
            for (int k = 0; k < 24; ++k)
                if (k % 6 != 5)  // gaps now and then, as real fences have
                    d.add(prop("Fence", meshPath("Fence"), material, {side(s) * x, 0, -20.f + 10.f * float(k)},
                               {1, 1, 1}));
    }
    void rocks(Node& d, const std::string& material, int count, float xMin, float xMax) {
        for (int i = 0; i < count; ++i) {
            float x = side(i) * float(rng_.real(xMin, xMax));
            float z = float(rng_.real(-10, 215));
            if (z < 140 && std::abs(x) < 28) x = side(i) * 30;
            // Not in the fence nor half over the bank's edge: inside the fence or down on the land.
            if (std::abs(x) > 37.f && std::abs(x) < 42.f) x = side(i) * (std::abs(x) < 39.5f ? 36.5f : 42.5f);
            float y = std::abs(x) > kEdge ? kFieldY : 0.f;
            float s = float(rng_.real(0.8, 2.2));
            d.add(prop("Rock", meshPath(i % 3 ? "Rock" : "RockFlat"), material, {x, y, z},
                       {s, s * float(rng_.real(0.6, 1.0)), s}, rng_.real(0, 360)));
        }
    }
    // Flat tufts on the ground; the only dressing allowed where enemies walk.
    void patches(Node& d, const std::string& material, int count) {
        for (int i = 0; i < count; ++i) {
            float x = float(rng_.real(-36, 36)), z = float(rng_.real(-10, 215));
            if (std::abs(x) < 9) x += x < 0 ? -9 : 9;  // off the road itself
            float s = float(rng_.real(3, 6));
            d.add(prop("Grass", meshPath("Patch"), material, {x, 0.04f, z}, {s, 1, s}, rng_.real(0, 360)));
        }
    }
    // Blocks on the land beyond the banks: rows of buildings, cliffs or sheds, each of the
    // given baked shapes and materials, from `xMin` outward.
    void blocks(Node& d, const std::vector<int>& shapes, const std::vector<std::string>& materials, float xMin,
                bool roofs) {
        for (int s = 0; s < 2; ++s) {
            float z = -30;
            while (z < 230) {
                const BlockShape& b = kBlocks[size_t(shapes[size_t(rng_.range(0, int(shapes.size())))])];
                float k = float(rng_.real(0.9, 1.1));
                // turned a quarter now and then: the same shape reads as another
                bool turn = rng_.chance(0.3);
                vec3 size = b.size * k;
                if (turn) std::swap(size.x, size.z);
                float x = side(s) * (xMin + size.x / 2 + float(rng_.real(0, 8)));
                const std::string& m = materials[size_t(rng_.range(0, int(materials.size())))];
                d.add(prop("Block", meshPath(b.name), m, {x, kFieldY, z + size.z / 2}, {k, k, k}, turn ? 90 : 0));
                lots_[s].push_back({z, z + size.z, std::abs(x) - size.x / 2});
                if (roofs)
                    d.add(prop("Roof", meshPath("Block"), "Roof", {x, kFieldY + size.y, z + size.z / 2},
                               {size.x + 0.6f, 0.8f, size.z + 0.6f}));
                z += size.z + float(rng_.real(1, 6));
            }
        }
    }

    void town(Node& d) {
        blocks(d, {0, 1, 2, 3}, {"FacadeBrick", "FacadeStone", "FacadeBlue", "FacadeCream"}, 52, false);
        fences(d, "WhiteFence", 38.5f);
        for (float z : along(-10, 210, 40, 0))
            for (int s = 0; s < 2; ++s)
                d.add(prop("Lamp", meshPath("Lamp"), "Metal", {side(s) * 34, 0, z + 20 * float(s)}, {9, 9, 9},
                           s ? -90 : 90));
        // Street trees stand where two blocks meet, against the fronts, pruned high: the shop
        // fronts between them show from the path (in front of the fronts, the grazing view
        // along the street would hide the ground floors behind a wall of leaves).
        size_t lot[2] = {0, 0};
        for (float z : along(-5, 215, 22, 6))
            for (int s = 0; s < 2; ++s) {
                const float jitter = float(rng_.real(0, 1));
                const float h = float(rng_.real(7, 10));
                const float r = 0.3f * h;  // the canopy's radius
                float zt = z, front = 52;
                // the next corner at or past this tree's place in the row
                const std::vector<Lot>& row = lots_[s];
                while (lot[s] + 1 < row.size() && row[lot[s]].z1 < z - 11) ++lot[s];
                if (lot[s] + 1 < row.size()) {
                    const Lot &a = row[lot[s]], &b = row[lot[s] + 1];
                    zt = (a.z1 + b.z0) / 2;
                    front = std::min(a.front, b.front);
                    ++lot[s];
                }
                const float x = side(s) * std::max(kEdge + 1 + r, front - r - 0.3f - jitter);
                // the crown starts over the shops' awnings, seen from the path
                const float crown = 8.f + (h - 7) * 0.3f, tall = 0.6f * h;
                // The mesh's crown starts at about half its height: the whole tree is twice the
                // bare trunk's height; its kind from the jitter already drawn, so the draws of
                // the rest of the dressing stay as they were.
                const std::string kind = std::to_string(std::min(kTreeKinds - 1, int(jitter * kTreeKinds)));
                const float height = crown + tall, across = 2 * r / kTreeCrownWidth;
                const double yaw = rng_.real(0, 360);
                d.add(prop("Trunk", meshPath("TreeTrunk_" + kind), "Trunk", {x, kFieldY, zt}, {across, height, across},
                           yaw));
                d.add(prop("Canopy", meshPath("TreeCrown_" + kind), "Leaves", {x, kFieldY, zt},
                           {across, height, across}, yaw));
            }
        rocks(d, "RockGrey", 6, 30, 37);
    }
    void canyon(Node& d) {
        // cliffs: tall blocks of layered rock, nearer and taller than town blocks
        blocks(d, {4, 5, 6}, {"CliffRed", "CliffRed", "CliffGrey"}, 46, false);
        fences(d, "WoodFence", 38.5f);
        for (int i = 0; i < 14; ++i) {
            float x = side(i) * float(rng_.real(29, 37)), z = float(rng_.real(80, 215));
            float h = float(rng_.real(4, 8));
            d.add(prop("Cactus", meshPath("Cactus"), "Cactus", {x, 0, z}, {h, h, h}, rng_.real(0, 360)));
        }
        rocks(d, "RockRed", 16, 29, 44);
    }
    void woods(Node& d) {
        // woods: rows of pines beyond the banks, the nearest ones smaller
        for (int s = 0; s < 2; ++s)
            for (int row = 0; row < 4; ++row)
                for (float z : along(-25, 225, 9.f + float(row) * 2, 3)) {
                    float x = side(s) * (45.f + float(row) * 11 + float(rng_.real(-3, 3)));
                    float h = float(rng_.real(12, 20)) + float(row) * 4;
                    d.add(prop("Pine", meshPath("Pine"), "Pine", {x, kFieldY, z}, {h, h, h}, rng_.real(0, 360)));
                }
        blocks(d, {4, 6}, {"CliffGrey"}, 95, false);
        fences(d, "WoodFence", 38.5f);
        for (int i = 0; i < 6; ++i) {
            float x = side(i) * float(rng_.real(30, 36)), z = float(rng_.real(90, 210));
            d.add(prop("Hay", "Primitives/Cylinder", "Hay", {x, 1.2f, z}, {2.4f, 1.2f, 2.4f}).rot(0, 0, 90));
        }
        rocks(d, "RockGrey", 14, 29, 44);
    }
    void docks(Node& d) {
        // The quay runs out to kQuay on each side; beyond it the harbour, cranes at its edge.
        for (int s = 0; s < 2; ++s) {
            const float q = side(s) * kQuay;
            d.add(prop("QuayWall", "Primitives/Cube", "Concrete", {q + side(s) * 0.25f, kFieldY - 1.3f, 100},
                       {0.5f, 2.6f, 240}));
            for (float z : along(5, 200, 70, 10))
                d.add(prop("Crane", meshPath("Crane"), "CraneYellow", {q - side(s) * 4, kFieldY, z},
                           {kCraneScale, kCraneScale, kCraneScale}, s ? 0 : 180));
            for (float z : along(-15, 215, 12, 0))
                d.add(prop("Bollard", "Primitives/Cylinder", "Metal", {q - side(s) * 1.2f, kFieldY + 0.5f, z},
                           {0.8f, 0.5f, 0.8f}));
        }
        // stacks of shipping containers between the sheds and the path
        const char* colors[5] = {"ContainerRed", "ContainerBlue", "ContainerGreen", "ContainerOrange",
                                 "ContainerYellow"};
        for (int s = 0; s < 2; ++s)
            for (float z : along(-10, 210, 16, 3)) {
                int stack = rng_.range(1, 4);
                float x = side(s) * float(rng_.real(45, 50));
                for (int k = 0; k < stack; ++k)
                    d.add(prop("Container", meshPath("Container"), colors[rng_.range(0, 5)],
                               {x + float(rng_.real(-0.4, 0.4)), kFieldY + 5.2f * float(k), z}, {1, 1, 1},
                               rng_.real(-4, 4)));
            }
        fences(d, "Metal", 38.5f);
        for (float z : along(-10, 210, 36, 0))
            for (int s = 0; s < 2; ++s)
                d.add(prop("Lamp", meshPath("Lamp"), "Metal", {side(s) * 34, 0, z + 18 * float(s)}, {11, 11, 11},
                           s ? -90 : 90));
        for (int i = 0; i < 8; ++i) {
            float x = side(i) * float(rng_.real(30, 36)), z = float(rng_.real(90, 212));
            d.add(prop("Barrier", meshPath("Block"), "Concrete", {x, 0, z}, {1.2f, 1.4f, 4.5f}));
        }
        rocks(d, "RockGrey", 4, 29, 36);
    }

    // A block of a row beyond the bank: from z0 to z1, its front `front` out from the path.
    struct Lot {
        float z0, z1, front;
    };

    int theme_;
    bool floor_;
    Rng rng_;
    std::vector<Lot> lots_[2];  // each side's blocks in the order along the path
};

inline std::string dressingPath(int theme, int layout, bool floor) {
    return "Prefabs/Scenery/Dressing_" + std::string(kThemeLooks[theme].name) + "_" + std::to_string(layout) +
           (floor ? "" : "_Open");
}

inline std::string backdropPath(int theme) {
    return "Prefabs/Scenery/Backdrop_" + std::string(kThemeLooks[theme].name);
}

inline void writeWorld(Output& out) {
    writeMeshes(out);
    writeMaterials(out);
    for (int t = 0; t < kThemes; ++t) {
        for (int l = 0; l < kLayouts; ++l)
            for (bool floor : {true, false})
                out.json(dressingPath(t, l, floor) + ".json", DressingBuilder(t, l, floor).build().json());
        out.json(backdropPath(t) + ".json", DressingBuilder(t, 0, false).backdrop().json());
    }
}

// The chapter's "Dressing" node: the dressing prefab of each sky theme, in the themes' order;
// the level builds the one of the theme it drew. `floor`: the dressing lays the chapter's
// ground (the chapter's slabs hide their own); false where a pit breaks the ground.
inline Node chapterDressing(int layout, bool floor) {
    Json themes = Json::array();
    for (int t = 0; t < kThemes; ++t) themes.push_back(dressingPath(t, layout % kLayouts, floor));
    Node d("Dressing");
    d.comp("SceneryDressing", {{"themes", themes}, {"water", mat("Water")}});
    return d;
}

// Beyond the last chapter of a map: the land and skyline of each theme.
inline Node mapBackdrop() {
    Json themes = Json::array();
    for (int t = 0; t < kThemes; ++t) themes.push_back(backdropPath(t));
    Node d("Backdrop");
    d.comp("SceneryDressing", {{"themes", themes}, {"water", mat("Water")}});
    return d;
}

}  // namespace gen::world

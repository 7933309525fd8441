#pragma once
// Smooth generated meshes for the content generators: tubes of elliptical rings (limbs,
// torsos, blades' grips), ellipsoid patches (heads, hair, fists), rounded boxes (shoes, palms),
// extruded outlines (blades, guards, planks); one sub-mesh per colour slot, and skin weights
// computed from bone segments, written in the engine's JSON mesh format.
//
// Normals are left to the loader (smooth over shared vertices): parts that should read as
// hard-edged get vertices of their own per face.
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "tools/GenCommon.h"

namespace gen {

constexpr double kPi = 3.14159265358979;

// A bone as the skin sees it: a segment from its joint toward its child (rest pose, mesh space).
struct BoneSeg {
    vec3 a, b;
};

class MeshBuilder {
public:
    struct Vert {
        vec3 p;
        glm::vec2 uv{0};
        std::array<int, 4> j{0, 0, 0, 0};
        std::array<float, 4> w{1, 0, 0, 0};
    };

    // Bones for computed weights; a part's vertices consider only the bones named by influences().
    void bones(std::vector<BoneSeg> segs) { bones_ = std::move(segs); }
    void influences(std::vector<int> list) { influences_ = std::move(list); }
    // Every vertex made from now on belongs wholly to `bone` (rigid parts: hands, shoes, heads).
    void rigid(int bone) { influences_ = {bone}; }

    int vertexCount() const { return int(v_.size()); }

    // Every point made from now on goes through `m` first (a part built in a frame of its own).
    void transform(const glm::mat4& m) { xform_ = m; }
    void resetTransform() { xform_ = glm::mat4(1.f); }

    uint32_t vert(vec3 p, glm::vec2 uv = glm::vec2(0)) {
        Vert x;
        x.p = vec3(xform_ * glm::vec4(p, 1.f));
        x.uv = uv;
        weigh(x);
        v_.push_back(x);
        return uint32_t(v_.size() - 1);
    }
    void tri(int slot, uint32_t a, uint32_t b, uint32_t c) {
        if (size_t(slot) >= subs_.size()) subs_.resize(size_t(slot) + 1);
        subs_[size_t(slot)].insert(subs_[size_t(slot)].end(), {a, b, c});
    }
    // A triangle wound so that its face points along `out` (whatever order a, b, c come in).
    void tri(int slot, uint32_t a, uint32_t b, uint32_t c, vec3 out) {
        const vec3 n = glm::cross(v_[b].p - v_[a].p, v_[c].p - v_[a].p);
        if (glm::dot(n, out) < 0)
            tri(slot, a, c, b);
        else
            tri(slot, a, b, c);
    }
    void quad(int slot, uint32_t a, uint32_t b, uint32_t c, uint32_t d, vec3 out) {
        tri(slot, a, b, c, out);
        tri(slot, a, c, d, out);
    }

    // ---- tubes
    struct Ring {
        vec3 c;                  // centre
        float rx, rz;            // radii along the frame's side and front axes
        int slot = 0;            // colour of the band from this ring to the next
        float frontBulge = 0;    // extra radius toward the front (+front axis), e.g. a chest or toes
        vec3 side{0}, front{0};  // this ring's own cross-section axes (zero: the tube's)
    };
    // Rings along `axis` (the direction from the first to the last), `side` and `front` the
    // cross-section's axes; ends closed with domes of `capStart` / `capEnd` length (0: flat).
    void tube(const std::vector<Ring>& rings, int segments, vec3 side, vec3 front, float capStart, float capEnd) {
        if (rings.size() < 2) return;
        std::vector<Ring> all;
        const vec3 axis = glm::normalize(rings.back().c - rings.front().c);
        const vec3 axisOut = glm::normalize(glm::mat3(xform_) * axis);
        auto dome = [&](const Ring& end, float len, bool atStart) {
            std::vector<Ring> out;
            const int steps = 3;
            for (int i = steps; i >= 1; --i) {
                const float t = float(i) / float(steps + 0.0001f);  // 1 .. 1/steps
                const float ang = float(kPi / 2) * t;
                Ring r = end;
                r.rx = end.rx * std::cos(ang) + 0.002f;
                r.rz = end.rz * std::cos(ang) + 0.002f;
                r.frontBulge = end.frontBulge * std::cos(ang);
                r.c = end.c + axis * (atStart ? -1.f : 1.f) * len * std::sin(ang);
                out.push_back(r);
            }
            if (!atStart) std::reverse(out.begin(), out.end());
            return out;
        };
        if (capStart > 0) {
            auto d = dome(rings.front(), capStart, true);
            for (auto& r : d) r.slot = rings.front().slot;
            all.insert(all.end(), d.begin(), d.end());
        }
        all.insert(all.end(), rings.begin(), rings.end());
        if (capEnd > 0) {
            auto d = dome(rings.back(), capEnd, false);
            for (auto& r : d) r.slot = rings.back().slot;
            all.insert(all.end(), d.begin(), d.end());
        }
        // ring vertices per (ring, slot): a colour change gets a seam of its own
        std::map<std::pair<size_t, int>, uint32_t> made;
        auto ringVerts = [&](size_t i, int slot) {
            auto key = std::make_pair(i, slot);
            if (auto it = made.find(key); it != made.end()) return it->second;
            const Ring& r = all[i];
            uint32_t first = uint32_t(v_.size());
            for (int s = 0; s < segments; ++s) {
                const double a = 2 * kPi * s / segments;
                const float cs = float(std::cos(a)), sn = float(std::sin(a));
                const float bulge = sn > 0 ? r.frontBulge * sn * sn : 0.f;
                const vec3 sd = r.side == vec3(0) ? side : r.side, fr = r.front == vec3(0) ? front : r.front;
                vert(r.c + sd * (r.rx * cs) + fr * ((r.rz + bulge) * sn));
            }
            made[key] = first;
            return first;
        };
        for (size_t i = 0; i + 1 < all.size(); ++i) {
            const int slot = all[i].slot;
            const uint32_t a = ringVerts(i, slot), b = ringVerts(i + 1, slot);
            for (int s = 0; s < segments; ++s) {
                const uint32_t s1 = uint32_t((s + 1) % segments);
                const vec3 ci = vec3(xform_ * glm::vec4(all[i].c, 1.f)),
                           cn = vec3(xform_ * glm::vec4(all[i + 1].c, 1.f));
                const vec3 out = v_[a + uint32_t(s)].p - ci + v_[b + s1].p - cn;
                quad(slot, a + uint32_t(s), b + uint32_t(s), b + s1, a + s1, out);
            }
        }
        if (capStart <= 0) fan(ringVerts(0, all.front().slot), segments, all.front().c, all.front().slot, -axisOut);
        if (capEnd <= 0)
            fan(ringVerts(all.size() - 1, all.back().slot), segments, all.back().c, all.back().slot, axisOut);
    }

    // ---- ellipsoids and other closed surfaces
    // The part of a surface around `c` with elevation between `elLow(azimuth)` and `elHigh`
    // degrees; azimuth 0 faces +z. `pointOf(direction)` puts a unit direction on the surface
    // (an ellipsoid, a head), `uvOf` maps a point to texture coordinates.
    template <class Point, class Low, class Uv>
    void surfacePatch(vec3 c, Point pointOf, int slot, int segments, int rings, Low elLow, Uv uvOf, float azFrom = -180,
                      float azTo = 180, float elHigh = 90) {
        const bool full = azTo - azFrom >= 359.9f;
        const int cols = full ? segments : segments + 1;
        std::vector<uint32_t> grid;
        for (int i = 0; i <= rings; ++i)
            for (int s = 0; s < cols; ++s) {
                const double az = glm::radians(azFrom + (azTo - azFrom) * float(s) / float(segments));
                const double low = elLow(float(glm::degrees(az)));
                const double el = glm::radians(elHigh - (elHigh - low) * double(i) / rings);
                const vec3 dir(float(std::cos(el) * std::sin(az)), float(std::sin(el)),
                               float(std::cos(el) * std::cos(az)));
                const vec3 p = pointOf(dir);
                grid.push_back(vert(p, uvOf(p)));
            }
        for (int i = 0; i < rings; ++i)
            for (int s = 0; s < segments; ++s) {
                const int s1 = full ? (s + 1) % cols : s + 1;
                const uint32_t a = grid[size_t(i * cols + s)], b = grid[size_t(i * cols + s1)];
                const uint32_t c2 = grid[size_t((i + 1) * cols + s1)], d = grid[size_t((i + 1) * cols + s)];
                quad(slot, a, d, c2, b, v_[a].p + v_[c2].p - 2.f * vec3(xform_ * glm::vec4(c, 1.f)));
            }
    }
    template <class Low, class Uv>
    void ellipsoidPatch(vec3 c, vec3 r, int slot, int segments, int rings, Low elLow, Uv uvOf, float azFrom = -180,
                        float azTo = 180, float elHigh = 90) {
        surfacePatch(
            c, [&](vec3 dir) { return c + dir * r; }, slot, segments, rings, elLow, uvOf, azFrom, azTo, elHigh);
    }

    // A closed body of revolution with a shape of its own around it: `rows` (bottom to top) of
    // `segments` points each, `at(row, azimuth)` giving a point and the colour of the band above
    // it (azimuth 0 faces +z). Neighbouring colours share their vertices, so the surface stays
    // smooth across a colour's edge; the ends are closed by fans at `bottom` and `top`.
    template <class At>
    void lathe(int rows, int segments, At at, vec3 bottom, vec3 top, int bottomSlot, int topSlot) {
        std::vector<uint32_t> grid;
        std::vector<int> slots;
        for (int i = 0; i < rows; ++i)
            for (int s = 0; s < segments; ++s) {
                const auto [p, slot] = at(i, float(2 * kPi * s / segments));
                grid.push_back(vert(p));
                slots.push_back(slot);
            }
        auto centreOf = [&](int i) {
            vec3 sum(0);
            for (int s = 0; s < segments; ++s) sum += v_[grid[size_t(i * segments + s)]].p;
            return sum / float(segments);
        };
        for (int i = 0; i + 1 < rows; ++i) {
            const vec3 c0 = centreOf(i), c1 = centreOf(i + 1);
            for (int s = 0; s < segments; ++s) {
                const int s1 = (s + 1) % segments;
                const uint32_t a = grid[size_t(i * segments + s)], b = grid[size_t(i * segments + s1)];
                const uint32_t c = grid[size_t((i + 1) * segments + s1)], d = grid[size_t((i + 1) * segments + s)];
                quad(slots[size_t(i * segments + s)], a, b, c, d, v_[a].p - c0 + v_[c].p - c1);
            }
        }
        const vec3 axis = glm::normalize(vec3(xform_ * glm::vec4(top, 1.f)) - vec3(xform_ * glm::vec4(bottom, 1.f)));
        fan(grid[0], segments, bottom, bottomSlot, -axis);
        fan(grid[size_t((rows - 1) * segments)], segments, top, topSlot, axis);
    }
    void ellipsoid(vec3 c, vec3 r, int slot, int segments = 12, int rings = 8) {
        ellipsoidPatch(
            c, r, slot, segments, rings, [](float) { return -90.f; }, [](vec3) { return glm::vec2(0); });
    }

    // ---- boxes
    // A box with rounded edges (`round` of the half size, 0..1), `n` steps across each face.
    void roundedBox(vec3 c, vec3 half, float round, int slot, int n = 4, float flatBottom = 0) {
        // each face a grid of a cube projected onto a superellipsoid-like shape
        const vec3 dirs[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
        std::map<std::array<int, 3>, uint32_t> shared;  // one vertex per cube-lattice point
        for (const vec3& d : dirs) {
            const vec3 up = std::abs(d.y) > 0.5f ? vec3(0, 0, 1) : vec3(0, 1, 0);
            const vec3 right = glm::cross(up, d);
            std::vector<uint32_t> grid;
            for (int i = 0; i <= n; ++i)
                for (int k = 0; k <= n; ++k) {
                    const vec3 q =
                        d + right * (2.f * float(k) / float(n) - 1.f) + up * (2.f * float(i) / float(n) - 1.f);
                    std::array<int, 3> key{int(std::lround(q.x * n)), int(std::lround(q.y * n)),
                                           int(std::lround(q.z * n))};
                    auto it = shared.find(key);
                    if (it != shared.end()) {
                        grid.push_back(it->second);
                        continue;
                    }
                    // pull the cube point toward a sphere by `round`
                    const vec3 s = glm::normalize(q);
                    vec3 p = glm::mix(q, s * 1.41421f, round * 0.6f);
                    p = glm::clamp(p, vec3(-1), vec3(1));
                    if (flatBottom > 0 && p.y < -1 + flatBottom) p.y = std::max(p.y, -1.f);
                    const uint32_t id = vert(c + p * half);
                    shared[key] = id;
                    grid.push_back(id);
                }
            for (int i = 0; i < n; ++i)
                for (int k = 0; k < n; ++k) {
                    const uint32_t a = grid[size_t(i * (n + 1) + k)], b = grid[size_t(i * (n + 1) + k + 1)];
                    const uint32_t c2 = grid[size_t((i + 1) * (n + 1) + k + 1)],
                                   e = grid[size_t((i + 1) * (n + 1) + k)];
                    quad(slot, a, b, c2, e, v_[a].p + v_[c2].p - 2.f * vec3(xform_ * glm::vec4(c, 1.f)));
                }
        }
    }

    // A flat outline (points in the (u, v) plane, counter-clockwise) extruded `thick` along
    // u x v, edges bevelled in by `bevel` toward a sharp rim when `sharp` (blades), each face
    // with its own vertices so the edges read crisp.
    void extrude(const std::vector<glm::vec2>& outline, vec3 origin, vec3 u, vec3 v, float thick, int slot,
                 float bevel = 0, int rimSlot = -1) {
        const vec3 normal = glm::normalize(glm::cross(u, v));
        const size_t n = outline.size();
        if (n < 3) return;
        if (rimSlot < 0) rimSlot = slot;
        const float h = thick / 2;
        // inner outline for the bevel: each point pulled toward the centroid
        glm::vec2 centre(0);
        for (auto& p : outline) centre += p / float(n);
        auto at = [&](glm::vec2 p, float z) { return origin + u * p.x + v * p.y + normal * z; };
        std::vector<glm::vec2> inner;
        for (auto& p : outline) {
            const glm::vec2 d = centre - p;
            const float l = glm::length(d);
            inner.push_back(l > 1e-5f ? p + d / l * std::min(bevel, l * 0.5f) : p);
        }
        for (int face = 0; face < 2; ++face) {
            const float z = face == 0 ? h : -h;
            std::vector<uint32_t> ids;
            for (auto& p : (bevel > 0 ? inner : outline)) ids.push_back(vert(at(p, z)));
            const vec3 faceOut = glm::mat3(xform_) * (normal * z);
            for (size_t i = 1; i + 1 < n; ++i) tri(slot, ids[0], ids[i], ids[i + 1], faceOut);
        }
        for (size_t i = 0; i < n; ++i) {
            const size_t k = (i + 1) % n;
            if (bevel > 0) {
                // two bevelled strips meeting at the rim
                const vec3 mid = at((outline[i] + outline[k]) * 0.5f, 0) - at(centre, 0);
                const uint32_t a = vert(at(inner[i], h)), b = vert(at(inner[k], h));
                const uint32_t c = vert(at(outline[k], 0)), d = vert(at(outline[i], 0));
                quad(rimSlot, a, d, c, b, glm::mat3(xform_) * (mid + normal * h));
                const uint32_t e = vert(at(inner[i], -h)), f = vert(at(inner[k], -h));
                const uint32_t g = vert(at(outline[k], 0)), m = vert(at(outline[i], 0));
                quad(rimSlot, e, f, g, m, glm::mat3(xform_) * (mid - normal * h));
            } else {
                const glm::vec2 e = outline[k] - outline[i];
                const vec3 out = glm::cross(u * e.x + v * e.y, normal);  // outward for a counter-clockwise outline
                const uint32_t a = vert(at(outline[i], h)), b = vert(at(outline[k], h));
                const uint32_t c = vert(at(outline[k], -h)), d = vert(at(outline[i], -h));
                quad(rimSlot, a, d, c, b, glm::mat3(xform_) * out);
            }
        }
    }

    // A blade: the band between two outlines running from the base to the tip (`bottom` is
    // the edge side, `top` the spine side, the same number of points), `thick` across `u` x `v`.
    // A side with a bevel is ground to a sharp rim in `edgeSlot`; a side without keeps a flat
    // back. Triangulated as a strip, so curved blades come out right.
    void blade(const std::vector<glm::vec2>& bottom, const std::vector<glm::vec2>& top, vec3 origin, vec3 u, vec3 v,
               float thick, int flatSlot, int edgeSlot, float bevelBottom, float bevelTop) {
        const size_t n = std::min(bottom.size(), top.size());
        if (n < 2) return;
        const vec3 normal = glm::normalize(glm::cross(u, v));
        const float h = thick / 2;
        auto at = [&](glm::vec2 p, float z) { return origin + u * p.x + v * p.y + normal * z; };
        std::vector<glm::vec2> ib(n), it(n);
        for (size_t i = 0; i < n; ++i) {
            const glm::vec2 across = top[i] - bottom[i];
            const float w = glm::length(across);
            const glm::vec2 dir = w > 1e-5f ? across / w : glm::vec2(0);
            ib[i] = bottom[i] + dir * std::min(bevelBottom, w * 0.45f);
            it[i] = top[i] - dir * std::min(bevelTop, w * 0.45f);
        }
        const vec3 M = glm::mat3(xform_) * normal;
        for (int face = 0; face < 2; ++face) {
            const float z = face == 0 ? h : -h;
            std::vector<uint32_t> b, t;
            for (size_t i = 0; i < n; ++i) {
                b.push_back(vert(at(ib[i], z)));
                t.push_back(vert(at(it[i], z)));
            }
            for (size_t i = 0; i + 1 < n; ++i) quad(flatSlot, b[i], b[i + 1], t[i + 1], t[i], M * z);
        }
        auto side = [&](const std::vector<glm::vec2>& outer, const std::vector<glm::vec2>& inner, float bevel,
                        const std::vector<glm::vec2>& other) {
            for (size_t i = 0; i + 1 < n; ++i) {
                const glm::vec2 away2 = outer[i] + outer[i + 1] - other[i] - other[i + 1];
                const vec3 away = glm::mat3(xform_) * (u * away2.x + v * away2.y);
                if (bevel > 0) {
                    for (int face = 0; face < 2; ++face) {
                        const float z = face == 0 ? h : -h;
                        const uint32_t a = vert(at(inner[i], z)), b = vert(at(inner[i + 1], z));
                        const uint32_t c = vert(at(outer[i + 1], 0)), d = vert(at(outer[i], 0));
                        quad(edgeSlot, a, b, c, d, glm::normalize(away) + M * (z * 2 / thick));
                    }
                } else {
                    const uint32_t a = vert(at(outer[i], h)), b = vert(at(outer[i + 1], h));
                    const uint32_t c = vert(at(outer[i + 1], -h)), d = vert(at(outer[i], -h));
                    quad(flatSlot, a, b, c, d, away);
                }
            }
        };
        side(bottom, ib, bevelBottom, top);
        side(top, it, bevelTop, bottom);
        // the base, hidden in the guard but closed all the same
        const vec3 back = glm::mat3(xform_) * -u;
        const uint32_t a = vert(at(bottom[0], h)), b = vert(at(top[0], h)), c = vert(at(top[0], -h)),
                       d = vert(at(bottom[0], -h));
        quad(flatSlot, a, b, c, d, back);
    }

    // What has been built, for drawing icons: positions and the triangles of each slot.
    const std::vector<Vert>& vertices() const { return v_; }
    const std::vector<std::vector<uint32_t>>& slots() const { return subs_; }

    // A plain box with sharp edges (planks, tape, fins).
    void box(vec3 c, vec3 half, int slot) {
        extrude({{-half.x, -half.y}, {half.x, -half.y}, {half.x, half.y}, {-half.x, half.y}}, c, {1, 0, 0}, {0, 1, 0},
                half.z * 2, slot);
    }

    // The mesh file. `skin` writes joints and weights for `boneNames` with bind poses that undo
    // `boneRest` (each bone's rest position in mesh space; no rest rotation); `uvs` writes
    // texture coordinates.
    Json json(bool uvs, const std::vector<std::string>& boneNames = {}, const std::vector<vec3>& boneRest = {}) const {
        Json j;
        Json pos = Json::array(), uv = Json::array(), idx = Json::array(), subs = Json::array();
        for (auto& x : v_) {
            pos.push_back(r3(x.p.x));
            pos.push_back(r3(x.p.y));
            pos.push_back(r3(x.p.z));
            if (uvs) {
                uv.push_back(r3(x.uv.x));
                uv.push_back(r3(x.uv.y));
            }
        }
        uint32_t start = 0;
        for (auto& s : subs_) {
            for (uint32_t i : s) idx.push_back(i);
            subs.push_back({{"start", start}, {"count", uint32_t(s.size())}});
            start += uint32_t(s.size());
        }
        j["positions"] = pos;
        if (uvs) j["uvs"] = uv;
        j["indices"] = idx;
        if (subs_.size() > 1) j["submeshes"] = subs;
        if (!boneNames.empty()) {
            j["bones"] = boneNames;
            Json poses = Json::array();
            for (const vec3& r : boneRest)
                poses.push_back(Json::array({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, r3(-r.x), r3(-r.y), r3(-r.z), 1}));
            j["bindPoses"] = poses;
            Json js = Json::array(), ws = Json::array();
            for (auto& x : v_)
                for (int k = 0; k < 4; ++k) {
                    js.push_back(x.w[size_t(k)] > 0 ? x.j[size_t(k)] : 0);
                    ws.push_back(std::round(x.w[size_t(k)] * 100.0) / 100.0);
                }
            j["joints"] = js;
            j["weights"] = ws;
        }
        return j;
    }

    // Mirrors helper for outlines: a list of points reflected across v = 0 appended in reverse.
    static std::vector<glm::vec2> mirrored(const std::vector<glm::vec2>& half) {
        std::vector<glm::vec2> out = half;
        for (size_t i = half.size(); i-- > 0;)
            if (std::abs(half[i].y) > 1e-6f) out.push_back({half[i].x, -half[i].y});
        return out;
    }

private:
    // `centre` in the builder's own frame, `out` already transformed.
    void fan(uint32_t ring, int segments, vec3 centre, int slot, vec3 out) {
        const uint32_t c = vert(centre);
        for (int s = 0; s < segments; ++s) tri(slot, c, ring + uint32_t(s), ring + uint32_t((s + 1) % segments), out);
    }

    // Inverse-distance weights (fourth power) over the part's bones, the two nearest kept, so a
    // ring between two joints bends with both and a ring on a bone follows it alone.
    void weigh(Vert& x) const {
        if (influences_.empty() || bones_.empty()) return;
        std::vector<std::pair<float, int>> w;
        for (int b : influences_) {
            const BoneSeg& s = bones_[size_t(b)];
            const vec3 ab = s.b - s.a;
            const float len2 = glm::dot(ab, ab);
            const float t = len2 > 1e-9f ? std::clamp(glm::dot(x.p - s.a, ab) / len2, 0.f, 1.f) : 0.f;
            const float d = glm::length(x.p - (s.a + ab * t)) + 0.05f;
            w.push_back({1.f / (d * d * d * d), b});
        }
        std::sort(w.begin(), w.end(),
                  [](auto& a, auto& b) { return a.first > b.first || (a.first == b.first && a.second < b.second); });
        if (w.size() > 2) w.resize(2);
        float sum = 0;
        for (auto& [wt, b] : w) sum += wt;
        x.j = {0, 0, 0, 0};
        x.w = {0, 0, 0, 0};
        int k = 0;
        for (auto& [wt, b] : w) {
            const float n = wt / sum;
            if (n < 0.04f) continue;
            x.j[size_t(k)] = b;
            x.w[size_t(k)] = n;
            ++k;
        }
        if (k == 0) x.w = {1, 0, 0, 0};
    }

    std::vector<Vert> v_;
    std::vector<std::vector<uint32_t>> subs_;
    std::vector<BoneSeg> bones_;
    std::vector<int> influences_;
    glm::mat4 xform_{1.f};
};

}  // namespace gen

// Writes the player's weapons: the 26 knife skins (a model and a thrown template each), the
// 7 glove skins, the super-weapon projectiles, the rocket, the first-person hand with its
// weapon holders and clips, the hit and explosion effects, and the shop icons, drawn from the
// same shape lists as the models.
//
//   tool_gen_weapons [content-dir]
#include <array>

#include <glm/gtc/matrix_transform.hpp>

#include "game/contracts/Weapons.h"
#include "tools/ContentNames.h"
#include "tools/GenCommon.h"
#include "tools/MeshBuilder.h"
#include "tools/Png.h"

using namespace gen;

namespace {

// ---- models shared by the hand, the projectiles and the icons ---------------------------------

// A weapon model: one mesh, a colour per slot of it.
struct Model {
    MeshBuilder mesh;
    std::vector<std::string> colours;
    double handle = 1.0;  // knives: how long the handle is, behind the guard at z = 0
    int slot(const std::string& c) {
        auto it = std::find(colours.begin(), colours.end(), c);
        if (it != colours.end()) return int(it - colours.begin());
        colours.push_back(c);
        return int(colours.size() - 1);
    }
};

// The model's prefab (one child "Mesh") and its mesh file.
Node modelNode(Output& out, const std::string& name, const std::string& meshPath, const Model& m) {
    out.json(meshPath + ".mesh.json", m.mesh.json(false));
    Node n(name);
    Node mesh("Mesh");
    mesh.comp("MeshRenderer", {{"mesh", meshPath}, {"colors", m.colours}});
    n.add(mesh);
    return n;
}

// Draws the model seen from the side (+x looking toward -x: screen right = +z, up = +y),
// fitted into the icon with a margin: its own triangles, lit from the upper left, far to near,
// over a dark rim that outlines it.
// `pitch` tilts the model in the picture's plane (a knife on the diagonal), `yaw` turns it
// toward the viewer to show its depth.
std::vector<unsigned char> iconOf(const Model& m, int px, const std::string& bg, float pitch, float yaw) {
    Image img(px, px, bg.empty() ? RGBA{0, 0, 0, 0} : hexColor(bg));
    const glm::mat3 turn = glm::mat3(glm::rotate(glm::mat4(1.f), glm::radians(yaw), vec3(0, 1, 0)) *
                                     glm::rotate(glm::mat4(1.f), glm::radians(pitch), vec3(1, 0, 0)));
    std::vector<MeshBuilder::Vert> v = m.mesh.vertices();
    for (auto& x : v) x.p = turn * x.p;
    if (v.empty()) return img.png();
    float minU = 1e9f, maxU = -1e9f, minV = 1e9f, maxV = -1e9f;
    for (auto& x : v) {
        minU = std::min(minU, x.p.z);
        maxU = std::max(maxU, x.p.z);
        minV = std::min(minV, x.p.y);
        maxV = std::max(maxV, x.p.y);
    }
    const double scale = px * 0.84 / std::max(double(std::max(maxU - minU, maxV - minV)), 1e-6);
    const double cu = (minU + maxU) / 2, cv = (minV + maxV) / 2;
    auto screen = [&](vec3 p) { return std::pair{px / 2.0 + (p.z - cu) * scale, px / 2.0 - (p.y - cv) * scale}; };
    struct Tri {
        std::vector<std::pair<double, double>> pts;
        RGBA color;
        float depth;
    };
    std::vector<Tri> tris;
    const vec3 light = glm::normalize(vec3(0.55f, 0.7f, -0.45f));
    for (size_t s = 0; s < m.mesh.slots().size(); ++s) {
        const RGBA base = hexColor(m.colours[s]);
        const auto& idx = m.mesh.slots()[s];
        for (size_t t = 0; t + 2 < idx.size(); t += 3) {
            const vec3 a = v[idx[t]].p, b = v[idx[t + 1]].p, c = v[idx[t + 2]].p;
            vec3 n = glm::cross(b - a, c - a);
            if (glm::length(n) < 1e-9f || n.x <= 0) continue;  // faces away from the viewer
            n = glm::normalize(n);
            const float lit = 0.45f + 0.7f * std::max(0.f, glm::dot(n, light));
            auto ch = [&](uint8_t c0) { return uint8_t(std::min(255.f, float(c0) * lit)); };
            tris.push_back({{screen(a), screen(b), screen(c)},
                            RGBA{ch(base.r), ch(base.g), ch(base.b), 255},
                            (a.x + b.x + c.x) / 3});
        }
    }
    std::stable_sort(tris.begin(), tris.end(), [](const Tri& a, const Tri& b) { return a.depth < b.depth; });
    const RGBA rim{20, 20, 28, 255};
    for (auto& t : tris)
        for (auto [dx, dy] : {std::pair{-2.5, 0.0},
                              {2.5, 0.0},
                              {0.0, -2.5},
                              {0.0, 2.5},
                              {-1.8, -1.8},
                              {1.8, 1.8},
                              {-1.8, 1.8},
                              {1.8, -1.8}}) {
            auto p = t.pts;
            for (auto& [x, y] : p) x += dx, y += dy;
            img.polygon(p, rim);
        }
    for (auto& t : tris) img.polygon(t.pts, t.color);
    return img.png();
}

// ---- knives ----------------------------------------------------------------------------------

// Knife models point along +z (blade forward), about 3 units long: a person is ~10 tall. The
// blade lies in the y-z plane (edge down, spine up), a guard across it at z = 0, the handle
// and pommel behind.
Model knifeModel(int tier, int index) {
    static const char* blades[3][3] = {
        {"#c8ccd0", "#a8b0b8", "#d8d8d8"}, {"#80c0ff", "#f0d040", "#c0ffc0"}, {"#ff5050", "#c070ff", "#40ffe0"}};
    static const char* handles[] = {"#5a3a1a", "#202020", "#8a2020", "#205080", "#e0e0e0",
                                    "#406020", "#d0a020", "#602060", "#303850"};
    Model m;
    const int k = index;
    const std::string bladeCol = blades[tier - 1][k % 3];
    const std::string handleCol = handles[(k + tier * 2) % 9];
    const float len = float(1.6 + 0.15 * (k % 4) + 0.2 * (tier - 1));
    const float W = float(0.28 + 0.06 * ((k + tier) % 3));
    const float hl = float(1.0 + 0.1 * (k % 2));
    m.handle = hl;
    const int flat = m.slot(bladeCol), edge = m.slot("#f4f6f8");
    const int guard = m.slot(tier > 1 ? "#ffd040" : k % 3 == 1 ? "#505050" : "#8a8a8a");
    const int grip = m.slot(handleCol);
    const int wrap = m.slot(tier == 1 ? "#2a1c10" : tier == 2 ? "#f0f0f0" : "#101010");
    const int gold = m.slot(tier == 3 ? "#ffd040" : handleCol);
    const vec3 U(0, 0, 1), V(0, 1, 0);

    // the blade's outline, base to tip, edge side and spine side
    std::vector<glm::vec2> bottom, top;
    const int style = k % 4;
    const int steps = 8;
    for (int i = 0; i <= steps; ++i) {
        const float t = float(i) / steps, z = 0.04f + t * len;
        float lo = -W / 2, hi = W / 2;
        switch (style) {
            case 0:  // dagger: both edges meet at a centred point
                lo = -W / 2 * (t < 0.7f ? 1.f - 0.15f * t / 0.7f : 0.85f * (1 - t) / 0.3f);
                hi = -lo;
                break;
            case 1:  // drop point: straight spine, the belly rising to the point
                hi = W / 2 * (t < 0.75f ? 1.f : 1.f - 0.6f * (t - 0.75f) / 0.25f);
                lo = t < 0.55f ? -W / 2 : -W / 2 + (W * 0.8f) * std::pow((t - 0.55f) / 0.45f, 1.6f);
                break;
            case 2:  // tanto: straight edge, a hard angle up to the point
                hi = W / 2 * (t < 0.85f ? 1.f : 1.f - 0.5f * (t - 0.85f) / 0.15f);
                lo = t < 0.8f ? -W / 2 : -W / 2 + W * 0.75f * (t - 0.8f) / 0.2f;
                break;
            default: {  // curved: the whole blade sweeps up
                const float lift = 0.5f * W * t * t;
                lo = -W / 2 * (1.f - 0.1f * t) + lift + (t > 0.8f ? W * 0.5f * (t - 0.8f) / 0.2f : 0.f);
                hi = W / 2 * (1.f - 0.5f * t) + lift * 1.2f;
                break;
            }
        }
        if (i == steps) lo = hi = style == 0 ? 0.f : hi;                                       // the point
        if (tier == 3 && k % 2 == 1 && i > 0 && i < steps - 1 && i % 2 == 0) hi += W * 0.18f;  // saw-backed spine
        bottom.push_back({z, lo});
        top.push_back({z, hi});
    }
    const bool doubleEdged = style == 0;
    m.mesh.blade(bottom, top, {0, 0, 0}, U, V, 0.075f, flat, edge, W * 0.32f, doubleEdged ? W * 0.32f : 0.f);
    if (tier == 3 && k % 2 == 0)  // a fuller of gold down the middle
        m.mesh.box({0, 0, 0.12f + len * 0.3f}, {0.045f, W * 0.09f, len * 0.26f}, gold);

    // guard: a straight bar, a wide crossguard with turned-up ends, or a disc
    if (k % 3 == 0)
        m.mesh.roundedBox({0, 0, 0}, {0.08f, W * 1.1f, 0.06f}, 0.7f, guard, 2);
    else if (k % 3 == 1) {
        using R = MeshBuilder::Ring;
        const float half = W * 1.5f;
        m.mesh.tube({R{{0, -half, 0.12f}, 0.07f, 0.07f, guard}, R{{0, -half * 0.5f, 0.01f}, 0.08f, 0.09f, guard},
                     R{{0, half * 0.5f, 0.01f}, 0.08f, 0.09f, guard}, R{{0, half, 0.12f}, 0.07f, 0.07f, guard}},
                    8, {1, 0, 0}, {0, 0, 1}, 0.06f, 0.06f);
    } else {
        using R = MeshBuilder::Ring;
        m.mesh.tube({R{{0, 0, -0.05f}, W * 0.8f, W * 0.8f, guard}, R{{0, 0, 0.05f}, W * 0.8f, W * 0.8f, guard}}, 14,
                    {1, 0, 0}, {0, 1, 0}, 0.02f, 0.02f);
    }
    // handle: a swelling grip, wrapped in bands from the second tier on, and a pommel
    {
        using R = MeshBuilder::Ring;
        std::vector<R> rings;
        const int bands = 6;
        for (int i = 0; i <= bands; ++i) {
            const float t = float(i) / bands;
            const float r = 0.1f + 0.025f * std::sin(t * 3.14159f);
            const int slotOf = tier >= 2 && i % 2 == 1 && i < bands ? wrap : grip;
            rings.push_back(R{{0, 0, -0.03f - t * hl}, r, r * 1.15f, slotOf});
            if (tier >= 2 && i > 0 && i < bands) {  // a seam between bands
                R seam = rings.back();
                seam.c.z -= 0.005f;
                seam.slot = slotOf == wrap ? grip : wrap;
                rings.push_back(seam);
            }
        }
        m.mesh.tube(rings, 10, {1, 0, 0}, {0, 1, 0}, 0, 0);
    }
    m.mesh.ellipsoid({0, 0, -hl - 0.07f}, vec3(0.15f + 0.03f * float(tier)), tier == 3 ? gold : grip, 10, 6);
    if (tier >= 2) m.mesh.ellipsoid({0, 0, 0}, {0.11f, 0.09f, 0.09f}, m.slot(tier == 3 ? "#ff2060" : "#20c0ff"), 8, 5);
    return m;
}

double knifeHandleLength(const std::string& key) {
    for (int tier = 1; tier <= 3; ++tier) {
        auto keys = knifeKeys(tier);
        for (int i = 0; i < int(keys.size()); ++i)
            if (keys[size_t(i)] == key) return 1.0 + 0.1 * (i % 2);
    }
    return 1.0;
}

// The thrown knife: a body on the root, child 0 the visible blade (spinning while it flies),
// and one collider on the root that touches solids and enters triggers.
Node knifeTemplate(const std::string& key) {
    Node k(key);
    k.layer(kLayerProjectile);
    k.comp("Rigidbody", {{"mass", 1}, {"isKinematic", false}, {"useGravity", false}, {"continuous", true}});
    k.comp("BoxCollider", boxCollider({0, 0, 0.6f}, {0.5f, 0.5f, 3.0f}));
    k.comp("KnifeController");
    Node blade("Blade");
    blade.comp("TweenLocalRotationToNoneReset",
               {{"valueFrom", arr(0, 0, 0)}, {"valueTo", arr(360, 0, 0)}, {"tweenTime", 0.2}, {"loopType", "Restart"}});
    blade.add(Node::nest(knifeModelPath(key), "Model"));
    k.add(blade);
    return k;
}

// ---- gloves ----------------------------------------------------------------------------------

// A padded fist pointing along +z (the punch), thumb on +x, cuff behind; each kind its trim.
Model gloveModel(int i) {
    struct G {
        const char *main, *cuff, *accent;
        double size;
    };
    static const G g[] = {{"#d02020", "#ffffff", "#a01010", 1.0},    // Default: red boxing glove
                          {"#ffffff", "#f0f0f0", "#d02020", 0.9},    // Mario: white cartoon glove
                          {"#7a4a22", "#3a2210", "#c08040", 1.0},    // Leather
                          {"#202020", "#404040", "#c0c0c0", 0.9},    // Drive: perforated driving glove
                          {"#4a5a2a", "#2a3418", "#8a7a40", 1.05},   // Combat
                          {"#2050d0", "#ffffff", "#d02020", 1.2},    // Hookey: padded hockey glove
                          {"#9aa4b0", "#505a66", "#40e0ff", 1.05}};  // Robot
    const G& c = g[i];
    const float s = float(c.size);
    Model m;
    const int main = m.slot(c.main), cuff = m.slot(c.cuff), accent = m.slot(c.accent);
    using R = MeshBuilder::Ring;
    // the fist: a rounded mass, four fingers rolled over its front from the knuckles to under
    // it (a boxing glove's padding swells them into one another), and the thumb along its side
    m.mesh.ellipsoid(vec3(0, 0, 0.2f) * s, vec3(0.72f, 0.62f, 0.66f) * s, main, 16, 10);
    const bool padded = i == 0 || i == 5;
    for (int f = 0; f < 4; ++f) {
        const float x = (-0.44f + 0.29f * float(f)) * s, r = (padded ? 0.2f : 0.15f) * s;
        std::vector<R> roll;
        for (int k = 0; k <= 6; ++k) {
            const float a = glm::radians(70.f - 140.f * float(k) / 6.f);  // over the top, the front, under
            const vec3 at = vec3(x, 0.06f * s + std::sin(a) * 0.44f * s, 0.5f * s + std::cos(a) * 0.44f * s);
            R ring{at, r * (k == 0 ? 0.9f : 1.f), r * (k == 1 ? 1.12f : 1.f), main};
            ring.side = {1, 0, 0};
            ring.front = glm::normalize(vec3(0, std::sin(a), std::cos(a)));
            roll.push_back(ring);
        }
        m.mesh.tube(roll, 6, {1, 0, 0}, {0, 1, 0}, r * 0.8f, r * 0.8f);
    }
    m.mesh.tube({R{vec3(0.55f, -0.1f, 0.0f) * s, 0.2f * s, 0.22f * s, main},
                 R{vec3(0.62f, -0.05f, 0.45f) * s, 0.19f * s, 0.2f * s, main},
                 R{vec3(0.45f, 0.05f, 0.8f) * s, 0.15f * s, 0.16f * s, main}},
                10, {1, 0, 0}, {0, 1, 0}, 0.1f * s, 0.12f * s);
    // cuff round the wrist
    m.mesh.tube(
        {R{vec3(0, 0, -0.35f) * s, 0.62f * s, 0.56f * s, cuff}, R{vec3(0, 0, -0.75f) * s, 0.6f * s, 0.54f * s, cuff},
         R{vec3(0, 0, -1.0f) * s, 0.63f * s, 0.57f * s, cuff}},
        16, {1, 0, 0}, {0, 1, 0}, 0, 0);
    switch (i) {
        case 1:  // three lines on the back
            for (int k = 0; k < 3; ++k)
                m.mesh.box({-0.3f + 0.3f * float(k), 0.6f * s, 0.25f}, {0.04f, 0.04f, 0.35f}, m.slot("#202020"));
            break;
        case 3:  // holes over the knuckles
            for (int k = 0; k < 3; ++k)
                m.mesh.ellipsoid({-0.32f + 0.32f * float(k), 0.56f * s, 0.45f}, vec3(0.1f, 0.06f, 0.1f), accent, 8, 4);
            break;
        case 4:  // knuckle plate
            m.mesh.roundedBox({0, 0.35f, 0.98f * s}, {0.55f, 0.22f, 0.1f}, 0.6f, accent, 2);
            break;
        case 5:  // padding ribs across the back
            for (int k = 0; k < 3; ++k)
                m.mesh.roundedBox({0, 0.62f * s, -0.05f + 0.35f * float(k)}, {0.62f * s, 0.1f, 0.12f}, 0.8f, accent, 2);
            break;
        case 6:  // rivets and a glowing core
            m.mesh.ellipsoid({0, 0.62f * s, 0.3f}, vec3(0.25f), accent, 10, 6);
            m.mesh.roundedBox({0.6f, 0.4f, -0.1f}, vec3(0.09f), 0.5f, m.slot("#303030"), 1);
            m.mesh.roundedBox({-0.6f, 0.4f, -0.1f}, vec3(0.09f), 0.5f, m.slot("#303030"), 1);
            break;
        default:  // lace up the back of the cuff
            m.mesh.roundedBox({0, 0.5f * s, -0.55f * s}, {0.12f, 0.08f, 0.35f}, 0.6f, accent, 2);
            break;
    }
    return m;
}

// ---- effects ---------------------------------------------------------------------------------

Json particles(int burst, double life, double speed, double gravity, const std::string& start, const std::string& end,
               double startSize, double endSize, double spread = 180) {
    return {{"burstCount", burst}, {"lifetime", life},    {"speed", speed},  {"gravity", gravity},
            {"spread", spread},    {"startColor", start}, {"endColor", end}, {"startSize", startSize},
            {"endSize", endSize},  {"playOnAwake", true}};
}

void writeEffects(Output& out) {
    auto effect = [&](const std::string& name, Json ps, const std::string& flash = "", double flashSize = 0) {
        Node n(name);
        // A pooled effect hides itself for its pool; any other is made for one burst and goes.
        if (!ps.contains("disableWhenDone")) ps["destroyWhenDone"] = true;
        n.comp("ParticleSystem", std::move(ps));
        if (!flash.empty())
            n.add(meshNode("Flash", {0, 0, 0}, vec3(float(flashSize)), "Primitives/Sphere", {{"color", flash}}));
        out.json("Prefabs/Effects/" + name + ".json", n.json());
    };
    effect("HitEffect", particles(14, 0.4, 12, 20, "#fff0c0", "#ff804000", 0.6, 0.1));
    effect("HitKeyEffect", particles(30, 0.8, 14, 5, "#ffe040", "#ffffff00", 0.8, 0.2));
    // Pooled: each hides itself when its particles are gone and goes back to its pool.
    auto pooled = [](Json ps) {
        ps["disableWhenDone"] = true;
        return ps;
    };
    // Drops of three shades flung out and falling (the drop texture is the hit effects').
    Json blood = pooled(particles(30, 0.55, 14, 45, "#b00808", "#50000000", 0.34, 0.16));
    blood["texture"] = "Textures/Effects/BloodDrop";
    blood["speedRandom"] = 8;
    blood["lifetimeRandom"] = 0.12;
    blood["colors"] =
        Json::array({Json::array({0.69, 0.03, 0.03}), Json::array({0.55, 0.02, 0.02}), Json::array({0.8, 0.08, 0.06})});
    effect("BloodHitExplosion", blood);
    effect("HeadShotEffect", pooled(particles(12, 0.9, 6, -4, "#ffd020", "#ff400000", 1.6, 0.6)));
    effect("ExplosionMiniBoss", particles(40, 0.9, 22, 10, "#ffb030", "#40404000", 2.5, 0.8), "#ffd060", 4);
    effect("GasBoxExplosion", particles(80, 1.2, 40, 10, "#ff8020", "#30303000", 5, 2), "#ffd060", 12);
    effect("ExplosionTNT", particles(70, 1.1, 36, 10, "#ff6010", "#30303000", 4.5, 2), "#ffe080", 10);
    effect("ExplosionBoss", particles(120, 1.6, 50, 5, "#ff9020", "#20202000", 8, 3), "#ffe080", 25);
    effect("GloveHitEffect", particles(20, 0.5, 14, 10, "#ffffff", "#ffe04000", 1.2, 0.3));
    effect("GloveEnemyEffect", particles(40, 1.0, 10, -6, "#f0f0ff", "#a0a0ff00", 2.5, 4));
    effect("SmokeEffect", particles(30, 1.4, 4, -3, "#e0e0e0", "#a0a0a000", 3, 6));
    effect("PokeEffect", particles(16, 0.6, 8, 0, "#ff80c0", "#ff80c000", 1.5, 0.3));
    effect("SlapEffect", particles(20, 0.5, 12, 0, "#ffffff", "#ffd04000", 1.8, 0.4));
    effect("DanceEffect", particles(50, 2.0, 8, 6, "#ff40ff", "#40ffff00", 1.0, 0.6));
}

// ---- the hand --------------------------------------------------------------------------------

// The first-person arm: a jacket sleeve, the bare forearm and a fist closed round a grip that
// runs forward and up through WeaponsPoint (knives, the launcher's handle and the TNT sit on
// it). Authored straight along +z with the bones at their rest places, as the skin's bind pose.
const char* kHandMesh = "Primitives/Player/Hand";
const char* kGripHandMesh = "Primitives/Player/HandGrip";
const char* kTriggerHandMesh = "Primitives/Player/HandTrigger";
const char* kPalmUpHandMesh = "Primitives/Player/HandPalmUp";
const char* kSleeve = "#30405a";
const char* kCuff = "#232f44";
const char* kSkin = "#e8b894";
const char* kKnuckle = "#dca07c";
const char* kStripe = "#e8e8ee";
const vec3 kGrip(0.07f, 0.03f, 0.46f);  // in the palm's frame
constexpr double kGripTilt = 25;        // degrees up from the palm's forward axis
const vec3 kGripAxis(0, float(std::sin(kGripTilt* kPi / 180)), float(std::cos(kGripTilt* kPi / 180)));
constexpr double kKnifeInHand = 0.68;

Json handMeshJson() {
    MeshBuilder m;
    const vec3 palm(0, 0, 1.3f);  // Arm at 0, Forearm at 0.2, Palm at 1.3 along +z
    m.bones({{{0, 0, -2.4f}, {0, 0, 0.2f}}, {{0, 0, 0.2f}, {0, 0, 1.3f}}, {palm, palm + vec3(0, 0, 0.5f)}});
    const vec3 X(1, 0, 0), Y(0, 1, 0);
    using R = MeshBuilder::Ring;
    enum { sleeve, cuff, skin, stripe };
    m.influences({0, 1});
    // A track-jacket sleeve: soft folds along it, two stripes down the side the eye sees, and
    // a ribbed cuff standing out at the wrist.
    {
        struct Row {
            float z, rx, ry;
            bool cuffed;
        };
        const std::vector<Row> rows = {{-2.6f, 0.41f, 0.38f, false},  {-1.9f, 0.43f, 0.4f, false},
                                       {-1.2f, 0.39f, 0.36f, false},  {-0.55f, 0.42f, 0.39f, false},
                                       {0.08f, 0.38f, 0.35f, false},  {0.12f, 0.37f, 0.34f, true},
                                       {0.26f, 0.385f, 0.355f, true}, {0.4f, 0.37f, 0.34f, true},
                                       {0.54f, 0.39f, 0.36f, true},   {0.6f, 0.3f, 0.27f, true}};
        const int segs = 24;
        m.lathe(
            int(rows.size()), segs,
            [&](int i, float az) {
                const Row& r = rows[size_t(i)];
                const float mid = glm::degrees(az) + 7.5f;  // the band from this vertex to the next
                const bool striped = (mid > 15 && mid < 30) || (mid > 45 && mid < 60);
                const int col = r.cuffed ? cuff : striped ? stripe : sleeve;
                // az 0 on top, growing toward -x: the side the camera sees
                return std::make_pair(vec3(-r.rx * std::sin(az), r.ry * std::cos(az), r.z), col);
            },
            {0, 0, -2.7f}, {0, 0, 0.6f}, sleeve, cuff);
    }
    m.influences({1, 2});
    m.tube({R{{0, 0, 0.4f}, 0.29f, 0.26f, skin}, R{{0, 0, 0.9f}, 0.27f, 0.23f, skin},
            R{{0, 0, 1.22f}, 0.21f, 0.17f, skin}, R{{0, 0, 1.42f}, 0.2f, 0.16f, skin}},
           14, X, Y, 0, 0.06f);
    return m.json(false, {"Arm", "Arm/Forearm", "Arm/Forearm/Palm"}, {{0, 0, 0}, {0, 0, 0.2f}, palm});
}

// ---- the hand that holds each weapon ----------------------------------------------------------

// The hand itself is rigid on the palm, so each weapon holder carries the hand that holds it,
// in WeaponsPoint's frame (the level shows one holder at a time): the knives' holder a fist
// closed round the grip, the launcher's the same fist with its index on the trigger, the
// TNT's an open hand turned palm up under the bundle. A glove is the hand in the glove's holder.
enum HandColour { kHandSkin, kHandShade };

// A point round the grip in the palm's frame: `t` along it from its middle, `phi` degrees
// round it from the palm side (0) over its top (90) to the back of the hand (180), `r` out.
vec3 roundGrip(float t, float phi, float r) {
    const vec3 e1(1, 0, 0), e2 = glm::normalize(glm::cross(kGripAxis, e1));
    const float a = glm::radians(phi);
    return kGrip + kGripAxis * t + (e1 * std::cos(a) + e2 * std::sin(a)) * r;
}

// One finger bone by bone: a tube through `knots`, its width along `across`, each knot's
// band coloured by its slot (the joints shaded), the tip closed by a dome.
struct Knot {
    vec3 p;
    float r;
    int slot = kHandSkin;
};
void fingerTube(MeshBuilder& m, const std::vector<Knot>& knots, vec3 across, int segments = 6) {
    using R = MeshBuilder::Ring;
    std::vector<R> rings;
    for (size_t i = 0; i < knots.size(); ++i) {
        const vec3 a = knots[i == 0 ? 0 : i - 1].p, b = knots[std::min(i + 1, knots.size() - 1)].p;
        const vec3 t = glm::normalize(b - a);
        const vec3 side = glm::normalize(across - t * glm::dot(across, t));
        R r{knots[i].p, knots[i].r, knots[i].r * 0.88f, knots[i].slot};
        r.side = side;
        r.front = glm::cross(t, side);
        rings.push_back(r);
    }
    m.tube(rings, segments, {1, 0, 0}, {0, 1, 0}, 0, knots.back().r * 0.8f);
}

// The four fingers of a closed fist, index (0) nearest the blade: from the knuckles on the back
// of the hand round the front of the grip, their tips against the palm. `fat` swells them (a
// glove's padding); `from` leaves out the first fingers (an index on a trigger).
void fistFingers(MeshBuilder& m, float fat = 1.f, int from = 0) {
    const float radius[4] = {0.058f, 0.06f, 0.056f, 0.048f};
    for (int f = from; f < 4; ++f) {
        const float t = 0.17f - 0.116f * float(f), r = radius[f] * fat, g = 0.142f + (fat - 1.f) * 0.06f;
        const float len = f == 3 ? 0.9f : 1.f;  // the little finger is shorter: it ends sooner round
        auto at = [&](float phi, float out, float scale, int slot = kHandSkin) {
            return Knot{roundGrip(t, 180.f + (phi - 180.f) * (phi > 180.f ? len : 1.f), out), r * scale, slot};
        };
        fingerTube(m,
                   {at(150, 0.19f, 1.f), at(166, 0.255f, 1.14f, kHandShade), at(180, 0.255f, 1.08f),
                    at(205, 0.215f, 1.f), at(232, g + 0.025f, 1.04f, kHandShade), at(250, g + 0.01f, 0.98f),
                    at(280, g, 0.95f, kHandShade), at(300, g, 0.92f), at(322, g, 0.86f)},
                   kGripAxis);
    }
}

// The back of the hand and the heel of the palm: a block along the grip from the wrist to the
// knuckles, and the ball of the thumb on the palm side.
void fistPalm(MeshBuilder& m, const glm::mat4& frame) {
    const vec3 e1(1, 0, 0), e2 = glm::normalize(glm::cross(kGripAxis, e1));
    glm::mat4 f(1.f);
    f[0] = glm::vec4(e1, 0), f[1] = glm::vec4(e2, 0), f[2] = glm::vec4(kGripAxis, 0);
    f[3] = glm::vec4(roundGrip(-0.01f, 180, 0.1f), 1);
    m.transform(frame * f);
    m.roundedBox({0, 0, 0}, {0.12f, 0.13f, 0.25f}, 0.8f, kHandSkin, 3);
    m.transform(frame);
    m.ellipsoid({0.01f, 0.0f, 0.16f}, {0.19f, 0.16f, 0.2f}, kHandSkin, 10, 6);          // the heel, from the wrist
    m.ellipsoid(roundGrip(-0.06f, 20, 0.15f), {0.09f, 0.12f, 0.14f}, kHandSkin, 8, 5);  // the ball of the thumb
}

// The thumb from the ball of the hand over the top of the grip, its tip on the index finger.
void fistThumb(MeshBuilder& m, float fat = 1.f) {
    const float r = 0.066f * fat, g = 0.15f + (fat - 1.f) * 0.06f;
    auto at = [&](float t, float phi, float out, float scale, int slot = kHandSkin) {
        return Knot{roundGrip(t, phi, out), r * scale, slot};
    };
    fingerTube(m,
               {at(-0.1f, 5, 0.2f, 1.2f), at(0.0f, 30, g + 0.04f, 1.1f), at(0.1f, 60, g + 0.02f, 1.05f, kHandShade),
                at(0.17f, 90, g, 1.f), at(0.21f, 115, g, 0.95f, kHandShade), at(0.23f, 135, g, 0.88f)},
               glm::normalize(kGripAxis + vec3(1, 0, 0) * 0.3f));
}

// The meshes are authored in the palm's frame and written in WeaponsPoint's.
glm::mat4 fromPalm() { return glm::translate(glm::mat4(1.f), -kGrip); }

Json gripHandJson() {
    MeshBuilder m;
    m.transform(fromPalm());
    fistPalm(m, fromPalm());
    fistFingers(m);
    fistThumb(m);
    return m.json(false);
}

// The launcher's hand: the fist round its handle, the index out along it onto the trigger.
const vec3 kTrigger = roundGrip(0.4f, 270, 0.11f);  // in the palm's frame
Json triggerHandJson() {
    MeshBuilder m;
    m.transform(fromPalm());
    fistPalm(m, fromPalm());
    fistFingers(m, 1.f, 1);
    fistThumb(m);
    auto at = [](float t, float phi, float out, float scale, int slot = kHandSkin) {
        return Knot{roundGrip(t, phi, out), 0.058f * scale, slot};
    };
    fingerTube(m,
               {at(0.14f, 150, 0.19f, 1.f), at(0.17f, 166, 0.255f, 1.14f, kHandShade), at(0.24f, 190, 0.24f, 1.05f),
                at(0.31f, 218, 0.2f, 1.f, kHandShade), at(0.36f, 240, 0.165f, 0.96f),
                at(0.39f, 255, 0.14f, 0.92f, kHandShade), at(0.41f, 275, 0.12f, 0.85f)},
               kGripAxis);
    return m.json(false);
}

// The TNT's hand: turned palm up (the thumb out to the side), the fingers straight from the
// knuckles and curled up at their tips to cradle the bundle that lies across the palm.
const vec3 kPalmUpBundle(0.0f, 0.19f, 0.42f);  // where the bundle lies, in the palm's frame
Json palmUpHandJson() {
    MeshBuilder m;
    m.transform(fromPalm());
    m.roundedBox({0.0f, 0.0f, 0.3f}, {0.21f, 0.085f, 0.2f}, 0.75f, kHandSkin, 3);
    m.ellipsoid({0.0f, -0.01f, 0.12f}, {0.2f, 0.13f, 0.16f}, kHandSkin, 10, 6);  // the heel, from the wrist
    m.ellipsoid({-0.15f, 0.03f, 0.2f}, {0.08f, 0.08f, 0.15f}, kHandSkin, 8, 5);  // the ball of the thumb
    const float radius[4] = {0.058f, 0.06f, 0.056f, 0.048f};
    for (int f = 0; f < 4; ++f) {
        const float x = -0.155f + 0.105f * float(f), r = radius[f], len = f == 3 ? 0.85f : 1.f;
        auto at = [&](float y, float z, float scale, int slot = kHandSkin) {
            return Knot{vec3(x, y, 0.42f + (z - 0.42f) * len), r * scale, slot};
        };
        fingerTube(m,
                   {at(0.0f, 0.4f, 1.f), at(0.01f, 0.49f, 1.1f, kHandShade), at(0.03f, 0.58f, 1.02f),
                    at(0.06f, 0.67f, 1.02f, kHandShade), at(0.1f, 0.73f, 0.96f), at(0.15f, 0.77f, 0.94f, kHandShade),
                    at(0.2f, 0.8f, 0.86f)},
                   {1, 0, 0});
    }
    fingerTube(m,
               {Knot{{-0.17f, 0.02f, 0.16f}, 0.075f}, Knot{{-0.25f, 0.05f, 0.28f}, 0.07f},
                Knot{{-0.29f, 0.09f, 0.38f}, 0.068f, kHandShade}, Knot{{-0.3f, 0.14f, 0.46f}, 0.062f},
                Knot{{-0.29f, 0.19f, 0.52f}, 0.056f}},
               {0, 1, 0});
    return m.json(false);
}

// Hand bones: Arm / Forearm / Palm. The camera looks along +z; the arm comes in from the
// bottom right.
struct HandPose {
    vec3 arm, forearm, palm;
    vec3 armPos{0};
};

Json handClip(const std::string& name, bool loop, const std::vector<std::pair<double, HandPose>>& keys) {
    Json j;
    j["name"] = name;
    j["length"] = r3(keys.back().first);
    j["wrapMode"] = loop ? "Loop" : "Once";
    Json tracks = Json::array();
    auto track = [&](const char* path, auto get, bool pos) {
        Json t;
        t["path"] = path;
        Json rows = Json::array();
        for (auto& [time, p] : keys) {
            vec3 v = get(p);
            rows.push_back({r3(time), r3(v.x), r3(v.y), r3(v.z)});
        }
        t[pos ? "position" : "rotation"] = rows;
        tracks.push_back(t);
    };
    const vec3 armRest(-0.7f, -1.45f, 1.9f);  // bottom right of a portrait view (+x shows on the left)
    track(
        "Arm", [&](const HandPose& p) { return armRest + p.armPos; }, true);
    track(
        "Arm", [](const HandPose& p) { return p.arm; }, false);
    track(
        "Arm/Forearm", [](const HandPose& p) { return p.forearm; }, false);
    track(
        "Arm/Forearm/Palm", [](const HandPose& p) { return p.palm; }, false);
    // merge the two "Arm" entries into one track
    tracks[0]["rotation"] = tracks[1]["rotation"];
    tracks.erase(1);
    j["tracks"] = tracks;
    return j;
}

// Three red sticks taped together, paper ends, a fuse curling up from the middle one.
Model tntModel() {
    Model m;
    using R = MeshBuilder::Ring;
    const int red = m.slot("#d02020"), paper = m.slot("#ecd8a8"), tape = m.slot("#1c1c1c"), fuse = m.slot("#c8a060");
    for (int i = 0; i < 3; ++i) {
        const float x = -0.45f + 0.45f * float(i);
        m.mesh.tube({R{{x, -0.8f, 0}, 0.21f, 0.21f, red}, R{{x, 0.8f, 0}, 0.21f, 0.21f, red}}, 12, {1, 0, 0}, {0, 0, 1},
                    0, 0);
        m.mesh.tube({R{{x, 0.8f, 0}, 0.2f, 0.2f, paper}, R{{x, 0.84f, 0}, 0.2f, 0.2f, paper}}, 12, {1, 0, 0}, {0, 0, 1},
                    0, 0);
        m.mesh.tube({R{{x, -0.84f, 0}, 0.2f, 0.2f, paper}, R{{x, -0.8f, 0}, 0.2f, 0.2f, paper}}, 12, {1, 0, 0},
                    {0, 0, 1}, 0, 0);
    }
    for (float y : {-0.45f, 0.45f}) m.mesh.roundedBox({0, y, 0}, {0.69f, 0.1f, 0.23f}, 0.9f, tape, 3);
    m.mesh.tube({R{{0, 0.8f, 0}, 0.035f, 0.035f, fuse}, R{{0.02f, 1.05f, 0.05f}, 0.035f, 0.035f, fuse},
                 R{{0.12f, 1.22f, 0.16f}, 0.03f, 0.03f, fuse}},
                6, {1, 0, 0}, {0, 0, 1}, 0, 0);
    m.mesh.ellipsoid({0.14f, 1.26f, 0.18f}, vec3(0.07f), m.slot("#ffb020"), 6, 4);
    return m;
}

// The launcher as the fist holds it, in WeaponsPoint's frame: its handle on the grip line, the
// tube above it along the palm's forward axis, muzzle ahead.
const vec3 kLauncherMuzzle(0, 0.42f, 1.85f);
Model launcherModel() {
    Model m;
    using R = MeshBuilder::Ring;
    const int olive = m.slot("#3e4e2c"), dark = m.slot("#1e2416"), metal = m.slot("#70706a"), band = m.slot("#c8a020");
    const vec3 X(1, 0, 0), Y(0, 1, 0);
    // handle along the grip, a guard in front of it
    m.mesh.tube({R{-kGripAxis * 0.26f, 0.075f, 0.085f, dark}, R{kGripAxis * 0.3f, 0.075f, 0.085f, dark}}, 8, X,
                glm::normalize(glm::cross(kGripAxis, X)), 0.03f, 0);
    // the trigger under the index's tip, and its guard round in front of it up to the tube
    const vec3 trigger = kTrigger - kGrip;
    m.mesh.roundedBox(trigger + vec3(0, 0.02f, 0.02f), {0.03f, 0.07f, 0.03f}, 0.6f, metal, 1);
    m.mesh.tube({R{trigger + vec3(0, -0.1f, -0.06f), 0.03f, 0.03f, dark},
                 R{trigger + vec3(0, -0.1f, 0.12f), 0.03f, 0.03f, dark},
                 R{{0, kLauncherMuzzle.y - 0.2f, trigger.z + 0.16f}, 0.03f, 0.03f, dark}},
                6, X, Y, 0, 0);
    const float y = kLauncherMuzzle.y;
    m.mesh.tube({R{{0, y, -1.15f}, 0.34f, 0.34f, dark}, R{{0, y, -0.95f}, 0.27f, 0.27f, olive},
                 R{{0, y, 0.6f}, 0.27f, 0.27f, band}, R{{0, y, 0.72f}, 0.27f, 0.27f, olive},
                 R{{0, y, 1.55f}, 0.28f, 0.28f, olive}, R{{0, y, 1.6f}, 0.35f, 0.35f, dark},
                 R{{0, y, 1.85f}, 0.36f, 0.36f, dark}},
                16, X, Y, 0, 0);
    // a sight on top and a shoulder pad behind
    m.mesh.roundedBox({0, y + 0.34f, 0.35f}, {0.06f, 0.1f, 0.18f}, 0.4f, metal, 1);
    m.mesh.roundedBox({0, y - 0.3f, -0.55f}, {0.1f, 0.08f, 0.3f}, 0.5f, dark, 1);
    return m;
}
const std::vector<std::string>& launcherColours() {
    static const std::vector<std::string> c = launcherModel().colours;
    return c;
}

void writeHand(Output& out) {
    HandPose rest{{-10, -10, 0}, {-30, 0, 0}, {0, 0, 0}};
    HandPose up{{-70, -20, 10}, {-60, 0, 0}, {-30, 0, 0}, {0, 0.5f, -0.4f}};
    HandPose thrown{{10, 5, -10}, {-5, 0, 0}, {30, 0, 0}, {-0.3f, 0.1f, 0.6f}};
    HandPose bob1 = rest, bob2 = rest;
    bob1.armPos = {0, 0.15f, 0};
    bob2.armPos = {0.1f, -0.2f, 0};
    const std::string folder = "Animations/Hand/";
    out.json(folder + "Idle.json", handClip("Idle", true, {{0, rest}, {1.0, bob1}, {2.0, rest}}));
    out.json(folder + "Run.json", handClip("Run", true, {{0, bob1}, {0.2, bob2}, {0.4, bob1}}));
    out.json(folder + "ThrowKnife.json",
             handClip("ThrowKnife", false, {{0, rest}, {0.1, up}, {0.22, thrown}, {0.4, rest}}));
    HandPose lob = up;
    lob.arm = {-100, -10, 0};
    out.json(folder + "ThrowBomb.json",
             handClip("ThrowBomb", false, {{0, rest}, {0.18, lob}, {0.35, thrown}, {0.55, rest}}));
    HandPose punch{{-5, 0, 0}, {0, 0, 0}, {0, 0, 0}, {-0.4f, 0.4f, 1.2f}};
    out.json(folder + "Skill.json", handClip("Skill", false, {{0, rest}, {0.08, punch}, {0.3, rest}}));
    HandPose fist{{-120, -30, 20}, {-20, 0, 0}, {0, 0, 0}, {-0.3f, 1.2f, 0}};
    out.json(folder + "Win.json",
             handClip("Win", false, {{0, rest}, {0.3, fist}, {0.6, up}, {0.9, fist}, {1.3, rest}}));
    HandPose aim{{-5, 5, 0}, {-10, 0, 0}, {0, 0, 0}, {-0.6f, 0.6f, 0.3f}};
    HandPose recoil = aim;
    recoil.armPos = {-0.6f, 0.9f, -0.3f};
    out.json(folder + "ShootRocket.json", handClip("ShootRocket", false, {{0, aim}, {0.1, recoil}, {0.5, aim}}));
    Json controller;
    controller["clipFolder"] = "Animations/Hand";
    controller["defaultState"] = "Idle";
    Json states = Json::array();
    for (const char* s : {"Idle", "Run", "ThrowKnife", "ThrowBomb", "Skill", "Win", "ShootRocket"})
        states.push_back({{"name", s}, {"clip", folder + s}});
    controller["states"] = states;
    out.json("Animations/Hand.controller.json", controller);

    // The rig: Arm -> Forearm -> Palm -> WeaponsPoint with the three holders; the arm, its
    // sleeve and the fist are one skin over the three bones.
    out.json(std::string(kHandMesh) + ".mesh.json", handMeshJson());
    Node hand("Hand");
    Node arm("Arm");
    arm.pos(-0.7, -1.45, 1.9).rot(-10, 10, 0);
    Node fore("Forearm");
    fore.pos(0, 0, 0.2).rot(-30, 0, 0);
    Node palm("Palm");
    palm.pos(0, 0, 1.1);
    Node weapons("WeaponsPoint");  // the middle of the grip
    weapons.pos(kGrip);
    out.json(std::string(kGripHandMesh) + ".mesh.json", gripHandJson());
    out.json(std::string(kTriggerHandMesh) + ".mesh.json", triggerHandJson());
    out.json(std::string(kPalmUpHandMesh) + ".mesh.json", palmUpHandJson());
    const Json handColours = {kSkin, kKnuckle};
    Node knives("Knives");  // child 0: one model per knife key, named by the key; the fist on the node itself
    knives.comp("MeshRenderer", {{"mesh", kGripHandMesh}, {"colors", handColours}});
    for (auto& key : allKnifeKeys()) {
        // the handle's middle in the fist, the blade out of its front
        const double handle = knifeHandleLength(key);
        const vec3 shift = kGripAxis * float(handle / 2 * kKnifeInHand);
        knives.add(Node::nest(knifeModelPath(key), key)
                       .active(key == "Knife_Rare1_0")
                       .pos(shift)
                       .rot(-kGripTilt, 0, 90)  // the flat of the blade toward the eye
                       .scale(kKnifeInHand));
    }
    weapons.addAt(contracts::weapons::kKnives, knives);
    Node launcher("RocketLauncher");  // child 1
    launcher.active(false);
    launcher.comp("MeshRenderer", {{"mesh", "Primitives/Weapons/RocketLauncher"}, {"colors", launcherColours()}});
    launcher.add(Node("RocketPoint").pos(kLauncherMuzzle));
    launcher.add(Node("Hand").comp("MeshRenderer", {{"mesh", kTriggerHandMesh}, {"colors", handColours}}));
    weapons.addAt(contracts::weapons::kLauncher, launcher);
    Node supers("SuperWeapons");  // child 2: 0 the glove holder, 1 the TNT holder
    supers.active(false);
    Node gloves("Gloves");  // worn over the fist
    gloves.pos(vec3(0, 0, 0.17f) - kGrip);
    for (size_t i = 0; i < gloveKeys().size(); ++i)
        gloves.add(Node::nest(gloveModelPath(gloveKeys()[i]), gloveKeys()[i]).active(i == 0).scale(0.6));
    supers.addAt(contracts::weapons::kGloves, gloves);
    Node tnt("TNT");  // the bundle in the fist, sticks along the grip
    tnt.active(false);
    // the bundle across the open palm, its sticks side by side from the wrist to the fingers
    tnt.add(Node::nest("Prefabs/Weapons/TNTModel", "Model").pos(kPalmUpBundle - kGrip).rot(90, 0, 90).scale(0.36));
    tnt.add(Node("Hand").comp("MeshRenderer", {{"mesh", kPalmUpHandMesh}, {"colors", handColours}}));
    supers.addAt(contracts::weapons::kTnt, tnt);
    weapons.addAt(contracts::weapons::kSupers, supers);
    palm.add(weapons);
    palm.add(Node("PointCreateKnife").pos(0, 0.3, 0.8));
    fore.add(palm);
    arm.add(fore);
    hand.add(arm);
    Node skin("Skin");
    skin.comp("SkinnedMeshRenderer", {{"mesh", kHandMesh}, {"colors", {kSleeve, kCuff, kSkin, kStripe}}});
    hand.add(skin);
    hand.comp("Animator", {{"controller", "Animations/Hand.controller"}});
    hand.comp("HandControll", {{"anim", "."}, {"glovePointList", "Arm/Forearm/Palm/WeaponsPoint/#2/#0"}});
    out.json("Prefabs/Player/Hand.json", hand.json());
}

// ---- projectiles -----------------------------------------------------------------------------

void writeProjectiles(Output& out) {
    out.json("Prefabs/Weapons/TNTModel.json", modelNode(out, "TNTModel", "Primitives/Weapons/TNT", tntModel()).json());
    out.json("Primitives/Weapons/RocketLauncher.mesh.json", launcherModel().mesh.json(false));
    auto bullet = [&](const std::string& name, const std::string& controller, const std::string& model, double size) {
        Node b(name);
        b.layer(kLayerProjectile);
        b.comp("Rigidbody", {{"mass", 2}, {"isKinematic", false}, {"useGravity", false}, {"continuous", true}});
        b.comp("SphereCollider", {{"radius", r3(size)}});
        b.comp(controller);
        Node spin("Model");
        spin.comp(
            "TweenLocalRotationToNoneReset",
            {{"valueFrom", arr(0, 0, 0)}, {"valueTo", arr(0, 0, 360)}, {"tweenTime", 0.35}, {"loopType", "Restart"}});
        spin.add(Node::nest(model, "Mesh"));
        b.add(spin);
        out.json("Prefabs/Weapons/" + name + ".json", b.json());
    };
    bullet("GloveBullet", "GloveBulletController", gloveModelPath("Default"), 1.4);
    bullet("TNTBullet", "TNTBulletController", "Prefabs/Weapons/TNTModel", 1.2);

    // The boss rocket: child 0 the body, children 1 and 2 the flame and the smoke trail that
    // show when it is fired.
    Node r("Rocket");
    Node body("Body");
    body.add(
        meshNode("Shell", {0, 0, 0}, {0.6f, 1.2f, 0.6f}, "Primitives/Cylinder", {{"color", "#c0c0c0"}}).rot(90, 0, 0));
    body.add(meshNode("Nose", {0, 0, 1.2f}, {0.6f, 0.6f, 0.8f}, "Primitives/Sphere", {{"color", "#d02020"}}));
    body.add(boxMesh("FinA", {0, 0, -1.0f}, {1.4f, 0.08f, 0.5f}, "#d02020"));
    body.add(boxMesh("FinB", {0, 0, -1.0f}, {0.08f, 1.4f, 0.5f}, "#d02020"));
    r.addAt(contracts::rocket::kBody, body);
    Node flame("Flame");
    flame.active(false).pos(0, 0, -1.4);
    flame.add(meshNode("Core", {0, 0, 0}, {0.5f, 0.5f, 1.0f}, "Primitives/Sphere", {{"color", "#ffc040"}}));
    r.addAt(contracts::rocket::kFlame, flame);
    Node trail("Trail");
    trail.active(false).pos(0, 0, -1.6).rot(180, 0, 0);
    trail.comp("ParticleSystem", {{"burstCount", 0},
                                  {"looping", true},
                                  {"rate", 40},
                                  {"lifetime", 0.8},
                                  {"speed", 3},
                                  {"gravity", -2},
                                  {"spread", 15},
                                  {"startColor", "#d0d0d0"},
                                  {"endColor", "#80808000"},
                                  {"startSize", 0.8},
                                  {"endSize", 2.5}});
    r.addAt(contracts::rocket::kTrail, trail);
    out.json("Prefabs/Weapons/Rocket.json", r.json());
}

}  // namespace

int main(int argc, char** argv) {
    Output out(contentRoot(argc, argv));
    for (const char* folder : {"Primitives/Knives", "Primitives/Gloves", "Primitives/Weapons", "Primitives/Player"})
        out.clear(folder);
    for (int tier = 1; tier <= 3; ++tier) {
        auto keys = knifeKeys(tier);
        for (int i = 0; i < int(keys.size()); ++i) {
            const std::string& key = keys[size_t(i)];
            const Model model = knifeModel(tier, i);
            out.json(knifeModelPath(key) + ".json", modelNode(out, key, "Primitives/Knives/" + key, model).json());
            out.json(knifePath(key) + ".json", knifeTemplate(key).json());
            static const char* bg[] = {"", "#30405a", "#403060", "#603030"};
            out.bytes("Textures/Icons/" + key + ".png", iconOf(model, 128, bg[tier], -35, 12));
        }
    }
    for (size_t i = 0; i < gloveKeys().size(); ++i) {
        const Model model = gloveModel(int(i));
        out.json(gloveModelPath(gloveKeys()[i]) + ".json",
                 modelNode(out, gloveKeys()[i], "Primitives/Gloves/" + gloveKeys()[i], model).json());
        out.bytes("Textures/Icons/Glove_" + gloveKeys()[i] + ".png", iconOf(model, 128, "#305040", -15, 50));
    }
    writeEffects(out);
    writeHand(out);
    writeProjectiles(out);
    return out.finish("tool_gen_weapons");
}

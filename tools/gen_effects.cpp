// Writes the pooled hit effects of the level: the blood spurt, the splat that sticks to a body,
// the pool that spreads on the ground, the knife trail, the glint of breaking glass, the
// "HEADSHOT!" pop text, and the two small textures and two materials they draw with.
//
//   tool_gen_effects [content-dir]
//
// Cheap on purpose (software GL draws them): a dozen particles a burst, two small textures,
// one quad a decal.
#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

#include "tools/GenCommon.h"
#include "tools/Png.h"
#include "tools/SceneWriter.h"

using namespace gen;

namespace {

constexpr double kPi = 3.14159265358979;

// Blood splats seen from above, four kinds in the cells of a 2 x 2 atlas (a decal shows one
// cell): a lumpy blob with an irregular rim, runs thrown out of it that end in a drop, and
// loose droplets around it; one of them a splash thrown to one side. Each cell keeps a clear
// border, so the smaller mipmaps do not bleed one kind into the next. White where it is
// thinnest and a little darker where it is thick, so the material's colour sets the shade.
constexpr int kSplatCell = 64;
constexpr int kSplatCells = 2;

void drawSplat(Image& img, int cellX, int cellY, int kind, Rng& rng) {
    const double c = kSplatCell / 2.0;
    const double ox = cellX * kSplatCell, oy = cellY * kSplatCell;
    // The rim wobbles with the angle: a few sines of random phase and falling size.
    double phase[5];
    for (double& p : phase) p = rng.real(0, 2 * kPi);
    const bool splash = kind == 3;
    const double radius = splash ? 12.0 : rng.real(13.0, 15.0);
    struct Blob {
        double x, y, r;
    };
    struct Run {
        double x0, y0, x1, y1, r0, r1;
    };
    std::vector<Blob> drops;
    std::vector<Run> runs;
    const double toward = rng.real(0, 2 * kPi);  // where a splash was thrown
    const int runCount = splash ? 6 : rng.range(3, 6);
    for (int i = 0; i < runCount; ++i) {
        const double a = splash ? toward + rng.real(-0.7, 0.7) : rng.real(0, 2 * kPi);
        const double from = radius * 0.7, to = rng.real(radius + 6, splash ? 28 : 25);
        const double w = rng.real(1.2, 2.2);
        runs.push_back({c + std::cos(a) * from, c + std::sin(a) * from, c + std::cos(a) * to, c + std::sin(a) * to,
                        w * 1.4, w * 0.45});
        drops.push_back({c + std::cos(a) * (to + 0.6), c + std::sin(a) * (to + 0.6), w * 0.95});
    }
    const int loose = splash ? 14 : rng.range(7, 12);
    for (int i = 0; i < loose; ++i) {
        const double a = splash && i % 3 ? toward + rng.real(-1.0, 1.0) : rng.real(0, 2 * kPi);
        const double d = rng.real(radius + 3, 29);
        drops.push_back({c + std::cos(a) * d, c + std::sin(a) * d, rng.real(0.7, 2.0)});
    }
    for (int y = 0; y < kSplatCell; ++y)
        for (int x = 0; x < kSplatCell; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            double dx = px - c, dy = py - c;
            // A splash is pushed out the way it flew.
            if (splash) {
                const double along = dx * std::cos(toward) + dy * std::sin(toward);
                const double k = along > 0 ? 0.62 : 0.9;
                dx -= std::cos(toward) * along * (1 - k);
                dy -= std::sin(toward) * along * (1 - k);
            }
            const double a = std::atan2(dy, dx);
            const double edge = radius * (1 + 0.16 * std::sin(3 * a + phase[0]) + 0.1 * std::sin(5 * a + phase[1]) +
                                          0.07 * std::sin(8 * a + phase[2]) + 0.05 * std::sin(13 * a + phase[3]) +
                                          0.035 * std::sin(21 * a + phase[4]));
            const double dist = std::sqrt(dx * dx + dy * dy);
            double cover = std::clamp((edge - dist) / 1.2, 0.0, 1.0);
            for (const Run& r : runs) {
                // Distance to the run's segment, its width tapering toward the tip.
                const double sx = r.x1 - r.x0, sy = r.y1 - r.y0;
                const double t = std::clamp(((px - r.x0) * sx + (py - r.y0) * sy) / (sx * sx + sy * sy), 0.0, 1.0);
                const double d = std::hypot(px - (r.x0 + sx * t), py - (r.y0 + sy * t));
                cover = std::max(cover, std::clamp((r.r0 + (r.r1 - r.r0) * t - d) / 0.9, 0.0, 1.0));
            }
            for (const Blob& b : drops)
                cover = std::max(cover, std::clamp((b.r - std::hypot(px - b.x, py - b.y)) / 0.8, 0.0, 1.0));
            if (cover <= 0) continue;
            // Thick and a touch darker inside the blob; thinner toward its rim and in the drops.
            const double thick = std::clamp(1.0 - dist / edge, 0.0, 1.0);
            const uint8_t shade = uint8_t(std::lround(255 - 60 * thick));
            img.set(int(ox) + x, int(oy) + y, RGBA{shade, shade, shade, uint8_t(std::lround(240 * cover))});
        }
}

std::vector<unsigned char> bloodSplats() {
    Image img(kSplatCell * kSplatCells, kSplatCell * kSplatCells);
    Rng rng(1807);
    for (int k = 0; k < kSplatCells * kSplatCells; ++k) drawSplat(img, k % kSplatCells, k / kSplatCells, k, rng);
    return img.png();
}

// Pools of blood on the ground, four in the cells of a 2 x 2 atlas like the splats: one to
// three round pools run together, their rims wobbling gently, in their own colours (the
// material is white): deep red, a darker rim where the blood stands thickest at the edge, a
// soft wet highlight toward one side, and edges that fade over a few texels, so a pool seen at
// the path's grazing angle still reads as a pool and not as a jagged smear.
void drawPool(Image& img, int cellX, int cellY, int kind, Rng& rng) {
    const double c = kSplatCell / 2.0;
    const double ox = cellX * kSplatCell, oy = cellY * kSplatCell;
    struct Lobe {
        double x, y, r, phase[3];
    };
    std::vector<Lobe> lobes;
    const int count = 1 + kind % 3;
    for (int i = 0; i < count; ++i) {
        const double a = rng.real(0, 2 * kPi), d = i ? rng.real(7, 11) : 0;
        Lobe l{c + std::cos(a) * d, c + std::sin(a) * d, i ? rng.real(8, 12) : rng.real(15, 18), {}};
        for (double& p : l.phase) p = rng.real(0, 2 * kPi);
        lobes.push_back(l);
    }
    const double lightA = rng.real(0, 2 * kPi);
    for (int y = 0; y < kSplatCell; ++y)
        for (int x = 0; x < kSplatCell; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            // How far inside the pool, in texels (negative: outside), the lobes run together.
            double inside = -1e9;
            for (const Lobe& l : lobes) {
                const double dx = px - l.x, dy = py - l.y, a = std::atan2(dy, dx);
                const double edge = l.r * (1 + 0.07 * std::sin(3 * a + l.phase[0]) +
                                           0.05 * std::sin(5 * a + l.phase[1]) + 0.03 * std::sin(9 * a + l.phase[2]));
                inside = std::max(inside, edge - std::hypot(dx, dy));
            }
            if (inside <= -1.5) continue;
            const double cover = std::clamp((inside + 1.5) / 4.0, 0.0, 1.0);  // a soft edge
            const double rim = std::exp(-std::pow((inside - 2.0) / 1.6, 2.0));
            // the highlight: a soft oval a third of the way out, toward the light
            const double hx = c + std::cos(lightA) * 6, hy = c + std::sin(lightA) * 6;
            const double hd = std::hypot((px - hx) * 0.8, (py - hy) * 1.4);
            const double shine = std::clamp(1.0 - hd / 6.0, 0.0, 1.0) * std::clamp(inside / 5.0, 0.0, 1.0);
            double r = 0.42 - 0.2 * rim, g = 0.025 - 0.015 * rim, b = 0.025 - 0.015 * rim;
            r += (0.85 - r) * shine * 0.55;
            g += (0.5 - g) * shine * 0.5;
            b += (0.5 - b) * shine * 0.5;
            auto byte = [](double v) { return uint8_t(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
            img.set(int(ox) + x, int(oy) + y, RGBA{byte(r), byte(g), byte(b), byte(0.95 * cover)});
        }
}

std::vector<unsigned char> bloodPools() {
    Image img(kSplatCell * kSplatCells, kSplatCell * kSplatCells);
    Rng rng(2512);
    for (int k = 0; k < kSplatCells * kSplatCells; ++k) drawPool(img, k % kSplatCells, k / kSplatCells, k, rng);
    return img.png();
}

// A white n x n image whose alpha is `cover(dx, dy)`, the texel's offset from the middle in
// half-widths (-1 to 1): particle textures, tinted by the particle's colour.
template <class Cover>
std::vector<unsigned char> whiteMask(int n, Cover cover) {
    Image img(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const double a =
                std::clamp(cover((x + 0.5 - n / 2.0) / (n / 2.0), (y + 0.5 - n / 2.0) / (n / 2.0)), 0.0, 1.0);
            if (a > 0) img.set(x, y, RGBA{255, 255, 255, uint8_t(std::lround(255 * a))});
        }
    return img.png();
}

// A drop of blood for the spurt: round, full in the middle, a soft edge.
std::vector<unsigned char> bloodDrop() {
    return whiteMask(16, [](double dx, double dy) { return (1.0 - std::hypot(dx, dy)) / 0.18; });
}

// A glint: a four-pointed star with a hot core: two thin rays across, and a round core.
std::vector<unsigned char> glintStar() {
    return whiteMask(32, [](double sx, double sy) {
        const double dx = std::abs(sx), dy = std::abs(sy);
        const double rays = std::max(std::clamp(1.0 - dx, 0.0, 1.0) * std::clamp(1.0 - dy * 9, 0.0, 1.0),
                                     std::clamp(1.0 - dy, 0.0, 1.0) * std::clamp(1.0 - dx * 9, 0.0, 1.0));
        const double core = std::clamp(1.0 - std::hypot(dx, dy) * 3.5, 0.0, 1.0);
        return std::max(rays, core);
    });
}

Json burst(int count, double life, double speed, double gravity, double spread, const std::string& start,
           const std::string& end, double startSize, double endSize) {
    return {{"burstCount", count}, {"lifetime", life},    {"speed", speed},         {"gravity", gravity},
            {"spread", spread},    {"startColor", start}, {"endColor", end},        {"startSize", startSize},
            {"endSize", endSize},  {"playOnAwake", true}, {"disableWhenDone", true}};
}

// The strip a splat on a limb lies on: a part of a cylinder of radius 1 about y, 1 tall,
// 160 degrees of it centred on -z (where the quad faces), normals out, the texture laid along
// the arc so the splat keeps its shape round the limb.
Json wrapStrip() {
    constexpr int kAcross = 8;
    constexpr double kArc = 160 * kPi / 180;
    Json pos = Json::array(), nor = Json::array(), uv = Json::array(), idx = Json::array();
    auto r4 = [](double v) { return std::round(v * 1e4) / 1e4; };
    for (int i = 0; i <= kAcross; ++i) {
        const double u = double(i) / kAcross, a = (u - 0.5) * kArc;
        for (int j = 0; j <= 1; ++j) {
            for (double v : {r4(std::sin(a)), j - 0.5, r4(-std::cos(a))}) pos.push_back(v);
            for (double v : {r4(std::sin(a)), 0.0, r4(-std::cos(a))}) nor.push_back(v);
            for (double v : {r4(u), double(j)}) uv.push_back(v);
        }
    }
    for (int i = 0; i < kAcross; ++i) {
        const int a = i * 2, b = a + 1, c = a + 2, d = a + 3;
        // counter-clockwise seen from outside (-z at the middle)
        for (int k : {a, b, c, b, d, c}) idx.push_back(k);
    }
    return {{"positions", pos}, {"normals", nor}, {"uvs", uv}, {"indices", idx}};
}

Node decal(const std::string& name, const std::string& material, double lifetime, double fadeTime, double growTime,
           double startScale, bool wraps) {
    Node d(name);
    Json fields = {{"lifetime", lifetime},     {"fadeTime", fadeTime}, {"growTime", growTime},
                   {"startScale", startScale}, {"cells", kSplatCells}, {"flat", "Splat"}};
    if (wraps) fields["wrapped"] = "Wrap";
    d.comp("FadingDecal", fields);
    auto shape = [&](const char* child, const char* mesh) {
        return Node(child).comp(
            "MeshRenderer",
            {{"mesh", mesh}, {"material", material}, {"castShadows", false}, {"receiveShadows", false}});
    };
    d.add(shape("Splat", "Primitives/Quad"));
    if (wraps) d.add(shape("Wrap", "Meshes/Effects/SplatWrap").active(false));
    return d;
}

// "HEADSHOT!" in gold inside a dark red outline over a deep drop shadow, with a pale
// highlight along its top: reads on sky and on grass alike, and looks like a game's word.
// The outline is eight dark copies around it (the text has no stroke of its own); they draw
// only while the word shows.
Node headShotPop() {
    using namespace gen::ui;
    Node pop = at("HeadShotPop", {0, 0}, {760, 180});
    pop.comp("CanvasGroup", {{"alpha", 1}, {"interactable", false}, {"blocksRaycasts", false}});
    pop.comp("PopText", {{"lifetime", 0.9}, {"popTime", 0.18}, {"fadeTime", 0.3}, {"rise", 120}});
    const std::string word = "HEADSHOT!";
    pop.add(text("Shadow", word, {8, -12}, {760, 180}, 104, "#1a0404b0"));
    for (int i = 0; i < 8; ++i) {
        const double a = kPi * 2 * i / 8;
        pop.add(text("Outline", word, {std::round(6 * std::cos(a)), std::round(6 * std::sin(a))}, {760, 180}, 104,
                     "#6a0c0c"));
    }
    pop.add(text("Highlight", word, {0, 3}, {760, 180}, 104, "#fff4c0"));
    pop.add(text("Text", word, {0, 0}, {760, 180}, 104, "#ffc21c"));
    return pop;
}

}  // namespace

int main(int argc, char** argv) {
    Output out(contentRoot(argc, argv));
    out.bytes("Textures/Effects/BloodSplat.png", bloodSplats());
    out.bytes("Textures/Effects/BloodDrop.png", bloodDrop());
    out.bytes("Textures/Effects/Glint.png", glintStar());
    out.bytes("Textures/Effects/BloodPool.png", bloodPools());
    // Lit, so a splat in the shade is darker; no shadows either way, it lies on the surface.
    // The pools carry their own colours.
    for (auto [name, color, texture] : {std::tuple{"BloodDecal", "#a00c0ce6", "Textures/Effects/BloodSplat"},
                                        std::tuple{"BloodPool", "#ffffffee", "Textures/Effects/BloodPool"}})
        out.json(std::string("Materials/") + name + ".json", {{"color", color},
                                                              {"texture", texture},
                                                              {"tiling", Json::array({0.5, 0.5})},
                                                              {"blend", "transparent"},
                                                              {"doubleSided", true},
                                                              {"castShadows", false}});

    const std::string fx = "Prefabs/Effects/";
    // Drops thrown out of the wound that arc and fall, of three shades, over a short red mist.
    // The mist is the shorter, so the drops' system hides the two when its last drop is gone.
    Json drops = burst(16, 0.5, 15, 60, 50, "#b00808", "#60000000", 0.32, 0.18);
    drops["texture"] = "Textures/Effects/BloodDrop";
    drops["speedRandom"] = 8;
    drops["lifetimeRandom"] = 0.1;
    drops["colors"] =
        Json::array({Json::array({0.69, 0.03, 0.03}), Json::array({0.55, 0.02, 0.02}), Json::array({0.8, 0.08, 0.06})});
    // The mist stays enabled when done: the drops' system hides the spurt, mist and all.
    Json mist = burst(5, 0.3, 4, 4, 40, "#a00808b0", "#50000000", 0.9, 2.0);
    mist["disableWhenDone"] = false;
    out.json(fx + "BloodSpurt.json",
             Node("BloodSpurt").comp("ParticleSystem", drops).add(Node("Mist").comp("ParticleSystem", mist)).json());
    out.json("Meshes/Effects/SplatWrap.mesh.json", wrapStrip());
    out.json(fx + "BloodDecal.json", decal("BloodDecal", "Materials/BloodDecal", 7, 2, 0.2, 0.4, true).json());
    out.json(fx + "BloodPool.json", decal("BloodPool", "Materials/BloodPool", 9, 2.5, 1.6, 0.15, false).json());

    Json trail = {{"burstCount", 0},  {"lifetime", 0.22}, {"lifetimeRandom", 0.04},    {"speed", 0},
                  {"speedRandom", 0}, {"gravity", 0},     {"startColor", "#ffffffa0"}, {"endColor", "#ffffff00"},
                  {"startSize", 0.7}, {"endSize", 0.12},  {"playOnAwake", false},      {"maxParticles", 64}};
    out.json(fx + "KnifeTrail.json", Node("KnifeTrail")
                                         .comp("ParticleSystem", trail)
                                         .comp("KnifeTrail", {{"spacing", 1.2}, {"nearCamera", 10}})
                                         .json());

    // Thrown upward (the effect faces up), bigger than a spark: it has to read over a blast.
    Json glint = burst(30, 0.7, 20, 35, 70, "#ffffff", "#ffffff00", 1.6, 0.3);
    glint["texture"] = "Textures/Effects/Glint";
    glint["lifetimeRandom"] = 0.2;
    glint["spin"] = 400;
    glint["blend"] = 2;  // additive: sparks brighten what is behind them
    glint["colors"] =
        Json::array({Json::array({1.0, 1.0, 1.0}), Json::array({0.8, 0.95, 1.0}), Json::array({0.7, 0.9, 1.0})});
    out.json(fx + "GlassGlint.json", Node("GlassGlint").comp("ParticleSystem", glint).json());

    out.json(fx + "HeadShotPop.json", headShotPop().json());
    return out.finish("tool_gen_effects");
}

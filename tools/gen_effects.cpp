// Writes the pooled hit effects of the level: the blood spurt, the splat that sticks to a body,
// the pool that spreads on the ground, the knife trail, the glint of breaking glass, the
// "HEADSHOT!" pop text, and the two small textures and two materials they draw with.
//
//   tool_gen_effects [content-dir]
//
// Cheap on purpose (software GL draws them): a dozen particles a burst, two small textures,
// one quad a decal.
#include <cmath>

#include "tools/GenCommon.h"
#include "tools/Png.h"
#include "tools/SceneWriter.h"

using namespace gen;

namespace {

constexpr double kPi = 3.14159265358979;

// A blood splat seen from above: a lumpy blob, a few drops thrown out of it, soft edges. White
// where it is thickest, so the material's colour sets the shade.
std::vector<unsigned char> bloodSplat() {
    const int n = 64;
    Image img(n, n);
    Rng rng(1807);
    // The blob's edge wobbles with the angle: a few sines of random phase.
    double phase[3] = {rng.real(0, 2 * kPi), rng.real(0, 2 * kPi), rng.real(0, 2 * kPi)};
    struct Drop {
        double x, y, r;
    };
    std::vector<Drop> drops;
    for (int i = 0; i < 7; ++i) {
        const double a = rng.real(0, 2 * kPi), d = rng.real(17, 27);
        drops.push_back({32 + std::cos(a) * d, 32 + std::sin(a) * d, rng.real(1.6, 3.4)});
    }
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const double dx = x + 0.5 - 32, dy = y + 0.5 - 32;
            const double a = std::atan2(dy, dx);
            const double edge = 15.5 + 2.4 * std::sin(3 * a + phase[0]) + 1.6 * std::sin(5 * a + phase[1]) +
                                1.0 * std::sin(9 * a + phase[2]);
            double cover = std::clamp(edge - std::sqrt(dx * dx + dy * dy), 0.0, 1.5) / 1.5;
            for (const Drop& d : drops) {
                const double dd = std::hypot(x + 0.5 - d.x, y + 0.5 - d.y);
                cover = std::max(cover, std::clamp(d.r - dd, 0.0, 1.0));
            }
            if (cover <= 0) continue;
            // Thicker, darker in the middle; a lighter rim where it runs thin.
            const double r = std::sqrt(dx * dx + dy * dy) / 20.0;
            const uint8_t shade = uint8_t(std::lround(255 - 70 * std::clamp(1.0 - r, 0.0, 1.0)));
            img.set(x, y, RGBA{shade, shade, shade, uint8_t(std::lround(235 * cover))});
        }
    return img.png();
}

// A glint: a four-pointed star with a hot core, white (the particle colour tints it).
std::vector<unsigned char> glintStar() {
    const int n = 32;
    Image img(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const double dx = std::abs(x + 0.5 - n / 2.0) / (n / 2.0), dy = std::abs(y + 0.5 - n / 2.0) / (n / 2.0);
            // Two thin rays across, and a round core.
            const double rays = std::max(std::clamp(1.0 - dx, 0.0, 1.0) * std::clamp(1.0 - dy * 9, 0.0, 1.0),
                                         std::clamp(1.0 - dy, 0.0, 1.0) * std::clamp(1.0 - dx * 9, 0.0, 1.0));
            const double core = std::clamp(1.0 - std::hypot(dx, dy) * 3.5, 0.0, 1.0);
            const double a = std::clamp(std::max(rays, core), 0.0, 1.0);
            if (a > 0) img.set(x, y, RGBA{255, 255, 255, uint8_t(std::lround(255 * a))});
        }
    return img.png();
}

Json burst(int count, double life, double speed, double gravity, double spread, const std::string& start,
           const std::string& end, double startSize, double endSize) {
    return {{"burstCount", count}, {"lifetime", life},    {"speed", speed},         {"gravity", gravity},
            {"spread", spread},    {"startColor", start}, {"endColor", end},        {"startSize", startSize},
            {"endSize", endSize},  {"playOnAwake", true}, {"disableWhenDone", true}};
}

Node decal(const std::string& name, const std::string& material, double lifetime, double fadeTime, double growTime,
           double startScale) {
    Node d(name);
    d.comp("FadingDecal",
           {{"lifetime", lifetime}, {"fadeTime", fadeTime}, {"growTime", growTime}, {"startScale", startScale}});
    d.add(Node("Splat").comp(
        "MeshRenderer",
        {{"mesh", "Primitives/Quad"}, {"material", material}, {"castShadows", false}, {"receiveShadows", false}}));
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
    out.bytes("Textures/Effects/BloodSplat.png", bloodSplat());
    out.bytes("Textures/Effects/Glint.png", glintStar());
    // Lit, so a splat in the shade is darker; no shadows either way, it lies on the surface.
    for (auto [name, color] : {std::pair{"BloodDecal", "#a00c0ce6"}, std::pair{"BloodPool", "#6e0606d9"}})
        out.json(std::string("Materials/") + name + ".json", {{"color", color},
                                                              {"texture", "Textures/Effects/BloodSplat"},
                                                              {"blend", "transparent"},
                                                              {"doubleSided", true},
                                                              {"castShadows", false}});

    const std::string fx = "Prefabs/Effects/";
    out.json(fx + "BloodSpurt.json",
             Node("BloodSpurt")
                 .comp("ParticleSystem", burst(10, 0.45, 14, 45, 55, "#b00808", "#50000000", 0.8, 0.35))
                 .json());
    out.json(fx + "BloodDecal.json", decal("BloodDecal", "Materials/BloodDecal", 7, 2, 0.2, 0.4).json());
    out.json(fx + "BloodPool.json", decal("BloodPool", "Materials/BloodPool", 9, 2.5, 1.6, 0.15).json());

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

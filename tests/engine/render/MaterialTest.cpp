/*
 * Checks how materials are read from JSON, copied for a renderer and compared for batching.
 * Parsing is exercised with good and bad members, and a log capture shows that bad ones are
 * reported while the material still comes back usable. The renderer test follows one shared
 * material through two mesh renderers to show when a private copy appears. The last test changes
 * one field at a time and expects the equality check and the ordering to notice it.
 */
#include "engine/render/Material.h"

#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"

using namespace engine;

TEST(Material, ReadsJsonAndKeepsDefaultsForBadMembers) {
    auto m = Material::fromJson(
        R"({"color": "#ff8000", "lit": false, "blend": "additive", "dead": true, "tiling": [2, 3]})", "a");
    EXPECT_EQ(m->color, Color::fromHex(0xff8000));
    EXPECT_FALSE(m->lit);
    EXPECT_EQ(m->blend, BlendMode::Additive);
    EXPECT_TRUE(m->transparent());
    EXPECT_TRUE(m->dead);
    EXPECT_EQ(m->tiling, vec2(2, 3));
    EXPECT_EQ(Material::fromJson(R"({"color": [0.5, 0.25, 1, 0.5]})", "b")->color, Color(0.5f, 0.25f, 1, 0.5f));
    // Eight hex digits carry alpha last: 0x80 is 128, so alpha is 128 / 255, about 0.502.
    EXPECT_EQ(Material::fromJson(R"({"color": "#11223380"})", "c")->color.a, 128 / 255.f);

    rendertest::LogCapture log;
    auto bad = Material::fromJson(R"({"color": "#12", "lit": 3, "blend": "glow", "wobble": 1})", "bad");
    EXPECT_EQ(bad->color, Color());
    EXPECT_TRUE(bad->lit);
    EXPECT_EQ(bad->blend, BlendMode::Opaque);
    // One line for each bad member: a two-digit colour, a number for a flag, an unknown blend name
    // and an unknown key. The count has to come before the next parse, which logs as well.
    EXPECT_EQ(log.lines.size(), 4u);
    EXPECT_TRUE(log.contains("\"blend\""));
    EXPECT_EQ(Material::fromJson("[", "broken")->color, Color());  // plain white, with a log line
}

TEST(Material, SkyThemesCarryAGradient) {
    auto theme = Material::fromJson(R"({"sky": {"top": "#ff0000", "bottom": [0, 0, 1], "exponent": 2}})", "sunset");
    ASSERT_TRUE(theme->sky);
    EXPECT_EQ(theme->sky->top, Color(1, 0, 0));
    EXPECT_EQ(theme->sky->horizon, SkyGradient().horizon);  // left out: the default
    EXPECT_EQ(theme->sky->exponent, 2.f);
    EXPECT_TRUE(theme->clone()->sky);
    rendertest::LogCapture log;
    // One unreadable stop drops the whole gradient, whereas a stop that is left out only takes its
    // default.
    EXPECT_FALSE(Material::fromJson(R"({"sky": {"top": "red"}})", "bad")->sky);
    EXPECT_TRUE(log.contains("\"sky\""));
    // Any material can be a theme: a plain colour makes a gradient from itself.
    const SkyGradient plain = Material::create(Color(0.2f, 0.4f, 0.6f))->skyGradient();
    EXPECT_EQ(plain.top, Color(0.2f, 0.4f, 0.6f));
    EXPECT_GT(plain.horizon.g, plain.top.g);
    EXPECT_LT(plain.bottom.g, plain.top.g);
    EXPECT_EQ(theme->skyGradient().top, Color(1, 0, 0));
}

TEST(Material, RendererInstanceIsOwnCopyMadeOnce) {
    World world;
    auto shared = Material::create(Color(1, 0, 0));
    auto& a = world.create("a").addComponent<MeshRenderer>();
    auto& b = world.create("b").addComponent<MeshRenderer>();
    a.materials = {shared};
    b.materials = {shared};
    Material* own = a.materialInstance();
    ASSERT_NE(own, shared.get());
    EXPECT_NE(own->id(), shared->id());  // sorted and batched apart
    EXPECT_EQ(a.materialInstance(), own);
    own->dead = true;
    EXPECT_FALSE(b.sharedMaterial()->dead);
    EXPECT_FALSE(shared->dead);
    // The list holds one material, so index 3 gives null here; materialFor below falls back to the
    // last entry instead.
    EXPECT_EQ(a.materialInstance(3), nullptr);
    // Sub-meshes past the material list reuse the last material.
    a.materials.push_back(Material::create(Color(0, 1, 0)));
    EXPECT_EQ(a.materialFor(5), a.materials[1].get());
}

// Alike materials share a draw (and a merged mesh): any field a draw reads must set them apart,
// while the name and the object do not.
TEST(Material, LooksAlikeUnlessAFieldADrawReadsDiffers) {
    const Material base(Color(0.5f, 0.5f, 0.5f, 1), nullptr, "a");
    Material renamed(base);
    renamed.name = "b";
    EXPECT_TRUE(Material::sameLook(base, renamed));
    // Each change must move its field off the value in `base`, or the row would compare two equal
    // materials. A new field that draws read needs a row here.
    const std::vector<std::pair<const char*, void (*)(Material&)>> changes = {
        {"color", [](Material& m) { m.color.g = 0.6f; }},
        {"lit", [](Material& m) { m.lit = false; }},
        {"blend", [](Material& m) { m.blend = BlendMode::Additive; }},
        {"dead", [](Material& m) { m.dead = true; }},
        {"doubleSided", [](Material& m) { m.doubleSided = true; }},
        {"castShadows", [](Material& m) { m.castShadows = false; }},
        {"tiling", [](Material& m) { m.tiling.x = 2; }},
        {"offset", [](Material& m) { m.offset.y = 0.5f; }},
        {"worldUV", [](Material& m) { m.worldUV = 0.25f; }},
        {"alphaCutoff", [](Material& m) { m.alphaCutoff = 0.5f; }},
        {"texture", [](Material& m) { m.texture = Texture::white(); }},
    };
    for (const auto& [field, change] : changes) {
        Material other(base);
        change(other);
        EXPECT_FALSE(Material::sameLook(base, other)) << field;
        // Exactly one of the two orders must hold. If both were false, sorting would treat the
        // materials as equal and could mix them in one run.
        EXPECT_NE(Material::lookBefore(base, other), Material::lookBefore(other, base)) << field;
    }
}

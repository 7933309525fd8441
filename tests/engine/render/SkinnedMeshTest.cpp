// Skinned meshes: the skin format and its checks, the blend of up to four bones a vertex, and
// real frames in which a skin drawn by the GPU (colour and shadow) follows its bones.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "RenderTestSupport.h"
#include "engine/core/World.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"

using namespace engine;

namespace {

// A bar two units tall along Y, bottom half on bone 0 ("A"), top on bone 1 ("A/B"), the middle
// ring shared half and half; bones at rest at y = 0 and y = 1.
std::shared_ptr<Mesh> bar() {
    return Mesh::fromJson(R"({
        "positions": [0,0,0, 0,1,0, 0,2,0], "indices": [0,1,2],
        "bones": ["A", "A/B"],
        "bindPoses": [[1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1], [1,0,0,0, 0,1,0,0, 0,0,1,0, 0,-1,0,1]],
        "joints": [0,0,0,0, 0,1,0,0, 1,0,0,0], "weights": [1,0,0,0, 0.5,0.5,0,0, 2,0,0,0]})",
                          "bar");
}

struct Rig {
    Node* root;
    Node* a;
    Node* b;
    SkinnedMeshRenderer* skin;
};

Rig rig(World& world, std::shared_ptr<Mesh> mesh) {
    Node& root = world.create("Model");
    Node& a = world.create("A");
    a.setParent(&root, false);
    Node& b = world.create("B");
    b.setParent(&a, false);
    b.setLocalPosition({0, 1, 0});
    Node& body = world.create("Body");
    body.setParent(&root, false);
    auto& r = body.addComponent<SkinnedMeshRenderer>();
    r.mesh = std::move(mesh);
    r.materials = {Material::create({0.9f, 0.1f, 0.1f, 1})};
    return {&root, &a, &b, &r};
}

void expectNear(vec3 a, vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

}  // namespace

// Shared parsing (test programs): each load is its own mesh, the same as a fresh parse, skin
// included; a changed text is parsed anew.
TEST(SkinnedMesh, SharedParsingGivesEachLoadItsOwnEqualMesh) {
    Mesh::shareParsed(true);
    auto a = bar(), b = bar();
    Mesh::shareParsed(false);
    auto fresh = bar();
    ASSERT_TRUE(a && b && fresh);
    EXPECT_NE(a, b);
    for (auto* m : {a.get(), b.get()}) {
        ASSERT_EQ(m->vertexCount(), fresh->vertexCount());
        for (size_t i = 0; i < m->vertexCount(); ++i) {
            EXPECT_EQ(m->vertices()[i].position, fresh->vertices()[i].position);
            EXPECT_EQ(m->vertices()[i].normal, fresh->vertices()[i].normal);
        }
        EXPECT_EQ(m->indices(), fresh->indices());
        ASSERT_TRUE(m->skin());
        EXPECT_EQ(m->skin()->bones, fresh->skin()->bones);
        EXPECT_EQ(m->skin()->bindPoses, fresh->skin()->bindPoses);
        EXPECT_EQ(m->skin()->weights[1].weights, fresh->skin()->weights[1].weights);
    }
    a->setData({}, {});
    Mesh::shareParsed(true);
    EXPECT_EQ(bar()->vertexCount(), 3u) << "a change to one load is not the next one's";
    EXPECT_EQ(
        Mesh::fromJson(R"({"positions": [0,0,0, 1,0,0, 0,0,1, 1,0,1], "indices": [0,2,1]})", "bar")->vertexCount(), 4u);
    Mesh::shareParsed(false);
}

TEST(SkinnedMesh, VerticesFollowTheirBonesByWeight) {
    auto mesh = bar();
    ASSERT_TRUE(mesh && mesh->skin());
    EXPECT_FLOAT_EQ(mesh->skin()->weights[2].weights.x, 1.f) << "weights are normalised";
    World world;
    Rig r = rig(world, mesh);
    // At rest the skin is where it was authored, wherever the renderer's own node is.
    r.skin->node().setLocalPosition({50, 0, 0});
    for (size_t v = 0; v < 3; ++v)
        expectNear(mesh->skinnedPosition(v, r.skin->jointMatrices()), mesh->vertices()[v].position);

    // Bend the elbow 90 degrees about Z: the tip swings to -X, the shared ring stays on the
    // joint, the base does not move; then the whole model moves and everything follows.
    r.b->setLocalRotation(glm::angleAxis(glm::radians(90.f), vec3(0, 0, 1)));
    auto joints = r.skin->jointMatrices();
    ASSERT_EQ(joints.size(), 2u);
    expectNear(mesh->skinnedPosition(0, joints), {0, 0, 0});
    expectNear(mesh->skinnedPosition(1, joints), {0, 1, 0});
    expectNear(mesh->skinnedPosition(2, joints), {-1, 1, 0});
    r.root->setLocalPosition({3, 4, 5});
    joints = r.skin->jointMatrices();
    expectNear(mesh->skinnedPosition(2, joints), {2, 5, 5});
    // A half-and-half vertex lies between what each bone alone would make of it.
    r.b->setLocalPosition({0, 3, 0});
    joints = r.skin->jointMatrices();
    expectNear(mesh->skinnedPosition(1, joints), {3, 4 + 2, 5});

    // The bounds hold the skin as posed, not as authored.
    const Bounds bounds = r.skin->worldBounds();
    for (size_t v = 0; v < 3; ++v) {
        const vec3 p = mesh->skinnedPosition(v, joints);
        for (int k = 0; k < 3; ++k) {
            EXPECT_LE(bounds.min[k], p[k] + 1e-4f);
            EXPECT_GE(bounds.max[k], p[k] - 1e-4f);
        }
    }
}

TEST(SkinnedMesh, BrokenSkinsAreReportedNotDrawn) {
    rendertest::LogCapture log;
    const std::string head = R"({"positions": [0,0,0, 0,1,0, 0,2,0], "indices": [0,1,2], )";
    const char* poses2 =
        R"("bindPoses": [[1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1], [1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1]], )";
    struct Case {
        const char* why;
        std::string skin;
        const char* says;
    } cases[] = {
        {"joint past the bones",
         std::string(R"("bones": ["A", "A/B"], )") + poses2 +
             R"("joints": [0,0,0,0, 2,0,0,0, 1,0,0,0], "weights": [1,0,0,0, 1,0,0,0, 1,0,0,0]})",
         "vertex 1 names joint 2"},
        {"negative weight",
         std::string(R"("bones": ["A", "A/B"], )") + poses2 +
             R"("joints": [0,0,0,0, 0,0,0,0, 1,0,0,0], "weights": [1,0,0,0, -1,2,0,0, 1,0,0,0]})",
         "vertex 1 has a negative"},
        {"no weight",
         std::string(R"("bones": ["A", "A/B"], )") + poses2 +
             R"("joints": [0,0,0,0, 0,0,0,0, 1,0,0,0], "weights": [1,0,0,0, 0,0,0,0, 1,0,0,0]})",
         "vertex 1 has no weight"},
        {"too few weights",
         std::string(R"("bones": ["A", "A/B"], )") + poses2 + R"("joints": [0,0,0,0], "weights": [1,0,0,0]})",
         "four of each"},
        {"no bind poses",
         R"("bones": ["A"], "joints": [0,0,0,0, 0,0,0,0, 0,0,0,0], "weights": [1,0,0,0, 1,0,0,0, 1,0,0,0]})",
         "bindPoses"},
        {"short bind pose",
         R"("bones": ["A"], "bindPoses": [[1,0,0]], "joints": [0,0,0,0, 0,0,0,0, 0,0,0,0], "weights": [1,0,0,0, 1,0,0,0, 1,0,0,0]})",
         "16 numbers"},
        {"bone is not a path", R"("bones": [3], "bindPoses": [], "joints": [], "weights": []})", "node paths"},
        {"joint is not a number",
         std::string(R"("bones": ["A", "A/B"], )") + poses2 +
             R"("joints": [0,0,0,0, "x",0,0,0, 1,0,0,0], "weights": [1,0,0,0, 1,0,0,0, 1,0,0,0]})",
         "vertex 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        log.lines.clear();
        EXPECT_FALSE(Mesh::fromJson(head + c.skin, "Meshes/Broken"));
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find("Meshes/Broken"), std::string::npos) << log.lines[0];
        EXPECT_NE(log.lines[0].find(c.says), std::string::npos) << log.lines[0];
    }
    // More bones than the shader holds, set from code: refused, the mesh stays as it was.
    auto m = Mesh::box();
    Skin big;
    big.bones.assign(Mesh::kMaxBones + 1, "A");
    big.bindPoses.assign(Mesh::kMaxBones + 1, mat4(1.f));
    big.weights.resize(m->vertices().size());
    EXPECT_FALSE(m->setSkin(big));
    EXPECT_EQ(m->skin(), nullptr);

    // A bone path that names no node: logged once, no joints, nothing to draw, no crash.
    World world;
    log.lines.clear();
    Rig r = rig(world, bar());
    r.b->setName("Elsewhere");
    EXPECT_TRUE(r.skin->jointMatrices().empty());
    EXPECT_TRUE(r.skin->jointMatrices().empty());
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_TRUE(log.contains("A/B"));
}

namespace {

// Light straight down on a ground plane; a red box on two bones that are moved apart, so its
// skinned place (half-way) differs from the rest place and from either bone.
struct SkinScene {
    Camera* cam;
    Rig rig;
};

SkinScene skinScene(World& world) {
    Node& camNode = world.create("Camera");
    camNode.setLocalPosition({0, 8, -12});
    camNode.lookAt({0, 0, 0});
    auto& cam = camNode.addComponent<Camera>();
    Node& sun = world.create("Sun");
    sun.lookAt(vec3(0, -1, 0.001f));
    sun.addComponent<Light>();
    Node& ground = world.create("Ground");
    auto& gr = ground.addComponent<MeshRenderer>();
    gr.mesh = Mesh::plane(40, 40, 1);
    gr.materials = {Material::create({0.8f, 0.8f, 0.8f, 1})};
    auto box = Mesh::box(vec3(2));
    Skin skin;
    skin.bones = {"A", "B"};
    skin.bindPoses = {mat4(1.f), mat4(1.f)};
    for (size_t i = 0; i < box->vertices().size(); ++i) {
        SkinWeights w;
        w.joints = {0, 1, 0, 0};
        w.weights = {0.5f, 0.5f, 0, 0};
        skin.weights.push_back(w);
    }
    EXPECT_TRUE(box->setSkin(skin));
    Node& root = world.create("Model");
    Node& a = world.create("A");
    a.setParent(&root, false);
    a.setLocalPosition({-3, 3, 0});
    Node& b = world.create("B");
    b.setParent(&root, false);
    b.setLocalPosition({9, 3, 0});
    Node& body = world.create("Body");
    body.setParent(&root, false);
    auto& r = body.addComponent<SkinnedMeshRenderer>();
    r.mesh = box;
    r.materials = {Material::create({0.9f, 0.1f, 0.1f, 1})};
    return {&cam, {&root, &a, &b, &r}};
}

void expectSkinDrawnAndShadowed(World& world, Renderer& renderer, const Camera& cam) {
    world.step(1 / 60.0);
    auto img = renderer.readPixels();
    ASSERT_TRUE(img);
    auto at = [&](vec3 p) {
        const vec3 s = cam.worldToScreenPoint(p);
        return img->pixel(int(s.x), img->height() - 1 - int(s.y));
    };
    const Color skin = at({3, 3, 0}), rest = at({-3, 3, 0});
    EXPECT_TRUE(skin.r > 0.4f && skin.g < 0.2f) << "the box is drawn half-way between its bones";
    EXPECT_FALSE(rest.r > 0.4f && rest.g < 0.2f) << "nothing at the first bone alone";
    const Color shade = at({3, 0, 0}), lit = at({-3, 0, 0});
    EXPECT_LT(shade.g, lit.g * 0.8f) << "the skin casts its shadow where it is drawn";
    EXPECT_GE(renderer.stats().meshDraws, 2);
}

}  // namespace

TEST(SkinnedMeshRender, SkinIsDrawnAndCastsItsShadowWhereItsBonesPutIt) {
    for (bool gles : {false, true}) {
        SCOPED_TRACE(gles ? "OpenGL ES 3.0" : "OpenGL 3.3");
        Window window;
        WindowOptions o;
        o.offscreen = true;
        o.preferGles = gles;
        o.width = 270;
        o.height = 480;
        ASSERT_TRUE(window.open(o));
        ASSERT_EQ(window.gles(), gles);
        World world;
        auto& renderer = world.service<Renderer>();
        ASSERT_TRUE(renderer.gpu());
        SkinScene s = skinScene(world);
        expectSkinDrawnAndShadowed(world, renderer, *s.cam);
    }
}

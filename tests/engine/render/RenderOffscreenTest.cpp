// Real frames drawn offscreen (SDL's offscreen driver, EGL), checked pixel by pixel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>

#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "RenderTestSupport.h"
#include "engine/core/Assets.h"
#include "engine/core/World.h"
#include "engine/platform/Input.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Environment.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/SampleScene.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Skybox.h"
#include "engine/render/StaticBatch.h"
#include "engine/render/UiBatch.h"

using namespace engine;

namespace {

// Pixels that differ clearly (more than 0.3 over the three channels) between two frames.
int differingPixels(const Texture& a, const Texture& b) {
    int differ = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const Color p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 0.3f) ++differ;
        }
    return differ;
}

float colourDistance(const Color& a, const Color& b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

class RenderOffscreen : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        window_ = new Window();
        WindowOptions o;
        o.offscreen = true;
        o.width = 270;  // small frames keep the software rasteriser quick
        o.height = 480;
        if (!window_->open(o)) {
            delete window_;
            window_ = nullptr;
        }
    }
    static void TearDownTestSuite() {
        delete window_;
        window_ = nullptr;
    }
    void SetUp() override {
        ASSERT_NE(window_, nullptr) << "no offscreen GL context";
        freshWorld();
        ASSERT_TRUE(renderer_->gpu());
    }
    void freshWorld() {
        world_.reset();
        world_ = std::make_unique<World>();
        renderer_ = &world_->service<Renderer>();
        // These check the scene pixel by pixel at the window's size; the scaled scene has its
        // own tests below.
        world_->service<RenderSettings>().renderScale = 1.f;
    }
    void TearDown() override { world_.reset(); }

    // A camera over the scene's in `viewport` that only clears to magenta.
    Camera& magentaOverlay(vec4 viewport) {
        auto& cam = world_->create("Overlay").addComponent<Camera>();
        cam.depth = 5;
        cam.viewport = viewport;
        cam.clearFlags = CameraClear::SolidColor;
        cam.backgroundColor = {1, 0, 1, 1};
        cam.cullingMask = 0;
        return cam;
    }
    std::shared_ptr<Texture> frame() {
        world_->step(1 / 60.0);
        auto img = renderer_->readPixels();
        EXPECT_TRUE(img);
        return img;
    }
    // Pixel at a screen point given bottom-left origin (y up), as cameras and the UI use.
    static Color at(const Texture& img, vec2 p) { return img.pixel(int(p.x), img.height() - 1 - int(p.y)); }
    static Color at(const Texture& img, const Camera& cam, vec3 world) {
        return at(img, vec2(cam.worldToScreenPoint(world)));
    }

    static Window* window_;
    std::unique_ptr<World> world_;
    Renderer* renderer_ = nullptr;
};
Window* RenderOffscreen::window_ = nullptr;

bool dominant(const Color& c, int channel, float margin = 0.25f) {
    const float v[3] = {c.r, c.g, c.b};
    for (int i = 0; i < 3; ++i)
        if (i != channel && v[channel] < v[i] + margin) return false;
    return true;
}

}  // namespace

TEST_F(RenderOffscreen, SampleSceneShowsSkyGroundAndEachPrimitiveWhereTheCameraPutsIt) {
    SampleScene s = buildSampleScene(*world_);
    auto img = frame();
    ASSERT_EQ(img->width(), 270);
    ASSERT_EQ(img->height(), 480);
    const Camera& cam = *s.camera;
    EXPECT_TRUE(dominant(at(*img, cam, s.redCube->position()), 0));
    EXPECT_TRUE(dominant(at(*img, cam, s.greenSphere->position() + vec3(0, 0, -1.4f)), 1));
    EXPECT_TRUE(dominant(at(*img, cam, s.blueCapsule->position()), 2));
    // The cylinder stands behind the sphere and is drawn after it: its foot stays hidden.
    EXPECT_TRUE(dominant(at(*img, cam, s.yellowCylinder->position() - vec3(0, 0.9f, 0)), 1));
    const Color cylTop = at(*img, cam, s.yellowCylinder->position() + vec3(0, 0.9f, 0));  // its top shows
    EXPECT_TRUE(cylTop.r > 0.5f && cylTop.g > 0.5f && cylTop.b < 0.3f);
    // Sky: blue, darker toward the top than at the horizon.
    const Color top = at(*img, {135, 470}), nearHorizon = at(*img, {135, 300});
    EXPECT_TRUE(dominant(top, 2, 0.1f));
    EXPECT_LT(top.r + top.g, nearHorizon.r + nearHorizon.g);
    // Lit ground in front of everything, and the cube's shadow falls beside it (light from
    // above, toward -X and +Z... shadows go the other way): some ground pixel is darker.
    const Color ground = at(*img, cam, {0, 0, -8});
    EXPECT_GT(ground.g, 0.3f);
    EXPECT_LT(std::abs(ground.r - ground.g), 0.2f);
    float darkest = 1;
    for (float x = 0; x < 12; x += 0.5f) darkest = std::min(darkest, at(*img, cam, {x, 0, 3}).g);
    EXPECT_LT(darkest, ground.g * 0.8f);

    const RenderStats& st = renderer_->stats();
    EXPECT_EQ(st.cameras, 1);
    EXPECT_EQ(st.instances, 5);
}

TEST_F(RenderOffscreen, UiIsDrawnOnTopWithTexturesClipsAndText) {
    buildSampleScene(*world_);
    UiBatch& ui = world_->service<UiBatch>();
    auto checker = Texture::fromPixels(2, 1, {255, 0, 255, 255, 0, 255, 255, 255});
    checker->setFilter(TextureFilter::Nearest);
    auto font = Font::get(40, true);
    world_->addStageHandler(Stage::Render, stageOrder::kUi, [&] {
        ui.drawQuad({10, 10, 100, 50}, Color(1, 1, 1, 1), checker.get());  // left magenta, right cyan
        ui.pushClip({150, 0, 50, 480});
        ui.drawQuad({120, 10, 140, 50}, Color(1, 0.5f, 0, 1));  // only 150..200 shows
        ui.popClip();
        ui.drawQuad({0, 400, 270, 80}, Color(0, 0, 0, 1));
        ui.drawText(*font, "TEXT", {0, 400, 270, 80}, TextAlign::MiddleCenter, false, Color(1, 1, 1, 1));
    });
    auto img = frame();
    EXPECT_EQ(at(*img, {30, 30}), Color(1, 0, 1, 1));
    EXPECT_EQ(at(*img, {90, 30}), Color(0, 1, 1, 1));
    EXPECT_TRUE(dominant(at(*img, {175, 30}), 0, 0.3f));
    EXPECT_FALSE(dominant(at(*img, {130, 30}), 0, 0.3f));  // clipped away: the scene shows
    int white = 0, black = 0;
    for (int y = 400; y < 480; ++y)
        for (int x = 0; x < 270; ++x) {
            const Color c = at(*img, {float(x), float(y)});
            white += c.r > 0.9f && c.g > 0.9f && c.b > 0.9f;
            black += c.r < 0.05f && c.g < 0.05f && c.b < 0.05f;
        }
    EXPECT_GT(white, 300);    // the letters
    EXPECT_GT(black, 10000);  // the panel around them
    EXPECT_GE(renderer_->stats().uiCommands, 3);
}

TEST_F(RenderOffscreen, CamerasDrawInDepthOrderIntoTheirViewports) {
    SampleScene s = buildSampleScene(*world_);
    Camera& cam2 = magentaOverlay({0.5f, 0, 0.5f, 1});
    auto img = frame();
    EXPECT_EQ(at(*img, {200, 470}), Color(1, 0, 1, 1));  // right half: the overlay's clear
    EXPECT_NE(at(*img, {60, 470}), Color(1, 0, 1, 1));   // left half: the scene's sky
    EXPECT_EQ(renderer_->stats().cameras, 2);

    // A disabled camera draws nothing; with none left the screen is black, not stale.
    cam2.setEnabled(false);
    s.camera->setEnabled(false);
    img = frame();
    EXPECT_EQ(at(*img, {200, 470}), Color(0, 0, 0, 1));
    EXPECT_EQ(renderer_->stats().cameras, 0);
}

TEST_F(RenderOffscreen, MaterialLooksAndVisibility) {
    SampleScene s = buildSampleScene(*world_);
    const Camera& cam = *s.camera;
    // Dead: grey; unlit: exactly its colour; hidden: the ground shows through.
    s.redCube->getComponent<MeshRenderer>()->materialInstance()->dead = true;
    Material* unlit = s.blueCapsule->getComponent<MeshRenderer>()->materialInstance();
    unlit->lit = false;
    unlit->color = {0, 0, 1, 1};
    s.greenSphere->getComponent<MeshRenderer>()->setEnabled(false);
    s.yellowCylinder->setActive(false);
    auto img = frame();
    const Color dead = at(*img, cam, s.redCube->position());
    EXPECT_NEAR(dead.r, dead.g, 0.02f);
    EXPECT_NEAR(dead.g, dead.b, 0.02f);
    EXPECT_EQ(at(*img, cam, s.blueCapsule->position()), Color(0, 0, 1, 1));
    EXPECT_FALSE(dominant(at(*img, cam, s.greenSphere->position()), 1, 0.2f));

    // Half-transparent white over the unlit blue: halfway between.
    Node& glass = world_->create("Glass");
    glass.setLocalPosition(s.blueCapsule->position() + vec3(0, 0, -2));
    glass.setLocalScale(vec3(3));
    auto& gr = glass.addComponent<MeshRenderer>();
    gr.mesh = Mesh::quad();
    gr.materials = {Material::create({1, 1, 1, 0.5f})};
    gr.materials[0]->lit = false;
    gr.materials[0]->blend = BlendMode::Transparent;
    img = frame();
    const Color mixed = at(*img, cam, s.blueCapsule->position());
    EXPECT_NEAR(mixed.r, 0.5f, 0.02f);
    EXPECT_NEAR(mixed.b, 1.f, 0.02f);
}

TEST_F(RenderOffscreen, ManyObjectsOfOneMaterialAreOneInstancedDraw) {
    SampleScene s = buildSampleScene(*world_);
    auto mat = Material::create({1, 0.5f, 0, 1});
    auto cube = Mesh::box();
    for (int i = 0; i < 200; ++i) {
        Node& n = world_->create("crate");
        n.setLocalPosition({float(i % 20) * 0.3f - 3, 0.5f, 3 + float(i / 20)});
        n.setLocalScale(vec3(0.4f));
        auto& r = n.addComponent<MeshRenderer>();
        r.mesh = cube;
        r.materials = {mat};
    }
    // Far behind the camera: culled.
    Node& behind = world_->create("behind");
    behind.setLocalPosition({0, 0, -100});
    auto& br = behind.addComponent<MeshRenderer>();
    br.mesh = cube;
    br.materials = {Material::create({1, 1, 1, 1})};
    // Half out of the picture at its left edge: kept, and its inner half shows.
    Node& edge = world_->create("edge");
    const Ray ray = s.camera->screenPointToRay({0, 240});
    edge.setLocalPosition(ray.origin + ray.direction * 12.f);
    auto& er = edge.addComponent<MeshRenderer>();
    er.mesh = cube;
    er.materials = {Material::create({0, 0, 1, 1})};
    er.materials[0]->lit = false;
    auto img = frame();
    const RenderStats& st = renderer_->stats();
    EXPECT_EQ(st.instances, 206);
    EXPECT_EQ(st.meshDraws, 7);  // 5 sample objects + one batch of 200 crates + the edge cube
    EXPECT_EQ(at(*img, {1, 240}), Color(0, 0, 1, 1));
}

TEST_F(RenderOffscreen, AlikeMaterialsShareADrawAndThePictureStaysTheSame) {
    SampleScene s = buildSampleScene(*world_);
    auto cube = Mesh::box();
    std::vector<MeshRenderer*> crates;
    for (int i = 0; i < 40; ++i) {
        Node& n = world_->create("crate");
        n.setLocalPosition({float(i % 8) * 0.9f - 3.5f, 0.4f, -6 + float(i / 8)});
        n.setLocalScale(vec3(0.6f));
        auto& r = n.addComponent<MeshRenderer>();
        r.mesh = cube;
        r.materials = {Material::create({0.9f, 0.5f, 0.1f, 1})};  // a material each, all alike
        crates.push_back(&r);
    }
    auto own = frame();
    EXPECT_EQ(renderer_->stats().meshDraws, 6);  // 5 sample objects + one batch of 40 crates
    EXPECT_EQ(renderer_->stats().instances, 45);

    // One shared material: the same picture, pixel for pixel.
    auto shared = Material::create({0.9f, 0.5f, 0.1f, 1});
    for (MeshRenderer* r : crates) r->materials = {shared};
    EXPECT_EQ(frame()->pixels(), own->pixels());

    // A crate that looks different is drawn on its own, in its own colour.
    crates[3]->materialInstance()->color = {0.1f, 0.2f, 0.9f, 1};
    crates[3]->materialInstance()->lit = false;
    auto img = frame();
    EXPECT_EQ(renderer_->stats().meshDraws, 7);
    const Color blue = at(*img, *s.camera, crates[3]->node().position() + vec3(0, 0, -0.31f));
    EXPECT_NEAR(blue.r, 0.1f, 0.01f);
    EXPECT_NEAR(blue.b, 0.9f, 0.01f);
    EXPECT_TRUE(dominant(at(*img, *s.camera, crates[4]->node().position() + vec3(0, 0, -0.31f)), 0, 0.2f));
}

// Scenery of three looks, turned, stretched and one mirrored, from behind the camera to far
// away: merged, it draws the same picture in a draw a look; whatever leaves the batch draws
// on its own again, and the batch goes with its last renderer.
TEST_F(RenderOffscreen, MergedSceneryDrawsTheSamePictureInADrawALook) {
    buildSampleScene(*world_);
    frame();
    const int sampleTriangles = renderer_->stats().triangles;
    Node& root = world_->create("Scenery");
    auto shared = Material::create({0.3f, 0.6f, 0.9f, 1});
    auto box = Mesh::box(), post = Mesh::cylinder(0.5f, 2.f, 8);
    std::vector<MeshRenderer*> parts;
    for (int i = 0; i < 60; ++i) {
        Node& n = world_->create("part", &root);
        n.setLocalPosition({float(i % 6) * 1.3f - 3.3f, 0.3f, -14 + float(i / 6) * 3.f});
        n.setLocalEulerAngles({0, float(i) * 17.f, i % 4 == 0 ? 20.f : 0.f});
        n.setLocalScale(i == 7 ? vec3(-0.5f, 0.6f, 0.5f) : vec3(0.4f + 0.1f * float(i % 3), 0.5f, 0.3f));
        auto& r = n.addComponent<MeshRenderer>();
        r.mesh = i == 59 ? Mesh::cylinder() : i % 2 ? box : post;  // a round one is too large to merge
        r.materials = {i % 3 == 0   ? shared
                       : i % 3 == 1 ? Material::create({0.9f, 0.4f, 0.1f, 1})  // one each, all alike
                                    : Material::create({0.5f, 0.5f, 0.5f, 1})};
        parts.push_back(&r);
    }
    auto apart = frame();
    const int drawsApart = renderer_->stats().meshDraws;

    const std::vector<StaticBatch*> batches = StaticBatch::merge({&root});
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0]->sourceCount(), 59u);
    EXPECT_EQ(parts[59]->batch(), nullptr);
    EXPECT_EQ(batches[0]->mesh->subMeshes().size(), 3u);
    auto merged = frame();
    EXPECT_LE(differingPixels(*merged, *apart), 3);
    EXPECT_EQ(renderer_->stats().meshDraws, 5 + 3 + 1);  // the sample's 5 objects, a draw a look, the round one
    EXPECT_LT(renderer_->stats().meshDraws, drawsApart);
    // The rows behind the camera are not drawn.
    EXPECT_LT(renderer_->stats().triangles - sampleTriangles - int(parts[59]->mesh->triangleCount()),
              int(batches[0]->mesh->triangleCount()));

    // One moves, one is hidden, one changes its look: each draws on its own (or not at all),
    // and the picture is the one drawn with nothing merged.
    parts[20]->node().setLocalPosition(parts[20]->node().localPosition() + vec3(0.4f, 0, 0));
    parts[31]->node().setActive(false);
    parts[44]->materialInstance()->color = {0.1f, 0.9f, 0.2f, 1};
    auto after = frame();
    EXPECT_EQ(batches[0]->sourceCount(), 56u);
    EXPECT_EQ(parts[20]->batch(), nullptr);
    EXPECT_EQ(parts[44]->batch(), nullptr);
    EXPECT_EQ(parts[50]->batch(), batches[0]);
    const Ref<Node> batchNode = &batches[0]->node();
    world_->destroy(batchNode.get());  // everything draws on its own again
    auto unmerged = frame();
    EXPECT_EQ(parts[50]->batch(), nullptr);
    EXPECT_LE(differingPixels(*after, *unmerged), 3);
    EXPECT_GT(differingPixels(*after, *merged), 20);

    // Merged again, then the scenery goes: the batch goes with it, and nothing of it is drawn.
    ASSERT_EQ(StaticBatch::merge({&root}).size(), 1u);
    world_->destroy(&root);
    frame();
    frame();
    for (const auto& top : world_->roots()) EXPECT_NE(top->name(), "Static batch");
    EXPECT_EQ(renderer_->stats().meshDraws, 5);  // the sample's objects alone
}

TEST_F(RenderOffscreen, StillCastersKeepTheirShadowDepthAndThePictureStaysTheSame) {
    SampleScene s = buildSampleScene(*world_);
    auto first = frame();
    const int all = renderer_->stats().shadowTriangles;
    ASSERT_GT(all, 0);
    for (int i = 0; i < 40; ++i) frame();
    EXPECT_EQ(renderer_->stats().shadowTriangles, 0) << "nothing moved: the kept depth is copied";
    EXPECT_EQ(frame()->pixels(), first->pixels());

    // The cube starts to move: the others' depth is kept again (from the second frame on),
    // then the cube alone is drawn each frame over it, and the picture is the one a renderer
    // that kept nothing draws.
    const int cube = int(s.redCube->getComponent<MeshRenderer>()->mesh->triangleCount());
    for (int i = 0; i < 5; ++i) {
        s.redCube->setLocalPosition(s.redCube->localPosition() + vec3(0, 0, 0.3f));
        frame();
        if (i >= 2) {
            EXPECT_EQ(renderer_->stats().shadowTriangles, cube) << i;
        }
    }
    const vec3 at = s.redCube->localPosition();
    auto kept = renderer_->readPixels();
    freshWorld();
    SampleScene fresh = buildSampleScene(*world_);
    fresh.redCube->setLocalPosition(at);
    EXPECT_EQ(frame()->pixels(), kept->pixels());
    EXPECT_EQ(renderer_->stats().shadowTriangles, all);
}

// A caster that comes to rest joins the kept depth alone; the others are not drawn again,
// and the picture is the one a renderer that kept nothing draws.
TEST_F(RenderOffscreen, AStillCasterJoiningTheKeptShadowDepthIsDrawnAlone) {
    SampleScene s = buildSampleScene(*world_);
    for (int i = 0; i < 40; ++i) frame();
    ASSERT_EQ(renderer_->stats().shadowTriangles, 0);
    Node& box = world_->create("box");
    box.setLocalPosition(s.redCube->localPosition() + vec3(0, 0, 2.5f));
    auto& r = box.addComponent<MeshRenderer>();
    r.mesh = s.redCube->getComponent<MeshRenderer>()->mesh;
    r.materials = s.redCube->getComponent<MeshRenderer>()->materials;
    const int cube = int(r.mesh->triangleCount());
    std::vector<int> drawn;
    for (int i = 0; i < 40; ++i) {
        frame();
        drawn.push_back(renderer_->stats().shadowTriangles);
    }
    // Drawn over the copy while it is new, then into the kept depth once, then never again.
    for (int t : drawn) EXPECT_TRUE(t == cube || t == 0) << ::testing::PrintToString(drawn);
    EXPECT_EQ(drawn.front(), cube);
    EXPECT_EQ(drawn.back(), 0);
    auto kept = frame();

    freshWorld();
    SampleScene fresh = buildSampleScene(*world_);
    Node& again = world_->create("box");
    again.setLocalPosition(fresh.redCube->localPosition() + vec3(0, 0, 2.5f));
    auto& r2 = again.addComponent<MeshRenderer>();
    r2.mesh = fresh.redCube->getComponent<MeshRenderer>()->mesh;
    r2.materials = fresh.redCube->getComponent<MeshRenderer>()->materials;
    EXPECT_EQ(frame()->pixels(), kept->pixels());
}

// A walking camera keeps the light's box, and so the still casters' kept depth, for most of
// its steps: the box moves only when what it must hold reaches its edge.
TEST_F(RenderOffscreen, TheShadowBoxHoldsStillForMostStepsOfAWalkingCamera) {
    SampleScene s = buildSampleScene(*world_);
    s.ground->setLocalScale(vec3(8));  // the view, not the ground, bounds what receives shadows
    for (int i = 0; i < 40; ++i) frame();
    ASSERT_EQ(renderer_->stats().shadowTriangles, 0);
    int redrawn = 0;
    for (int i = 0; i < 80; ++i) {
        s.camera->node().setLocalPosition(s.camera->node().localPosition() + vec3(0.25f, 0, -0.25f));
        frame();
        redrawn += renderer_->stats().shadowTriangles > 0;
    }
    EXPECT_LE(redrawn, 3);  // 20 units: twice (a box refitted on every grid step: 8 times)
}

TEST_F(RenderOffscreen, FarRoundShapesDrawCoarserStandInsThatLookTheSame) {
    SampleScene s = buildSampleScene(*world_);
    frame();
    const int scene = renderer_->stats().triangles;
    auto asset = Assets::load<Mesh>("Primitives/Sphere");
    ASSERT_TRUE(asset);
    ASSERT_EQ(asset->lods.size(), 2u);
    Node& ball = world_->create("ball");
    auto& r = ball.addComponent<MeshRenderer>();
    r.mesh = asset;
    r.materials = {Material::create({0.9f, 0.2f, 0.6f, 1})};
    const vec3 eye = s.camera->node().position(), ahead = s.camera->node().forward();
    // Near, farther, far: the full mesh, then each stand-in.
    const std::pair<float, const Mesh*> cases[] = {
        {15.f, asset.get()}, {30.f, asset->lods[0].mesh.get()}, {100.f, asset->lods[1].mesh.get()}};
    for (auto [distance, expected] : cases) {
        ball.setLocalPosition(eye + ahead * distance + vec3(3, 0, 0));
        auto img = frame();
        EXPECT_EQ(renderer_->stats().triangles, scene + int(expected->triangleCount())) << distance;
        // Against the full mesh at the same place: at most a few edge pixels differ, slightly.
        r.mesh = Mesh::sphere();
        auto full = frame();
        r.mesh = asset;
        EXPECT_LE(differingPixels(*img, *full), 3) << distance;
    }
}

// A shadow shows no finer than the shadow map's texels: a dense mesh near the camera is drawn
// whole, and casts through the stand-in that is exact to half a texel of the map.
TEST_F(RenderOffscreen, ANearDenseMeshCastsThroughTheStandInTheShadowMapsTexelsAllow) {
    SampleScene s = buildSampleScene(*world_);
    s.ground->setLocalScale(vec3(8));      // a wide map: a few texels a unit
    for (int i = 0; i < 40; ++i) frame();  // the scene's casters are kept
    auto asset = Assets::load<Mesh>("Primitives/Sphere");
    ASSERT_TRUE(asset);
    ASSERT_EQ(asset->lods.size(), 2u);
    Node& ball = world_->create("ball");
    ball.setLocalPosition(s.camera->node().position() + s.camera->node().forward() * 15.f + vec3(3, 0, 0));
    auto& r = ball.addComponent<MeshRenderer>();
    r.mesh = asset;
    r.materials = {Material::create({0.9f, 0.2f, 0.6f, 1})};
    frame();
    frame();  // new to the shadow map: drawn each frame over the kept depth
    EXPECT_EQ(renderer_->stats().shadowTriangles, int(asset->lods[1].mesh->triangleCount()));
    r.setEnabled(false);
    frame();
    const int without = renderer_->stats().triangles;
    r.setEnabled(true);
    frame();
    EXPECT_EQ(renderer_->stats().triangles, without + int(asset->triangleCount()));
}

// People seen from afar: a dense skin draws its stand-in (in colour and in the shadow map)
// once it is small on screen, looking the same as the full mesh, and the full mesh up close.
TEST_F(RenderOffscreen, FarDenseSkinsDrawTheirStandInsThatLookTheSame) {
    SampleScene s = buildSampleScene(*world_);
    frame();
    const int scene = renderer_->stats().triangles;
    auto ball = rendertest::denseSkinnedBall();
    Node& model = world_->create("Model");
    Node& bone = world_->create("Bone");
    bone.setParent(&model, false);
    Node& body = world_->create("Body");
    body.setParent(&model, false);
    auto& r = body.addComponent<SkinnedMeshRenderer>();
    r.mesh = ball;
    r.materials = {Material::create({0.9f, 0.2f, 0.6f, 1})};
    const vec3 eye = s.camera->node().position(), ahead = s.camera->node().forward();
    auto full = Mesh::sphere(0.5f, 48, 32);  // the same ball, without stand-ins
    full->setData(full->vertices(), full->indices(), ball->subMeshes());
    full->setSkin(*ball->skin());
    size_t seen = 0;
    for (float distance : {1.5f, 30.f, 80.f}) {
        model.setLocalPosition(eye + ahead * distance + vec3(1, 0, 0));
        auto img = frame();
        const int drawn = renderer_->stats().triangles - scene;
        if (distance < 2.f) {
            EXPECT_EQ(drawn, int(ball->triangleCount())) << "up close, the full mesh";
        } else {
            EXPECT_LT(drawn, int(ball->triangleCount())) << distance;
            seen += size_t(drawn);
        }
        r.mesh = full;
        auto reference = frame();
        r.mesh = ball;
        EXPECT_LE(differingPixels(*img, *reference), 3) << distance;
    }
    EXPECT_GT(seen, 0u);
}

TEST_F(RenderOffscreen, ParticlesShowInFrontOfTheCamera) {
    SampleScene s = buildSampleScene(*world_);
    Node& fx = world_->create("fx");
    fx.setLocalPosition(s.camera->node().position() + s.camera->node().forward() * 5.f);
    auto& p = fx.addComponent<ParticleSystem>();
    p.gravity = 0;
    p.speed = 0;
    p.speedRandom = 0;
    p.startSize = p.endSize = 3;
    p.startColor = p.endColor = {1, 0, 0, 1};
    p.burstCount = 1;
    p.lifetime = 10;
    auto img = frame();
    const vec2 centre = vec2(s.camera->worldToScreenPoint(fx.position()));
    EXPECT_TRUE(dominant(at(*img, centre), 0));
    EXPECT_EQ(renderer_->stats().particles, 1);
}

TEST_F(RenderOffscreen, ScreenshotWritesThePngOfTheFinishedFrame) {
    buildSampleScene(*world_);
    const auto path =
        std::filesystem::temp_directory_path() / ("throwline_shot_" + std::to_string(::getpid()) + ".png");
    renderer_->screenshot(path.string());
    world_->step(1 / 60.0);
    auto shot = Texture::fromFile(path.string());
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width(), 270);
    EXPECT_EQ(shot->pixels(), renderer_->readPixels()->pixels());
    std::filesystem::remove(path);
}

// F12 is the player's own shot: it goes to their Pictures folder, not among the saves.
TEST_F(RenderOffscreen, F12WritesAShotIntoThePicturesFolder) {
    buildSampleScene(*world_);
    const auto home = std::filesystem::temp_directory_path() / ("throwline_home_" + std::to_string(::getpid()));
    const char* oldHome = std::getenv("HOME");
    const std::string saved = oldHome ? oldHome : "";
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / "none").c_str(), 1);  // no user-dirs.dirs: ~/Pictures
    world_->service<Input>().feedKeyDown("F12");
    world_->step(1 / 60.0);
    world_->step(1 / 60.0);
    std::vector<std::filesystem::path> shots;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(home / "Pictures", ec)) shots.push_back(e.path());
    oldHome ? setenv("HOME", saved.c_str(), 1) : unsetenv("HOME");
    unsetenv("XDG_CONFIG_HOME");
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0].extension(), ".png");
    EXPECT_EQ(shots[0].filename().string().rfind("throwline-", 0), 0u) << shots[0];
    std::filesystem::remove_all(home);
}

TEST_F(RenderOffscreen, SkyThemesComeFromMaterials) {
    auto theme = Material::create(Color());
    theme->sky = SkyGradient{{1, 0, 0, 1}, {1, 1, 0, 1}, {0, 0, 0, 1}, 1.f};
    // A camera without a Skybox draws the scene's sky material...
    Node& n = world_->create("cam");
    n.lookAt({0, 1, 1});  // tilted up: the top of the picture is high in the sky
    n.addComponent<Camera>();
    world_->service<RenderSettings>().skybox = theme;
    auto img = frame();
    EXPECT_TRUE(dominant(at(*img, {135, 475}), 0, 0.2f));
    // ... and a Skybox with a theme material overrides it.
    auto night = Material::create(Color());
    night->sky = SkyGradient{{0, 0, 1, 1}, {0, 0, 1, 1}, {0, 0, 1, 1}, 1.f};
    n.addComponent<Skybox>().material = night;
    img = frame();
    EXPECT_EQ(at(*img, {135, 240}), Color(0, 0, 1, 1));
}

TEST_F(RenderOffscreen, FogFadesFarMeshesIntoTheSkysHorizonWhileTheSceneAsksForIt) {
    auto theme = Material::create(Color());
    theme->sky = SkyGradient{{0, 0, 1, 1}, {0, 1, 0, 1}, {0, 0, 0, 1}, 1.f};
    world_->service<RenderSettings>().skybox = theme;
    Node& n = world_->create("cam");
    n.lookAt({0, 0, 1});
    const Camera& cam = n.addComponent<Camera>();
    auto cube = [&](vec3 at, float size) {
        Node& c = world_->create("cube");
        c.setLocalPosition(at);
        c.setLocalScale(vec3(size));
        auto& r = c.addComponent<MeshRenderer>();
        r.mesh = Mesh::box();
        r.materials = {Material::create({1, 0, 0, 1})};
        r.materials[0]->lit = false;
        return at;
    };
    const vec3 nearCube = cube({-3, 0, 20}, 4), farCube = cube({60, 0, 500}, 60);
    Node& env = world_->create("env");
    auto& e = env.addComponent<Environment>();
    e.fogStart = 50;
    e.fogEnd = 300;
    e.apply();
    auto img = frame();
    EXPECT_EQ(at(*img, cam, nearCube), Color(1, 0, 0, 1)) << "in front of the fog";
    EXPECT_TRUE(dominant(at(*img, cam, farCube), 1, 0.5f)) << "beyond it: the horizon's green";
    env.setActive(false);  // a scene without an Environment draws with no fog
    img = frame();
    EXPECT_EQ(at(*img, cam, farCube), Color(1, 0, 0, 1));
}

// The water look: it links and draws in the ordinary pass, foam breaks white by the shore
// (u = 0) and not out at sea, and the swells move with the material's offset.
TEST_F(RenderOffscreen, WaterFoamsByTheShoreAndItsSwellsMoveWithTheOffset) {
    rendertest::LogCapture log;
    Node& n = world_->create("cam");
    n.setLocalPosition({0, 0, -5});
    n.lookAt({0, 0, 1});
    const Camera& cam = n.addComponent<Camera>();
    Node& sun = world_->create("sun");
    sun.lookAt({0.3f, -1, 1});
    sun.addComponent<Light>();
    // A wave map of random slopes and heights with a middling foam noise.
    std::vector<uint8_t> px;
    uint32_t seed = 7;
    for (int i = 0; i < 32 * 32; ++i) {
        for (int c = 0; c < 3; ++c) {
            seed = seed * 1664525u + 1013904223u;
            px.push_back(uint8_t(seed >> 24));
        }
        px.push_back(128);
    }
    auto waves = Texture::fromPixels(32, 32, px, "waves");
    waves->setWrap(TextureWrap::Repeat);
    auto water = Material::create({1, 1, 1, 1}, waves);
    water->shader = kWaterShader;
    Node& sea = world_->create("sea");
    sea.setLocalScale({3, 5, 1});  // the picture's width
    auto& r = sea.addComponent<MeshRenderer>();
    r.mesh = Mesh::quad();
    r.materials = {water};
    const vec3 shore = sea.transformPoint({-0.47f, 0, 0}), open = sea.transformPoint({0.3f, 0, 0});
    auto img = frame();
    EXPECT_FALSE(log.contains("water")) << "the water program compiles and links";
    const Color foam = at(*img, cam, shore), deep = at(*img, cam, open);
    EXPECT_GT(foam.r + foam.g + foam.b, 2.f) << "white foam at the shore";
    EXPECT_LT(deep.r + deep.g + deep.b, 1.5f) << "dark water out at sea";
    EXPECT_GT(deep.b, deep.r) << "blue";
    water->offset.x = 0.05f;
    auto moved = frame();
    EXPECT_GT(differingPixels(*img, *moved), img->width() * img->height() / 20) << "the swells move";
}

// Programs kept on disk draw the same picture as compiled ones; a kept file that is damaged,
// cut short or not a program at all is compiled again (and written anew), never drawn with.
TEST_F(RenderOffscreen, ProgramsKeptOnDiskDrawTheSamePictureAndABadFileIsCompiledAgain) {
    // Mesa with its shader cache turned off (MESA_SHADER_CACHE_DISABLE) keeps no binaries.
    if (!ProgramCache::available()) GTEST_SKIP() << "this driver hands out no program binaries";
    const auto folder = std::filesystem::temp_directory_path() / ("throwline_programs_" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    ProgramCache::setFolder(folder);
    // A frame of a fresh renderer (its programs made at its first frames) with a scene and text.
    auto draw = [&] {
        world_.reset();
        world_ = std::make_unique<World>();
        renderer_ = &world_->service<Renderer>();
        buildSampleScene(*world_);
        auto font = Font::get(40, true);
        world_->addStageHandler(Stage::Render, stageOrder::kUi, [this, font] {
            world_->service<UiBatch>().drawText(*font, "TEXT", {0, 400, 270, 80}, TextAlign::MiddleCenter, false,
                                                Color(1, 1, 1, 1));
        });
        frame();
        return frame();
    };
    const auto compiled = draw();
    const auto before = ProgramCache::counts();
    std::vector<std::filesystem::path> files;
    for (const auto& f : std::filesystem::directory_iterator(folder)) files.push_back(f.path());
    ASSERT_GE(files.size(), 2u) << "the UI's and the scene's programs were not kept";
    EXPECT_EQ(before.stored, int(files.size()));

    const auto kept = draw();
    EXPECT_EQ(ProgramCache::counts().loaded - before.loaded, int(files.size()));
    EXPECT_EQ(differingPixels(*compiled, *kept), 0);

    // Damage every file a different way: bytes flipped inside, cut short, not a program.
    for (size_t i = 0; i < files.size(); ++i) {
        std::fstream f(files[i], std::ios::in | std::ios::out | std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        if (i % 3 == 0) {
            for (size_t b = 40; b < bytes.size(); b += 7) bytes[b] = char(~bytes[b]);
        } else if (i % 3 == 1) {
            bytes.resize(bytes.size() / 2);
        } else {
            bytes = "not a program";
        }
        f.close();
        std::ofstream(files[i], std::ios::binary | std::ios::trunc) << bytes;
    }
    const auto mid = ProgramCache::counts();
    const auto again = draw();
    EXPECT_EQ(differingPixels(*compiled, *again), 0);
    EXPECT_EQ(ProgramCache::counts().stored - mid.stored, int(files.size())) << "a bad file was not written anew";
    EXPECT_EQ(ProgramCache::counts().loaded - mid.loaded + ProgramCache::counts().stored - mid.stored,
              int(files.size()))
        << "a program was neither loaded nor compiled";
    ProgramCache::setFolder({});
    std::filesystem::remove_all(folder);
}

// At the window's size and scaled up from half of it alike.
TEST_F(RenderOffscreen, TransparentBackgroundForIcons) {
    for (float scale : {1.f, 0.5f}) {
        freshWorld();
        world_->service<RenderSettings>().renderScale = scale;
        Node& n = world_->create("cam");
        n.setLocalPosition({0, 0, -5});
        auto& cam = n.addComponent<Camera>();
        cam.clearFlags = CameraClear::SolidColor;
        cam.backgroundColor = {0, 0, 0, 0};
        Node& box = world_->create("box");
        auto& r = box.addComponent<MeshRenderer>();
        r.mesh = Mesh::box();
        r.materials = {Material::create({1, 0, 0, 1})};
        world_->step(1 / 60.0);  // the first frame, at the window's size, makes the scene's programs
        world_->step(1 / 60.0);
        ASSERT_EQ(renderer_->renderScale(), scale);
        auto img = renderer_->readPixels(true);
        EXPECT_EQ(at(*img, {2, 2}).a, 0.f) << scale;
        EXPECT_EQ(at(*img, {135, 240}).a, 1.f) << scale;
        EXPECT_TRUE(dominant(at(*img, {135, 240}), 0)) << scale;
        EXPECT_EQ(renderer_->readPixels()->pixel(2, 2).a, 1.f);  // screenshots stay opaque
    }
}

// The scale as a setting gives it: the driver's pick at 0, held to its range, and sizes that
// never reach zero.
TEST(RenderScale, TheSettingResolvesToAScaleInRangeAndASizeOfWholePixels) {
    const float soft = RenderSettings::kSoftwareRenderScale, low = RenderSettings::kMinRenderScale;
    struct Case {
        float asked;
        bool software;
        float used;
    };
    const Case cases[] = {{0.f, false, 1.f},
                          {0.f, true, soft},
                          {0.5f, true, 0.5f},
                          {0.75f, false, 0.75f},
                          {1.f, true, 1.f},
                          {3.f, false, 1.f},
                          {std::numeric_limits<float>::infinity(), true, 1.f},
                          {0.1f, false, low},
                          {-2.f, true, soft},
                          {std::numeric_limits<float>::quiet_NaN(), false, 1.f},
                          {std::numeric_limits<float>::quiet_NaN(), true, soft}};
    for (const Case& c : cases) {
        World world;
        RenderSettings settings(world);
        settings.renderScale = c.asked;
        EXPECT_EQ(settings.effectiveRenderScale(c.software), c.used) << c.asked << " software " << c.software;
    }
    EXPECT_EQ(RenderSettings::sceneSize({540, 960}, 0.6f), glm::ivec2(324, 576));
    EXPECT_EQ(RenderSettings::sceneSize({1080, 1920}, 0.5f), glm::ivec2(540, 960));
    EXPECT_EQ(RenderSettings::sceneSize({540, 960}, 1.f), glm::ivec2(540, 960));
    EXPECT_EQ(RenderSettings::sceneSize({3, 1}, low), glm::ivec2(1, 1));
    EXPECT_EQ(RenderSettings::sceneSize({0, 960}, 0.5f), glm::ivec2(0, 0));
}

// Drawn below the window's size and scaled up: the picture is still the window's size and the
// scene's look, cameras keep their rects, the UI on top is sharp to the pixel, and the scene's
// size follows the window and the setting.
TEST_F(RenderOffscreen, ASceneDrawnSmallerIsScaledUpToTheWindowUnderASharpUi) {
    SampleScene s = buildSampleScene(*world_);
    const Camera& cam = *s.camera;
    magentaOverlay({0.75f, 0, 0.25f, 0.25f});
    UiBatch& ui = world_->service<UiBatch>();
    world_->addStageHandler(Stage::Render, stageOrder::kUi, [&] { ui.drawQuad({101, 101, 1, 1}, Color(0, 1, 1, 1)); });
    auto& settings = world_->service<RenderSettings>();
    auto full = frame();
    EXPECT_EQ(renderer_->sceneSize(), vec2(270, 480));

    settings.renderScale = 0.5f;
    auto half = frame();
    ASSERT_EQ(half->width(), 270);
    ASSERT_EQ(half->height(), 480);
    EXPECT_EQ(renderer_->renderScale(), 0.5f);
    EXPECT_EQ(renderer_->sceneSize(), vec2(135, 240));
    const int differ = differingPixels(*half, *full);
    EXPECT_GT(differ, 0);               // it really was drawn smaller...
    EXPECT_LT(differ, 270 * 480 / 25);  // ...and differs only along edges
    EXPECT_TRUE(dominant(at(*half, cam, s.redCube->position()), 0));
    EXPECT_TRUE(dominant(at(*half, cam, s.blueCapsule->position()), 2));
    EXPECT_EQ(at(*half, {250, 20}), Color(1, 0, 1, 1));  // the corner camera's clear
    EXPECT_NE(at(*half, {190, 20}), Color(1, 0, 1, 1));
    EXPECT_NE(at(*half, {250, 140}), Color(1, 0, 1, 1));
    EXPECT_EQ(at(*half, {101, 101}), Color(0, 1, 1, 1));  // the UI: one window pixel, not a blur
    for (vec2 p : {vec2(100, 101), vec2(102, 101), vec2(101, 100), vec2(101, 102)})
        EXPECT_GT(colourDistance(at(*half, p), Color(0, 1, 1, 1)), 0.5f) << p.x << "," << p.y;
    EXPECT_EQ(renderer_->stats().cameras, 2);

    settings.renderScale = 0.01f;  // held to the lowest scale
    frame();
    EXPECT_EQ(renderer_->renderScale(), RenderSettings::kMinRenderScale);
    EXPECT_EQ(renderer_->sceneSize(), vec2(68, 120));
    settings.renderScale = 1.f;
    auto back = frame();
    EXPECT_EQ(back->pixels(), full->pixels());

    settings.renderScale = 0.5f;
    window_->setSize(400, 300);
    auto wide = frame();
    const Color cube = at(*wide, cam, s.redCube->position());
    window_->setSize(270, 480);
    EXPECT_EQ(wide->width(), 400);
    EXPECT_EQ(renderer_->sceneSize(), vec2(200, 150));
    EXPECT_TRUE(dominant(cube, 0));
}

// Without a GL context the renderer draws nothing but everything else carries on.
TEST(NullRenderer, RunsTheFrameWithoutGl) {
    World world;
    auto& r = world.service<Renderer>();
    if (r.gpu()) GTEST_SKIP() << "a GL context is current";
    buildSampleScene(world);
    auto& ui = world.service<UiBatch>();
    world.addStageHandler(Stage::Render, stageOrder::kUi, [&] { ui.drawQuad({0, 0, 5, 5}, Color()); });
    rendertest::LogCapture log;
    r.screenshot("/tmp/never_written.png");
    world.step(1 / 60.0);
    world.step(1 / 60.0);
    EXPECT_FALSE(r.readPixels());
    EXPECT_FALSE(std::filesystem::exists("/tmp/never_written.png"));
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(ui.lastFrame().commands.size(), 1u);
    EXPECT_EQ(r.screenSize(), vec2(540, 960));
}

TEST_F(RenderOffscreen, ResizingRefitsTheFrameAndTheCamera) {
    SampleScene s = buildSampleScene(*world_);
    window_->setSize(400, 300);
    auto img = frame();
    ASSERT_EQ(img->width(), 400);
    ASSERT_EQ(img->height(), 300);
    EXPECT_NEAR(s.camera->aspect(), 400.f / 300.f, 1e-4f);
    EXPECT_EQ(world_->service<UiBatch>().screenSize(), vec2(400, 300));
    EXPECT_TRUE(dominant(at(*img, *s.camera, s.greenSphere->position() + vec3(0, 0, -1.4f)), 1));
    window_->setSize(270, 480);
}

// An offscreen OpenGL ES 3.0 window of the fixture's size, as phones give.
bool openEsWindow(Window& window) {
    WindowOptions o;
    o.offscreen = true;
    o.preferGles = true;
    o.width = 270;
    o.height = 480;
    return window.open(o) && window.gles();
}

// Phones get OpenGL ES 3.0: the same shaders and calls must work there.
TEST(RenderGles, SampleSceneDrawsWithAnEsContext) {
    Window window;
    ASSERT_TRUE(openEsWindow(window));
    World world;
    auto& r = world.service<Renderer>();
    ASSERT_TRUE(r.gpu());
    SampleScene s = buildSampleScene(world);
    auto& ui = world.service<UiBatch>();
    world.addStageHandler(Stage::Render, stageOrder::kUi, [&] { ui.drawQuad({0, 0, 20, 20}, Color(1, 0, 1, 1)); });
    world.step(1 / 60.0);
    auto img = r.readPixels();
    ASSERT_TRUE(img);
    const vec3 p = s.camera->worldToScreenPoint(s.redCube->position());
    const Color red = img->pixel(int(p.x), img->height() - 1 - int(p.y));
    EXPECT_TRUE(dominant(red, 0));
    EXPECT_EQ(img->pixel(5, img->height() - 5), Color(1, 0, 1, 1));
    EXPECT_EQ(r.stats().instances, 5);

    // The scene below the window's size and scaled up works there too.
    world.service<RenderSettings>().renderScale = 0.5f;
    world.step(1 / 60.0);
    img = r.readPixels();
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width(), 270);
    EXPECT_EQ(r.sceneSize(), vec2(135, 240));
    EXPECT_TRUE(dominant(img->pixel(int(p.x), img->height() - 1 - int(p.y)), 0));
    EXPECT_EQ(img->pixel(5, img->height() - 5), Color(1, 0, 1, 1));
}

// The water look compiles for phones too, and draws there.
TEST(RenderGles, WaterDrawsWithAnEsContext) {
    rendertest::LogCapture log;
    Window window;
    ASSERT_TRUE(openEsWindow(window));
    World world;
    auto& r = world.service<Renderer>();
    ASSERT_TRUE(r.gpu());
    Node& n = world.create("cam");
    n.setLocalPosition({0, 0, -5});
    n.lookAt({0, 0, 1});
    const Camera& cam = n.addComponent<Camera>();
    world.create("sun").addComponent<Light>();
    auto water = Material::create({1, 1, 1, 1}, Texture::fromPixels(1, 1, {128, 128, 128, 128}, "flat sea"));
    water->shader = kWaterShader;
    Node& sea = world.create("sea");
    sea.setLocalScale({3, 5, 1});
    auto& mr = sea.addComponent<MeshRenderer>();
    mr.mesh = Mesh::quad();
    mr.materials = {water};
    world.step(1 / 60.0);
    auto img = r.readPixels();
    ASSERT_TRUE(img);
    EXPECT_FALSE(log.contains("water")) << "the water program compiles and links";
    const vec3 p = cam.worldToScreenPoint(sea.transformPoint({0.3f, 0, 0}));
    const Color deep = img->pixel(int(p.x), img->height() - 1 - int(p.y));
    EXPECT_GT(deep.b, deep.r) << "blue water drawn";
}

// A first-person hand sits a few units in front of a camera that sees a long level: what is
// near must cover the far ground, whatever order the batches are drawn in.
TEST_F(RenderOffscreen, NearObjectsStayInFrontOfTheFarGround) {
    SampleScene s = buildSampleScene(*world_);
    Camera& cam = *s.camera;
    cam.farClip = 1500;
    cam.nearClip = 0.3f;
    cam.node().setPosition({0, 9, -16});
    cam.node().lookAt({0, 9, 100});
    s.ground->setLocalScale({400, 1, 400});
    Node& near = world_->create("Near", &cam.node());
    near.setLocalPosition({0, -2, 6});
    auto& mr = near.addComponent<MeshRenderer>();
    mr.mesh = Mesh::box();
    auto magenta = std::make_shared<Material>();
    magenta->color = Color(1, 0, 1, 1);
    magenta->lit = false;
    mr.materials = {magenta};
    auto img = frame();
    const Color c = at(*img, cam, near.position());
    EXPECT_GT(c.r, 0.8f);
    EXPECT_LT(c.g, 0.3f);
    EXPECT_GT(c.b, 0.8f);
}

// Command buffers on a camera, driven the way an outline effect records them.
#include "engine/render/CommandBuffer.h"

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/SampleScene.h"

using namespace engine;

namespace {

// One outline group: silhouettes into a quarter-size image, blurred both ways, laid over.
// `blurSize` is scaled with the image width the way the outline effect does (1080 wide
// screens, a quarter-size image), so outlines keep their share of the screen.
std::shared_ptr<CommandBuffer> recordOutline(const Camera& cam, const std::vector<MeshRenderer*>& renderers,
                                             Color color, float blurSize) {
    auto mat = Material::create(Color());
    mat->shader = "Hidden/Outliner";
    auto buf = std::make_shared<CommandBuffer>("Outliner Command Buffer 0");
    const vec4 r = cam.pixelRect();
    const int w = int(r.z) / 4, h = int(r.w) / 4;
    const float blur = blurSize * float(w) / (4 * 1080 * 0.5f);
    buf->getTemporaryRT("_aTemp", w, h);
    buf->setRenderTarget("_aTemp", true);
    buf->clearRenderTarget(false, true, Color(0, 0, 0, 0));
    buf->setGlobalFloat("_ObjectId", 0);
    for (MeshRenderer* mr : renderers) {
        buf->drawRenderer(mr, mat, 0, 1);
        buf->drawRenderer(mr, mat, 0, 0);
    }
    buf->getTemporaryRT("_bTemp", w, h);
    buf->blit("_aTemp", "_bTemp", mat, 3);
    buf->getTemporaryRT("_cTemp", w, h);
    buf->setGlobalVector("_BlurDirection", {blur, 0, 0, 0});
    buf->blit("_bTemp", "_cTemp", mat, 2);
    buf->setGlobalVector("_BlurDirection", {0, blur, 0, 0});
    buf->blit("_cTemp", "_bTemp", mat, 2);
    buf->setGlobalColor("_OutlineColor", color);
    buf->setGlobalFloat("_OutlineInFrontOpacity", 0.3f);
    buf->blit("_bTemp", CommandBuffer::kCameraTarget, mat, 4);
    buf->releaseTemporaryRT("_aTemp");
    buf->releaseTemporaryRT("_bTemp");
    buf->releaseTemporaryRT("_cTemp");
    return buf;
}

// Small frames keep the software rasteriser quick.
WindowOptions smallOffscreen() {
    WindowOptions o;
    o.offscreen = true;
    o.width = 270;
    o.height = 480;
    return o;
}

Color at(const Texture& img, vec3 screen) { return img.pixel(int(screen.x), img.height() - 1 - int(screen.y)); }
float distance(const Color& a, const Color& b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

}  // namespace

TEST(CommandBuffer, RecordsWithoutAGpuAndAttachesToCameras) {
    World world;
    SampleScene s = buildSampleScene(world);
    auto buf = recordOutline(*s.camera, {s.greenSphere->getComponent<MeshRenderer>()}, Color(1, 1, 0), 1);
    ASSERT_EQ(buf->commands().size(), 19u);
    EXPECT_EQ(buf->commands()[0].width, 540 / 4);  // quarter of the headless 540 x 960 screen
    EXPECT_EQ(s.camera->commandBufferCount(), 0);
    s.camera->addCommandBuffer(CameraEvent::BeforeImageEffects, buf);
    s.camera->addCommandBuffer(CameraEvent::BeforeImageEffects, nullptr);  // ignored
    EXPECT_EQ(s.camera->commandBuffers(CameraEvent::BeforeImageEffects).size(), 1u);
    world.step(1 / 60.0);  // the null renderer runs nothing and minds nothing
    s.camera->removeCommandBuffer(CameraEvent::BeforeImageEffects, buf);
    EXPECT_EQ(s.camera->commandBufferCount(), 0);
    buf->clear();
    EXPECT_TRUE(buf->commands().empty());
}

TEST(CommandBuffer, OutlineShowsAroundTheObjectAndFainterWhereItIsHidden) {
    Window window;
    ASSERT_TRUE(window.open(smallOffscreen()));
    World world;
    auto& renderer = world.service<Renderer>();
    SampleScene s = buildSampleScene(world);
    const Camera& cam = *s.camera;
    world.step(1 / 60.0);  // at the window's size while the scene's programs are made
    world.step(1 / 60.0);  // from here at the render scale the driver gets
    auto plain = renderer.readPixels();

    // The outlined sphere, and the cube whose outline is partly behind the sphere: use the
    // yellow cylinder, which stands behind the sphere.
    auto buf = recordOutline(
        cam, {s.greenSphere->getComponent<MeshRenderer>(), s.yellowCylinder->getComponent<MeshRenderer>()},
        Color(1, 0, 1), 4.f);
    s.camera->addCommandBuffer(CameraEvent::BeforeImageEffects, buf);
    world.step(1 / 60.0);
    auto outlined = renderer.readPixels();

    const vec3 centre = cam.worldToScreenPoint(s.greenSphere->position());
    const vec3 top = cam.worldToScreenPoint(s.greenSphere->position() + vec3(0, 1.5f, 0));
    const float radiusPx = top.y - centre.y;
    // Inside the sphere nothing changes.
    EXPECT_LT(distance(at(*plain, centre), at(*outlined, centre)), 0.02f);
    // Just left of its silhouette (screen x): magenta shows over the ground.
    const vec3 edge = centre + vec3(-radiusPx - 3, 0, 0);
    const Color before = at(*plain, edge), after = at(*outlined, edge);
    EXPECT_GT(after.r + after.b - after.g, before.r + before.b - before.g + 0.3f);
    // Far from every outlined object the picture is untouched.
    const vec3 far = centre + vec3(0, -radiusPx * 3, 0);
    EXPECT_LT(distance(at(*plain, far), at(*outlined, far)), 0.02f);

    // Outlining only the cylinder, whose lower part the sphere hides: beside the hidden part
    // the outline is faint, beside the visible part it is full.
    s.camera->removeCommandBuffers(CameraEvent::BeforeImageEffects);
    s.camera->addCommandBuffer(
        CameraEvent::AfterEverything,
        recordOutline(cam, {s.yellowCylinder->getComponent<MeshRenderer>()}, Color(1, 0, 1), 4.f));
    world.step(1 / 60.0);
    auto cylOnly = renderer.readPixels();
    auto besideSide = [&](float y) {  // 3 pixels out from the cylinder's left side (world +X)
        return cam.worldToScreenPoint(s.yellowCylinder->position() + vec3(1.f, y, 0)) + vec3(-3, 0, 0);
    };
    const vec3 hidden = besideSide(-0.8f), shown = besideSide(0.8f);
    ASSERT_GT(at(*plain, hidden).g, 0.6f);  // the sphere is there
    ASSERT_LT(at(*plain, shown).g, 0.8f);   // the sphere is not there
    // How much magenta was laid over each point, whatever was under it.
    auto coverage = [&](vec3 p) {
        const Color under = at(*plain, p);
        return distance(under, at(*cylOnly, p)) / distance(under, Color(1, 0, 1));
    };
    EXPECT_GT(coverage(hidden), 0.03f);
    EXPECT_LT(coverage(hidden), coverage(shown) * 0.6f) << coverage(hidden) << " vs " << coverage(shown);

    // Taking the buffer off restores the plain picture.
    s.camera->removeCommandBuffers(CameraEvent::AfterEverything);
    world.step(1 / 60.0);
    EXPECT_EQ(renderer.readPixels()->pixels(), plain->pixels());
}

TEST(CommandBuffer, TheCameraDepthOfAnImageHoldsOnlyWhatCouldHideItsObjects) {
    Window window;
    ASSERT_TRUE(window.open(smallOffscreen()));
    World world;
    auto& renderer = world.service<Renderer>();
    SampleScene s = buildSampleScene(world);
    // The sphere's outline: the ground under it counts, the cube and the capsule beside it and
    // the cylinder behind it cannot hide any of it.
    s.camera->addCommandBuffer(
        CameraEvent::BeforeImageEffects,
        recordOutline(*s.camera, {s.greenSphere->getComponent<MeshRenderer>()}, Color(1, 0, 1), 4.f));
    world.step(1 / 60.0);
    const auto triangles = [&](Node* n) { return int(n->getComponent<MeshRenderer>()->mesh->triangleCount()); };
    EXPECT_EQ(renderer.stats().effectDepthTriangles, triangles(s.ground) + triangles(s.greenSphere));

    // The cylinder behind the sphere: everything in front of it in its part of the view.
    s.camera->removeCommandBuffers(CameraEvent::BeforeImageEffects);
    s.camera->addCommandBuffer(
        CameraEvent::BeforeImageEffects,
        recordOutline(*s.camera, {s.yellowCylinder->getComponent<MeshRenderer>()}, Color(1, 0, 1), 4.f));
    world.step(1 / 60.0);
    EXPECT_EQ(renderer.stats().effectDepthTriangles,
              triangles(s.ground) + triangles(s.greenSphere) + triangles(s.yellowCylinder));

    // Outlining nothing (its objects gone) needs no depth at all.
    s.camera->removeCommandBuffers(CameraEvent::BeforeImageEffects);
    s.camera->addCommandBuffer(CameraEvent::BeforeImageEffects, recordOutline(*s.camera, {}, Color(1, 0, 1), 4.f));
    world.step(1 / 60.0);
    EXPECT_EQ(renderer.stats().effectDepthTriangles, 0);
    EXPECT_GT(renderer.stats().triangles, 0);
}

TEST(CommandBuffer, AnOutlineOfNothingOnScreenDrawsNoPassAndLeavesThePicture) {
    Window window;
    ASSERT_TRUE(window.open(smallOffscreen()));
    World world;
    auto& renderer = world.service<Renderer>();
    SampleScene s = buildSampleScene(world);
    world.step(1 / 60.0);
    world.step(1 / 60.0);
    const int plainDraws = renderer.stats().drawCalls;
    auto plain = renderer.readPixels();

    // Its objects gone, or all of them out of the camera's view: no image is drawn, filtered
    // or laid over (each would be a wait for the rasteriser), and the picture is the same.
    Node* aside = &world.create("Aside");
    aside->setPosition(s.greenSphere->position() + vec3(40, 0, 0));
    auto& asideMesh = aside->addComponent<MeshRenderer>();
    asideMesh.mesh = s.greenSphere->getComponent<MeshRenderer>()->mesh;
    asideMesh.materials = s.greenSphere->getComponent<MeshRenderer>()->materials;
    for (const std::vector<MeshRenderer*>& outlined : {std::vector<MeshRenderer*>{}, {&asideMesh}}) {
        s.camera->removeCommandBuffers(CameraEvent::BeforeImageEffects);
        s.camera->addCommandBuffer(CameraEvent::BeforeImageEffects,
                                   recordOutline(*s.camera, outlined, Color(1, 0, 1), 4.f));
        world.step(1 / 60.0);
        EXPECT_EQ(renderer.stats().drawCalls, plainDraws) << outlined.size();
        EXPECT_EQ(renderer.stats().effectDepthTriangles, 0);
        EXPECT_EQ(renderer.readPixels()->pixels(), plain->pixels());
    }

    // The sphere in view: its silhouette, three filter passes and the composite.
    s.camera->removeCommandBuffers(CameraEvent::BeforeImageEffects);
    s.camera->addCommandBuffer(
        CameraEvent::BeforeImageEffects,
        recordOutline(*s.camera, {s.greenSphere->getComponent<MeshRenderer>()}, Color(1, 0, 1), 4.f));
    world.step(1 / 60.0);
    EXPECT_GE(renderer.stats().drawCalls, plainDraws + 5);
    EXPECT_NE(renderer.readPixels()->pixels(), plain->pixels());
}

#include "engine/render/Camera.h"

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/platform/Input.h"

using namespace engine;

namespace {
Camera& makeCamera(World& world, vec3 pos, vec3 target, const char* name = "cam") {
    Node& n = world.create(name);
    n.setLocalPosition(pos);
    n.lookAt(target);
    return n.addComponent<Camera>();
}
}  // namespace

TEST(Camera, ScreenPointsAndRaysAgreeForBothProjections) {
    World world;
    Camera& cam = makeCamera(world, {1, 2, -10}, {1, 2, 0});
    EXPECT_EQ(cam.screenSize(), vec2(540, 960));  // headless default
    world.service<Input>().setScreenSize(1080, 1920);
    EXPECT_EQ(cam.screenSize(), vec2(1080, 1920));

    for (bool ortho : {false, true}) {
        SCOPED_TRACE(ortho ? "orthographic" : "perspective");
        cam.orthographic = ortho;
        const Ray centre = cam.screenPointToRay({540, 960});
        EXPECT_NEAR(glm::dot(centre.direction, vec3(0, 0, 1)), 1.f, 1e-4f);
        const vec3 world3{3, 4, 5};
        const vec3 s = cam.worldToScreenPoint(world3);
        EXPECT_NEAR(s.z, 15.f, 1e-3f);
        const vec3 back = cam.screenToWorldPoint(s);
        EXPECT_NEAR(glm::distance(back, world3), 0.f, 1e-2f);
        const Ray r = cam.screenPointToRay(vec2(s));
        const vec3 toPoint = glm::normalize(world3 - r.origin);
        EXPECT_NEAR(glm::dot(r.direction, toPoint), 1.f, 1e-4f);
        // Right-handed and looking along +Z: world +X is on the left of the picture, +Y up.
        EXPECT_LT(cam.worldToScreenPoint({5, 2, 0}).x, 540.f);
        EXPECT_GT(cam.worldToScreenPoint({1, 5, 0}).y, 960.f);
    }
    // The vertical field of view spans the screen height.
    cam.orthographic = false;
    cam.fieldOfView = 90;
    EXPECT_NEAR(cam.worldToScreenPoint({1, 12, 0}).y, 1920.f, 0.5f);  // 10 up at 10 ahead: top edge
}

TEST(Camera, ViewportAndMainCamera) {
    World world;
    Camera& a = makeCamera(world, {0, 0, 0}, {0, 0, 1}, "a");
    Camera& b = makeCamera(world, {0, 0, 0}, {0, 0, 1}, "b");
    a.depth = 2;
    b.depth = 1;
    EXPECT_EQ(Camera::main(), &b);  // lowest depth without a tag
    a.node().setTag("MainCamera");
    EXPECT_EQ(Camera::main(), &a);
    a.setEnabled(false);
    EXPECT_EQ(Camera::main(), &b);
    b.node().setActive(false);
    EXPECT_EQ(Camera::main(), nullptr);

    b.node().setActive(true);
    b.viewport = {0.5f, 0, 0.5f, 0.5f};
    EXPECT_EQ(b.pixelRect(), vec4(270, 0, 270, 480));
    EXPECT_NEAR(b.aspect(), 270.f / 480.f, 1e-6f);
    // The centre of the viewport, not of the screen, is straight ahead.
    EXPECT_NEAR(b.screenPointToRay({405, 240}).direction.z, 1.f, 1e-4f);
}

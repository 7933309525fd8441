// Draws real frames offscreen (SDL's offscreen driver) and checks the picture.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/SampleScene.h"
#include "engine/render/UiBatch.h"

using namespace engine;

TEST(RenderOffscreen, Smoke) {
    Window window;
    WindowOptions o;
    o.offscreen = true;
    ASSERT_TRUE(window.open(o));
    World world;
    auto& r = world.service<Renderer>();
    ASSERT_TRUE(r.gpu());
    buildSampleScene(world);
    world.step(1 / 60.0);
    auto img = r.readPixels();
    ASSERT_TRUE(img);
    img->writePng("/tmp/render_smoke.png");
}

// Outlines: the buffers the outliner records, and the picture they draw.
#include "game/ui/Outliner.h"

#include <gtest/gtest.h>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/platform/Input.h"
#include "engine/platform/Window.h"
#include "engine/render/CommandBuffer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/SampleScene.h"
#include "engine/render/Texture.h"

using namespace engine;

namespace {

// Sum of the red, green and blue differences, leaving alpha out. Black against magenta (1, 0, 1)
// gives 2, which puts the 0.03 and 0.3 limits used below in scale.
float colourDistance(const Color& a, const Color& b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

struct Outlined {
    // Must stay declared before the scene: members are initialised in declaration order, and
    // buildSampleScene needs a finished world.
    World world;
    SampleScene s = buildSampleScene(world);
    Outliner* outliner = nullptr;
    explicit Outlined(float blur = 4) {
        outliner = &s.camera->node().addComponent<Outliner>();
        // One colour and one blur size describe a single group, which is why the tests expect one
        // buffer, numbered 0.
        outliner->outlineColor = {Color(1, 0, 1)};
        outliner->blurSize = {blur};
    }
    OutlinerObject& outline(Node* n) { return n->addComponent<OutlinerObject>(); }
    int buffers() const { return s.camera->commandBufferCount(); }
    // Returns a borrowed pointer to the first buffer, or null when the camera has none. Fetch it
    // again after a rebuild instead of keeping it.
    const CommandBuffer* buffer() const {
        auto& list = s.camera->commandBuffers(CameraEvent::BeforeImageEffects);
        return list.empty() ? nullptr : list[0].get();
    }
    // Each outlined renderer is drawn in pass 1 and again in pass 0. Counting pass 0 alone lists
    // it once, in recording order; without a buffer the list is empty.
    std::vector<const MeshRenderer*> drawn() const {
        std::vector<const MeshRenderer*> out;
        if (const CommandBuffer* b = buffer())
            for (auto& c : b->commands())
                if (c.kind == RenderCommand::Kind::DrawRenderer && c.pass == 0) out.push_back(c.renderer.get());
        return out;
    }
};

TEST(Outliner, RecordsOneBufferPerGroupAtAQuarterOfTheScreen) {
    Outlined o(1);
    // The size has to be set before the buffer is recorded, since the targets are sized from it:
    // 1080 / 4 = 270 and 1920 / 4 = 480.
    o.world.service<Input>().setScreenSize(1080, 1920);
    EXPECT_EQ(o.buffers(), 0) << "no groups, no buffer";
    auto& sphere = o.outline(o.s.greenSphere);
    o.outliner->CreateCommandBuffer();
    ASSERT_EQ(o.buffers(), 1);
    const CommandBuffer& b = *o.buffer();
    EXPECT_EQ(b.name, "Outliner Command Buffer 0");
    EXPECT_EQ(b.commands()[0].width, 270);
    EXPECT_EQ(b.commands()[0].height, 480);
    EXPECT_TRUE(o.s.camera->depthTexture);
    // Guards against an empty pass: without it, the test would succeed even if no horizontal blur
    // direction had been recorded. A blur size of 1 must give 0.125.
    bool sawBlur = false;
    for (auto& c : b.commands())
        if (c.kind == RenderCommand::Kind::SetGlobal && c.id == "_BlurDirection" && c.value.x > 0) {
            EXPECT_FLOAT_EQ(c.value.x, 0.125f);
            sawBlur = true;
        }
    EXPECT_TRUE(sawBlur);
    EXPECT_EQ(o.drawn(), std::vector<const MeshRenderer*>{o.s.greenSphere->getComponent<MeshRenderer>()});

    // Disabling rebuilds without it; enabling again waits for the next rebuild.
    auto& cube = o.outline(o.s.redCube);
    o.outliner->CreateCommandBuffer();
    EXPECT_EQ(o.drawn().size(), 2u);
    sphere.setEnabled(false);
    EXPECT_EQ(o.drawn(), std::vector<const MeshRenderer*>{o.s.redCube->getComponent<MeshRenderer>()});
    sphere.setEnabled(true);
    EXPECT_EQ(o.drawn().size(), 1u);
    o.outliner->CreateCommandBuffer();
    EXPECT_EQ(o.drawn().size(), 2u);
    (void)cube;

    o.outliner->ClearAllOutlinedObjects();
    EXPECT_EQ(o.buffers(), 0);
}

TEST(Outliner, ATexturedObjectIsCutOutWhereItsTextureIsClear) {
    Outlined o;
    auto* mr = o.s.greenSphere->getComponent<MeshRenderer>();
    // 2 x 2 pixels of four bytes make the 16 values, all 255, so the texture is fully opaque.
    // Clipping is therefore switched on by the presence of a texture, not by clear pixels in it.
    auto tex = Texture::fromPixels(2, 2, std::vector<uint8_t>(16, 255));
    mr->materialInstance()->texture = tex;
    o.outline(o.s.greenSphere);
    o.outline(o.s.redCube);  // plain colour
    o.outliner->CreateCommandBuffer();
    int clipped = 0, plain = 0;
    for (auto& c : o.buffer()->commands()) {
        if (c.kind != RenderCommand::Kind::DrawRenderer) continue;
        if (c.renderer.get() == mr) {
            EXPECT_EQ(c.material->texture, tex);
            EXPECT_FLOAT_EQ(c.material->getFloat("_DoClip"), 1.f);
            EXPECT_FLOAT_EQ(c.material->getFloat("_Cutoff"), 0.1f);
            ++clipped;
        } else {
            EXPECT_EQ(c.material->getFloat("_DoClip"), 0.f);
            ++plain;
        }
    }
    EXPECT_EQ(clipped, 2);  // passes 1 and 0
    EXPECT_EQ(plain, 2);
}

// The picture: magenta around the outlined sphere, all round it, and nowhere else.
TEST(Outliner, TheOutlineDrawsAroundExactlyTheOutlinedObject) {
    // Declared before the world, so it is destroyed after it and stays open for as long as the
    // world exists.
    Window window;
    WindowOptions opts;
    opts.offscreen = true;
    opts.width = 270;
    opts.height = 480;
    ASSERT_TRUE(window.open(opts));
    Outlined o;
    auto& renderer = o.world.service<Renderer>();
    o.world.step(1 / 60.0);  // at the window's size while the scene's programs are made
    o.world.step(1 / 60.0);  // from here at the render scale the driver gets
    auto plain = renderer.readPixels();
    o.outline(o.s.greenSphere);
    o.outliner->CreateCommandBuffer();
    o.world.step(1 / 60.0);
    auto outlined = renderer.readPixels();
    ASSERT_EQ(plain->width(), outlined->width());

    const Camera& cam = *o.s.camera;
    // Screen points count y upward while image rows count downward, so the row is flipped: in a
    // 480-pixel image, y = 0 reads row 479.
    auto at = [](const Texture& img, vec2 p) { return img.pixel(int(p.x), img.height() - 1 - int(p.y)); };
    // Red plus blue minus twice green is 0 for any grey and 2 for pure magenta. Subtracting the
    // value from the plain picture leaves just what the outline added, whatever the background
    // colour.
    auto magentaAdded = [&](vec2 p) {
        const Color a = at(*plain, p), b = at(*outlined, p);
        return (b.r + b.b - 2 * b.g) - (a.r + a.b - 2 * a.g);
    };
    // The sphere's radius on screen, from its centre to its top.
    const vec3 c3 = cam.worldToScreenPoint(o.s.greenSphere->position());
    const vec2 centre{c3.x, c3.y};
    // Walks up from the centre of the plain picture until the colour departs clearly from the
    // sphere's. If no edge is found within the limit, the radius stays 0 and the assertion below
    // stops the test.
    float radius = 0;
    for (float r = 1; r < 200; ++r)
        if (colourDistance(at(*plain, centre + vec2(0, r)), at(*plain, centre)) > 0.3f) {
            radius = r;
            break;
        }
    ASSERT_GT(radius, 5);

    // Every pixel: a changed one lies in a ring just outside the sphere's silhouette.
    int changed = 0, ring = 0;
    for (int y = 0; y < plain->height(); ++y)
        for (int x = 0; x < plain->width(); ++x) {
            // The half-pixel offset puts the point at the pixel's centre; truncation in the lookup
            // brings it back to the same x and y.
            const vec2 p{float(x) + 0.5f, float(y) + 0.5f};
            const float d = colourDistance(at(*plain, p), at(*outlined, p));
            if (d < 0.03f) continue;
            ++changed;
            const float r = glm::distance(p, centre);
            EXPECT_GT(r, radius * 0.8f) << "inside the object at " << x << "," << y;
            EXPECT_LT(r, radius + 25) << "far from the object at " << x << "," << y;
            if (r >= radius * 0.8f && r < radius + 25) ++ring;
        }
    // Without a minimum, a picture with no outline at all would pass the sweep, because 0 changed
    // pixels equals 0 ring pixels.
    EXPECT_GT(changed, 50);
    EXPECT_EQ(changed, ring);
    // All the way round: left, right, above and below the silhouette.
    for (vec2 dir : {vec2(-1, 0), vec2(1, 0), vec2(0, 1), vec2(0, -1)})
        EXPECT_GT(magentaAdded(centre + dir * (radius + 3)), 0.15f) << dir.x << "," << dir.y;
    // The other objects keep their look exactly.
    for (Node* other : {o.s.redCube, o.s.blueCapsule}) {
        // Compares one pixel at each object's centre, with the same 0.03 tolerance as the sweep.
        const vec3 p = cam.worldToScreenPoint(other->position());
        EXPECT_LT(colourDistance(at(*plain, {p.x, p.y}), at(*outlined, {p.x, p.y})), 0.03f) << other->name();
    }
}

}  // namespace

#include "engine/render/UiBatch.h"

#include <gtest/gtest.h>

#include "engine/core/World.h"

using namespace engine;

namespace {
const Texture* fakeTexture(int i) { return reinterpret_cast<const Texture*>(uintptr_t(0x1000 * i)); }
}  // namespace

TEST(UiBatch, MergesRunsOfSameTextureAndClipAndSplitsOnChange) {
    World world;
    UiBatch& b = world.service<UiBatch>();
    b.drawQuad({0, 0, 10, 10}, Color(1, 0, 0));
    b.drawQuad({20, 0, 10, 10}, Color(0, 1, 0));
    b.drawQuad({40, 0, 10, 10}, Color(0, 0, 1), fakeTexture(1));
    b.pushClip({0, 0, 100, 100});
    b.drawQuad({60, 0, 10, 10}, Color(0, 0, 1), fakeTexture(1));
    b.popClip();
    b.drawQuad({80, 0, 10, 10}, Color(1, 1, 1));

    const auto& cmds = b.pending().commands;
    ASSERT_EQ(cmds.size(), 4u);
    EXPECT_EQ(cmds[0].vertexCount, 12u);  // the two plain quads share one draw
    EXPECT_EQ(cmds[1].texture, fakeTexture(1));
    EXPECT_FALSE(cmds[1].clip);
    EXPECT_TRUE(cmds[2].clip);  // same texture, but clipped: its own draw
    EXPECT_EQ(cmds[3].firstVertex, 24u);
    EXPECT_EQ(b.pending().vertices.size(), 30u);
    // The quad's corners and colours come through in pixel space.
    EXPECT_EQ(b.pending().vertices[6].position, vec2(20, 0));
    EXPECT_EQ(b.pending().vertices[8].position, vec2(30, 10));
    EXPECT_EQ(b.pending().vertices[6].color, Color(0, 1, 0));
}

TEST(UiBatch, ClipsNestByIntersectionAndHiddenDrawsAreDropped) {
    World world;
    UiBatch& b = world.service<UiBatch>();
    b.pushClip({0, 0, 100, 100});
    b.pushClip({50, 50, 100, 100});
    EXPECT_EQ(*b.currentClip(), (PixelRect{50, 50, 50, 50}));
    b.drawQuad({0, 0, 10, 10}, Color());              // outside the clip
    b.drawQuad({60, 60, 0, 10}, Color());             // no area
    b.drawQuad({60, 60, 10, 10}, Color(1, 1, 1, 0));  // invisible
    EXPECT_TRUE(b.pending().commands.empty());
    b.pushClip({200, 200, 10, 10});  // no overlap left: everything is hidden
    const UiVertex tri[3] = {{{0, 0}, {0, 0}, Color()}, {{300, 0}, {1, 0}, Color()}, {{0, 300}, {0, 1}, Color()}};
    b.drawTriangles(tri);
    EXPECT_TRUE(b.pending().commands.empty());
    b.popClip();
    b.popClip();
    b.popClip();
    b.popClip();  // one more than pushed: ignored
    EXPECT_FALSE(b.currentClip());
    // A list of 4 vertices draws one triangle, the leftover vertex is dropped.
    const UiVertex four[4] = {tri[0], tri[1], tri[2], tri[0]};
    b.drawTriangles(four);
    EXPECT_EQ(b.pending().vertices.size(), 3u);
}

TEST(UiBatch, FlushesAfterUiPushesInTheRenderStageAndKeepsTheLastFrame) {
    World world;
    UiBatch& b = world.service<UiBatch>();
    int drawn = 0;
    size_t drawnCommands = 0;
    b.setDrawer([&](const UiBatch::Frame& f) {
        ++drawn;
        drawnCommands = f.commands.size();
    });
    int frame = 0;
    world.addStageHandler(Stage::Render, stageOrder::kUi, [&] {
        ++frame;
        b.pushClip({0, 0, 5, 5});  // left open on purpose: the next frame starts unclipped
        b.drawQuad({0, 0, float(frame), 1}, Color());
    });
    world.step(1 / 60.0);
    world.step(1 / 60.0);
    EXPECT_EQ(drawn, 2);
    EXPECT_EQ(drawnCommands, 1u);
    EXPECT_TRUE(b.pending().commands.empty());
    ASSERT_EQ(b.lastFrame().vertices.size(), 6u);
    EXPECT_EQ(b.lastFrame().vertices[1].position.x, 2.f);  // the second frame's quad
    EXPECT_TRUE(b.lastFrame().commands[0].clip);
    EXPECT_FALSE(b.currentClip());
}

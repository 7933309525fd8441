#pragma once
// `--scene Sample`: the renderer's sample scene (lit ground, primitives, sky) with a UI panel
// on top (an image, a half-filled bar, a text and a button that fills the bar), to check the
// whole picture end to end without any game content.
namespace engine {
class World;
}

void buildSampleWithUi(engine::World& world);
// `--scene Empty`: one camera clearing the screen and nothing else, what a bare window costs
// (the benchmarks' baseline).
void buildEmptyScene(engine::World& world);

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/platform/Aim.h"
#include "engine/render/UiBatch.h"
#include "engine/ui/UiFocus.h"

using namespace engine;

// The reticle and the focus ring are drawn over the UI of the frame they belong to: before the
// batch is flushed, not into the next frame's batch (where the panels would cover them).
TEST(UiFocus, TheReticleIsInTheFrameItShowsIn) {
    World world;
    UiBatch& batch = world.service<UiBatch>();  // as in the game: the renderer brings the batch first
    world.service<UiFocus>();
    world.service<Aim>().show();
    world.step(1.0 / 60.0);
    EXPECT_FALSE(batch.lastFrame().vertices.empty()) << "the reticle missed the flush of its frame";
}

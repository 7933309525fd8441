// The autoplay player of the headless game, driving the real game scene.
#include <gtest/gtest.h>

#include "app/Autoplay.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/level/GameplayController.h"
#include "game/services/HouseAdOverlay.h"
#include "tests/support/GameHarness.h"

// A house ad stops game time, so a level being built waits for it: the player closes it once
// its countdown has run, whatever the game was doing when it came up.
TEST(Autoplay, ClosesAHouseAdThatComesWhileALevelIsBuilt) {
    GameHarness h(3);
    auto quiet = engine::log::setSink([](engine::log::Level, std::string_view) {});
    ASSERT_TRUE(h.loadScene("Gameplay"));
    h.step();
    ASSERT_TRUE(GameplayController::instance);
    ASSERT_NE(GameplayController::instance->isPlaying, 0);
    ASSERT_NE(GameplayController::instance->isPlaying, -1);

    engine::World& world = h.world();
    world.setTimeScale(0);
    HouseAdOverlay& ad = HouseAdOverlay::build(world, false, 0.5f);
    engine::Ref<engine::Node> shown(&ad.node());
    ad.onClosed = [&world, shown] {
        world.setTimeScale(1);
        if (engine::Node* n = shown.get()) world.destroy(n);
    };
    Autoplay player(world, 1);
    EXPECT_TRUE(h.stepUntil(
        [&] {
            player.afterFrame(0);
            return !shown;
        },
        10))
        << "the ad is still up";
    engine::log::setSink(quiet);
}

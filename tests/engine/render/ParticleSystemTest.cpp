/*
 * Drives a particle system through bursts, continuous emission, colour fades and end-of-life
 * handling, checking the live particles after each stretch of time. Most checks advance it by hand
 * with simulate(), which needs no world step; those about enabling, the game clock and the node's
 * fate go through world.step(). The fixed seed and zeroed random spreads keep the expected numbers
 * exact.
 */
#include "engine/render/ParticleSystem.h"

#include <gtest/gtest.h>

#include "engine/core/World.h"

using namespace engine;

namespace {
// The flag is set after the component is added, which works because playing starts at the first
// update, not on creation. The reference is good only while the node lives.
ParticleSystem& makeSystem(World& world, bool playOnAwake = true) {
    Node& n = world.create("fx");
    n.setLocalPosition({0, 10, 0});
    auto& p = n.addComponent<ParticleSystem>();
    p.playOnAwake = playOnAwake;
    p.seed(7);
    return p;
}
}  // namespace

TEST(ParticleSystem, BurstFliesFallsFadesAndDies) {
    World world;
    auto& p = makeSystem(world, false);
    p.burstCount = 50;
    p.lifetime = 1;
    p.lifetimeRandom = 0;
    p.speed = 10;
    p.speedRandom = 0;
    p.spread = 0;  // straight along forward (+Z)
    p.startColor = {1, 0, 0, 1};
    p.endColor = {0, 0, 1, 0};
    p.startSize = 2;
    p.endSize = 0;
    p.play();
    ASSERT_EQ(p.particles().size(), 50u);
    // Half of the one-second life: 10 units/s gives z = 5, red 1 to 0 gives 0.5, size 2 to 0 gives
    // 1.
    p.simulate(0.5f);
    for (const Particle& q : p.particles()) {
        EXPECT_NEAR(q.position.z, 5.f, 1e-3f);
        EXPECT_LT(q.position.y, 10.f);  // gravity
        EXPECT_NEAR(p.colorAt(q).r, 0.5f, 1e-4f);
        EXPECT_NEAR(p.colorAt(q).a, 0.5f, 1e-4f);
        EXPECT_NEAR(p.sizeAt(q), 1.f, 1e-4f);
    }
    EXPECT_TRUE(p.isAlive());
    // 0.5 + 0.6 = 1.1 s, past the lifetime of 1.
    p.simulate(0.6f);
    EXPECT_TRUE(p.particles().empty());
    EXPECT_FALSE(p.isPlaying());
    EXPECT_FALSE(p.isAlive());
}

TEST(ParticleSystem, PlaysOnEnableLoopsAtItsRateAndRespectsTheCap) {
    World world;
    auto& p = makeSystem(world);
    EXPECT_TRUE(p.particles().empty());
    world.step(1 / 60.0);
    EXPECT_EQ(p.particles().size(), 20u);  // the default burst, at the first update
    p.clear();
    p.burstCount = 0;
    p.looping = true;
    p.rate = 30;
    p.lifetime = 100;
    p.play();
    // One second at 30 a second; the lifetime of 100 keeps deaths out of the count, and the
    // tolerance of 1 absorbs rounding in the summed steps.
    for (int i = 0; i < 60; ++i) p.simulate(1 / 60.f);
    EXPECT_NEAR(double(p.particles().size()), 30.0, 1.0);
    p.maxParticles = 40;
    p.emit(100);
    EXPECT_EQ(p.particles().size(), 40u);
    p.stop();
    p.simulate(1.f);
    EXPECT_EQ(p.particles().size(), 40u);  // no new ones, the live ones stay until they die
    // Disabling clears, and the game clock drives it in update().
    p.setEnabled(false);
    EXPECT_TRUE(p.particles().empty());
    p.looping = false;
    p.burstCount = 5;
    p.setEnabled(true);
    world.step(1 / 60.0);
    world.step(1 / 60.0);
    ASSERT_EQ(p.particles().size(), 5u);
    EXPECT_GT(p.particles()[0].age, 0.f);
}

TEST(ParticleSystem, PaletteColoursKeepTheirHueWhileFading) {
    World world;
    auto& p = makeSystem(world, false);
    p.colors = {{1, 0, 0, 1}, {0, 1, 0, 1}};
    p.endColor = {1, 1, 1, 0};
    p.burstCount = 40;
    p.play();
    int red = 0, green = 0;
    for (const Particle& q : p.particles()) {
        Particle half = q;
        half.age = q.lifetime / 2;
        const Color c = p.colorAt(half);
        // Exact comparison: a red blended toward the white endColor would be (1, 0.5, 0.5) and
        // count as neither.
        red += c.r == 1 && c.g == 0;
        green += c.g == 1 && c.r == 0;
        EXPECT_NEAR(c.a, 0.5f, 1e-4f);
    }
    EXPECT_EQ(red + green, 40);
    EXPECT_GT(red, 5);
    EXPECT_GT(green, 5);
}

// A one-off burst made from a template goes with its node when its last particle dies; a
// pooled one only hides, to be handed out again.
TEST(ParticleSystem, ABurstThatIsDoneHidesOrDestroysItsNode) {
    World world;
    for (bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyWhenDone" : "disableWhenDone");
        auto& p = makeSystem(world);
        p.lifetime = 0.2f;
        p.lifetimeRandom = 0;
        (destroy ? p.destroyWhenDone : p.disableWhenDone) = true;
        Ref<Node> node = &p.node();
        world.step(1 / 60.0);
        ASSERT_FALSE(p.particles().empty());
        // The 0.2 s life is 12 steps, so 20 leave a margin.
        for (int i = 0; i < 20; ++i) world.step(1 / 60.0);
        // Only the Ref is consulted from here, since p dangles once its node is destroyed.
        if (destroy) {
            EXPECT_FALSE(node.get());
        } else {
            ASSERT_TRUE(node.get());
            EXPECT_FALSE(node->activeSelf());
        }
    }
}

// Per-frame cost of the engine core: 10 000 nodes in a shallow tree, 1 000 components each
// running a routine that waits a few frames at a time, and 1 000 with a plain update.
#include <benchmark/benchmark.h>

#include "engine/core/Component.h"
#include "engine/core/World.h"

namespace {

struct Ticker : engine::Component {
    ENGINE_COMPONENT(Ticker)
    int ticks = 0;
    engine::Routine run(int period) {
        for (;;) {
            ++ticks;
            co_await engine::waitFrames(period);
        }
    }
};

struct Spinner : engine::Component {
    ENGINE_COMPONENT(Spinner)
    float angle = 0;
    void update() override {
        angle += world().time().deltaTime * 90.f;
        node().setLocalEulerAngles({0, angle, 0});
    }
};

void buildTree(engine::World& world, int nodes, int routines, int spinners) {
    std::vector<engine::Node*> parents;
    for (int i = 0; i < nodes; ++i) {
        engine::Node* parent = parents.empty() || i % 10 == 0 ? nullptr : parents[(i / 10) % parents.size()];
        engine::Node& n = world.create("n" + std::to_string(i), parent);
        n.setLocalPosition({float(i % 100), 0, float(i / 100)});
        if (!parent) parents.push_back(&n);
        if (i < routines) {
            auto& t = n.addComponent<Ticker>();
            t.startRoutine(t.run(1 + i % 4));
        } else if (i < routines + spinners) {
            n.addComponent<Spinner>();
        }
    }
}

void BM_Frame_10kNodes_1kRoutines(benchmark::State& state) {
    engine::World world;
    buildTree(world, 10000, 1000, 1000);
    world.step(1.0 / 60.0);
    for (auto _ : state) world.step(1.0 / 60.0);
    state.counters["nodes"] = 10000;
    state.counters["routines"] = 1000;
}
BENCHMARK(BM_Frame_10kNodes_1kRoutines)->Unit(benchmark::kMicrosecond);

// The same tree with nothing to run: the floor of the frame loop.
void BM_Frame_10kNodes_Idle(benchmark::State& state) {
    engine::World world;
    buildTree(world, 10000, 0, 0);
    world.step(1.0 / 60.0);
    for (auto _ : state) world.step(1.0 / 60.0);
}
BENCHMARK(BM_Frame_10kNodes_Idle)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

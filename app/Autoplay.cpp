#include "app/Autoplay.h"

#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/World.h"

struct Autoplay::Impl {
    engine::World& world;
    int levels;
    bool done = false;
};

Autoplay::Autoplay(engine::World& world, int levels) : impl_(std::make_unique<Impl>(Impl{world, levels})) {}
Autoplay::~Autoplay() = default;

void Autoplay::afterFrame() {
    // The level controller is not in the game yet: nothing to play.
    if (!impl_->done) {
        engine::log::error("autoplay: the game scene has no level to play yet");
        impl_->done = true;
    }
}

bool Autoplay::finished() const { return impl_->done; }
int Autoplay::exitCode() const { return 1; }
void Autoplay::printSummary() {}

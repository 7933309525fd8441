#pragma once
// Autoplay: plays the game as a player would. Each frame it looks at what is on screen (the
// live enemies of the current chapter, projected through the gameplay camera) and taps an
// enemy's head through engine::Input, exactly like a finger; it never calls game operations.
// It prints one JSON line per level and, at the end, a summary with frame-time statistics.
#include <memory>

namespace engine {
class World;
}

class Autoplay {
public:
    Autoplay(engine::World& world, int levels);
    ~Autoplay();
    // After every frame, with the wall time World::step took.
    void afterFrame(double stepMilliseconds);
    bool finished() const;
    // True once the first level takes taps: the frames before are loading, not play.
    bool playing() const;
    int exitCode() const;
    void printSummary();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

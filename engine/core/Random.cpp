/*
 * Draws every number from one 64-bit Mersenne Twister, built on first use with a fixed seed, so a
 * run that makes the same calls in the same order gets the same numbers even if it never calls
 * seed().
 */
#include "engine/core/Random.h"

#include <random>

namespace engine {
namespace {
std::mt19937_64& gen() {
    static std::mt19937_64 g{0x7468726f776c696eULL};
    return g;
}
}  // namespace

void Random::seed(uint64_t s) { gen().seed(s); }

uint32_t Random::next() { return static_cast<uint32_t>(gen()() >> 32); }

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
    return d(gen());
}

float Random::Range(float minInclusive, float maxInclusive) {
    if (maxInclusive <= minInclusive) return minInclusive;
    // Both ends reachable: draw on a fine integer grid over the closed interval.
    constexpr uint32_t steps = 1u << 24;
    // Both bounds count here, so t can be exactly 1; a draw of 8388608 gives 0.5.
    std::uniform_int_distribution<uint32_t> d(0, steps);
    float t = static_cast<float>(d(gen())) / static_cast<float>(steps);
    return minInclusive + (maxInclusive - minInclusive) * t;
}

float Random::value() { return Range(0.f, 1.f); }

}  // namespace engine

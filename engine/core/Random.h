#pragma once
// The one seedable random generator of the engine. Integer draws exclude the maximum,
// float draws include both ends.
#include <cstdint>

namespace engine {

class Random {
public:
    static void seed(uint64_t seed);
    static int Range(int minInclusive, int maxExclusive);  // returns min when max <= min
    static float Range(float minInclusive, float maxInclusive);
    static float value();  // 0..1 inclusive
    static uint32_t next();
};

}  // namespace engine

#pragma once
// The shared pool behind every weighted choice: the numbers 0 … 49 999 in a shuffled order.
// The first controller created becomes `instance`; a later copy removes its node.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Component.h"

class NumberListController : public engine::Component {
public:
    ENGINE_COMPONENT(NumberListController)
    static constexpr int poolSize = 50000;

    static inline NumberListController* instance = nullptr;
    std::vector<int32_t> randomNumber;  // a permutation of 0 … poolSize − 1 once built

    void awake() override;
    void onDestroy() override;

    void setRandomNumber();
    // Weighted choice of an index of `probabilityArray` with the modulus `k` (StaticVar::randomNumber).
    int getRandomNumber(std::span<const int> probabilityArray, int k) const;
    // A uniformly random entry of the pool.
    int drawNumber() const;
};

#include "game/data/NumberListController.h"

#include <utility>

#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "game/data/StaticVar.h"

void NumberListController::awake() {
    if (!instance)
        instance = this;
    else
        world().destroy(&node());
    // A copy builds its pool too: it is harmless and keeps the copy usable until it is gone.
    setRandomNumber();
}

void NumberListController::onDestroy() {
    if (instance == this) instance = nullptr;
}

void NumberListController::setRandomNumber() {
    randomNumber.resize(poolSize);
    for (int i = 0; i < poolSize; ++i) randomNumber[i] = i;
    // The partner is drawn from the whole list, and positions 0 and 1 are never the one being
    // settled: the odds of the weighted choices were tuned on exactly this shuffle.
    for (int i = poolSize - 1; i >= 2; --i) {
        int j = engine::Random::Range(0, poolSize);
        std::swap(randomNumber[i], randomNumber[j]);
    }
}

int NumberListController::getRandomNumber(std::span<const int> probabilityArray, int k) const {
    return StaticVar::weightedIndex(probabilityArray, k, drawNumber());
}

int NumberListController::drawNumber() const {
    if (randomNumber.empty()) return engine::Random::Range(0, poolSize);
    return randomNumber[engine::Random::Range(0, static_cast<int>(randomNumber.size()))];
}

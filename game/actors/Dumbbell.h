#pragma once
// Dumbbell: one falling piece of a dumbbell column (tag "Dumbbell"). Landing on the ground
// spends it (layer 14, which no longer meets people); landing on glass ground shatters the
// glass and removes the dumbbell. Killing an enemy is the enemy's side of the contact.
#include <string>
#include <vector>

#include "engine/core/Component.h"

class Dumbbell : public engine::Component {
public:
    ENGINE_COMPONENT(Dumbbell)

    // The layer of a dumbbell that has done its work (see content/Physics.json).
    static constexpr int kSpentLayer = 14;

    // Position 0: what shatters under it; position 1: what spends it.
    std::vector<std::string> tagCollider{"GlassGround", "Ground"};

    void fields(engine::Fields& f) override;
    void onCollisionEnter(const engine::Collision& collision) override;

private:
    void breakGlassGround(engine::Node& glass);
};

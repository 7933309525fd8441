#pragma once
// MiniBossScript: a small flying enemy of boss levels, released from the carrier. It flies
// straight at a point 15 units above the camera follow node (no physics) and loses the level
// when it gets within 10 of it. One hit kills it; the fall and the explosion are the hitter's.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

class MiniBossScript : public engine::Component {
public:
    ENGINE_COMPONENT(MiniBossScript)

    engine::Ref<engine::Node> targetNode;
    bool isDead = false;
    float speedMove = 0;  // "speedMove", set in the template
    engine::vec3 directionMove{0.f};
    bool isMove = false;
    int HP = 1;
    int enemyChapter = -1;

    void fields(engine::Fields& f) override;
    void update() override;
    void onDisable() override;

    // Counts the death once and gives the dead look.
    void dead();
};

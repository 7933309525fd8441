#pragma once
// BorderGround: the deadly ground at the edge of a level. Any part of an enemy that lands on
// it (or the enemy's walking body) kills that enemy; an enemy already dead is left alone, so
// a body blown here by a blast is not counted twice.
#include <string>
#include <vector>

#include "engine/core/Component.h"

class BorderGround : public engine::Component {
public:
    ENGINE_COMPONENT(BorderGround)

    // Position 0 ("Ground") never kills; positions 1 to 6 are the tags of people's parts.
    std::vector<std::string> tagCollider{"Ground", "Barrie", "Enemy", "HeadPart", "BodyPart", "FootPart", "HandPart"};

    void fields(engine::Fields& f) override;
    void onCollisionEnter(const engine::Collision& collision) override;
};

#pragma once
// BossScript: the boss marker of a boss level. It only keeps `childSpace` (its first child
// unless the template names another) and cleans up its tweens when it goes away.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class BossScript : public engine::Component {
public:
    ENGINE_COMPONENT(BossScript)

    engine::Ref<engine::Node> childSpace;

    void fields(engine::Fields& f) override;
    void start() override;
    void onDisable() override;
};

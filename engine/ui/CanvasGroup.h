#pragma once
// CanvasGroup: settings for a whole subtree of the UI. Alpha multiplies the alpha of every
// graphic below (nested groups multiply); interactable false makes every button below
// non-interactable; blocksRaycasts false lets the pointer pass through every graphic below
// to whatever lies underneath. ignoreParentGroups starts the chain afresh at this group.
#include "engine/core/Component.h"

namespace engine {

class CanvasGroup : public Component {
public:
    ENGINE_COMPONENT(CanvasGroup)
    void fields(Fields& f) override;

    float alpha = 1.f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // The combined settings of every group from `node` up (inactive or disabled groups count
    // for nothing).
    struct Effect {
        float alpha = 1.f;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    static Effect effectOn(const Node& node);
};

}  // namespace engine

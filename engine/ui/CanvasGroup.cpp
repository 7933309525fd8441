/*
 * Works out what the canvas groups above a node add up to, by walking from the node itself to the
 * root and folding in each active group.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/Fields.h"

namespace engine {

void CanvasGroup::fields(Fields& f) {
    f("alpha", alpha);
    f("interactable", interactable);
    f("blocksRaycasts", blocksRaycasts);
    f("ignoreParentGroups", ignoreParentGroups);
}

CanvasGroup::Effect CanvasGroup::effectOn(const Node& node) {
    Effect e;
    for (const Node* n = &node; n; n = n->parent()) {
        bool stop = false;
        for (CanvasGroup* g : n->getComponents<CanvasGroup>()) {
            if (!g->isActiveAndEnabled()) continue;
            e.alpha *= clamp01(g->alpha);
            e.interactable = e.interactable && g->interactable;
            e.blocksRaycasts = e.blocksRaycasts && g->blocksRaycasts;
            // Stops only after this node's other groups are counted, so their order does not
            // matter. Two nested groups of alpha 0.5 give 0.25.
            stop = stop || g->ignoreParentGroups;
        }
        if (stop) break;
    }
    return e;
}

}  // namespace engine

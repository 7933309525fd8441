/*
 * Answers what a back press should act on. topmostPopup walks the canvases and their panels
 * backwards, so the first match is the one drawn last, and pressableIn searches a panel for its
 * back button. Both only look; neither presses anything.
 */
#include "game/ui/BackButton.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"
#include "game/ui/ShootingBlocker.h"

engine::Node* BackButton::topmostPopup(engine::World& world) {
    const auto canvases = engine::UiSystem::of(world).canvases();
    for (auto c = canvases.rbegin(); c != canvases.rend(); ++c) {
        const auto& panels = (*c)->node().children();
        for (auto p = panels.rbegin(); p != panels.rend(); ++p) {
            engine::Node& panel = **p;
            if (!panel.activeInHierarchy()) continue;
            // Passing true lets a back button that is not shown yet count, so its popup still
            // hides those behind it, even while pressableIn finds nothing to press there.
            if (!panel.getComponentsInChildren<BackButton>(true).empty() ||
                !panel.getComponentsInChildren<ShootingBlocker>().empty())
                return &panel;
        }
    }
    return nullptr;
}

engine::Button* BackButton::pressableIn(engine::Node& popup) {
    for (BackButton* b : popup.getComponentsInChildren<BackButton>())
        if (auto* button = b->getComponent<engine::Button>(); button && button->isInteractable()) return button;
    return nullptr;
}

void registerBackButton() { engine::ComponentRegistry::instance().add<BackButton>(); }

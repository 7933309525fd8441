/*
 * Builds a full-screen ad from UI nodes and runs its countdown. build() assembles the tree and
 * attaches the component; update() then drains secondsLeft each frame, and refresh() copies the
 * state into nodes it finds by name, so those names must match the ones given in build().
 * finished_ and closed_ only ever go from false to true. close() merely reports through onClosed;
 * removing the node is left to the owner.
 */
#include "game/services/HouseAdOverlay.h"

#include <cmath>
#include <string>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/contracts/UiWidgets.h"
#include "game/services/OverlayUi.h"
#include "game/services/ServicesUi.h"

using namespace engine;

using overlay::box;
using overlay::button;
using overlay::label;

HouseAdOverlay& HouseAdOverlay::build(World& world, bool rewarded, float seconds) {
    Node& root = overlay::canvas(world, "HouseAd", kSortingOrder);
    // The blocker: a full-screen raycast target swallows every touch meant for the game.
    auto& back = box(world, root, "Blocker", vec2(0.5f), vec2(0.f), vec2(0.f));
    back.stretchToParent();
    back.node().addComponent<Image>().color = Color{0.08f, 0.09f, 0.16f, 1.f};
    auto& title = box(world, back.node(), "Title", vec2(0.5f, 0.65f), vec2(0.f), vec2(800.f, 300.f));
    label(world, title.node(), "Text", "AD", 160);
    auto& count = box(world, back.node(), "Countdown", vec2(0.5f, 0.45f), vec2(0.f), vec2(800.f, 120.f));
    label(world, count.node(), "Text", "", 56);
    Button& close = button(world, back.node(), "Close", "Close", vec2(0.85f, 0.92f), vec2(0.f));
    // Esc closes the ad once it may be closed.
    if (ServicesUi* ui = ServicesUi::instance) ui->markBackButton(close.node());
    close.node().setActive(false);
    // Skip takes the same spot as Close; refresh() shows one or the other, depending on finished_.
    Button* skip = rewarded ? &button(world, back.node(), "Skip", "Skip", vec2(0.85f, 0.92f), vec2(0.f)) : nullptr;

    auto& ad = root.addComponent<HouseAdOverlay>();
    ad.rewarded = rewarded;
    ad.secondsLeft = seconds;
    close.onClick += [&ad] { ad.close(); };
    if (skip) skip->onClick += [&ad] { ad.close(); };
    ad.refresh();
    return ad;
}

void HouseAdOverlay::update() {
    if (finished_ || closed_) return;
    // Real time: the game's clock stands still under the ad.
    secondsLeft -= world().time().unscaledDeltaTime;
    if (secondsLeft <= 0) {
        secondsLeft = 0;
        // Set before the reward callback, so finished() already answers true inside it and the
        // early return above keeps the reward from being reported twice.
        finished_ = true;
        if (rewarded && onRewarded) onRewarded();
    }
    refresh();
}

void HouseAdOverlay::refresh() {
    Node* back = contracts::houseAd::overlayBack(&node());
    if (!back) return;
    if (Node* count = back->find("Countdown")) {
        if (auto* t = count->getComponentInChildren<Text>(true)) {
            // Rounded up so that 0 does not appear while time is left: 4.2 s shows 5 and 0.3 s
            // shows 1.
            const int whole = static_cast<int>(std::ceil(secondsLeft));
            t->text = finished_ ? (rewarded ? std::string("Reward earned") : std::string())
                                : (rewarded ? "Reward in " : "") + std::to_string(whole);
        }
    }
    if (Node* close = back->find("Close")) close->setActive(finished_);
    if (Node* skip = back->find("Skip")) skip->setActive(!finished_);
}

void HouseAdOverlay::close() {
    // A second click, or a click on the other button, must not report the closing again.
    if (closed_) return;
    closed_ = true;
    if (onClosed) onClosed();
}

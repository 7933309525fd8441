/*
 * Asks the analytics consent question once and passes the answer to AnalyticsService. Start
 * decides whether to ask at all, waitToAsk holds back until the birth-year question is settled,
 * ask builds the prompt and wires its buttons, and answer records the choice and removes the
 * prompt. The reference to the prompt's root doubles as the state: while it is set, the question
 * is open and a second ask does nothing.
 */
#include "game/services/AppTrackingTransparencyController.h"

#include <functional>

#include "engine/content/Prefab.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "engine/store/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "game/data/Preferences.h"
#include "game/data/Settings.h"
#include "game/services/AnalyticsService.h"
#include "game/services/CommunityController.h"
#include "game/services/OverlayUi.h"
#include "game/services/ServicesUi.h"

using namespace engine;

namespace {

// The birth-year question goes first: wait for its answer, or for a game scene without it.
bool birthYearDone() { return ServicesUi::instance && ServicesUi::instance->firstStartQuestionsDone(); }

}  // namespace

void AppTrackingTransparencyController::awake() {
    if (instance && instance != this) {
        world().destroy(this);
        return;
    }
    instance = this;
}

void AppTrackingTransparencyController::onDestroy() {
    if (instance == this) instance = nullptr;
    // The prompt sits on its own canvas, so it has to be removed explicitly when this component
    // goes.
    if (Node* p = prompt_.get()) world().destroy(p);
}

void AppTrackingTransparencyController::start() {
    // Only the key's presence matters: allowing and refusing both write the same 1, so either ends
    // the asking for good.
    if (Preferences::store().hasKey(askedKey) || !Settings::getBool("askAnalyticsConsent")) return;
    const auto* renderer = world().findService<Renderer>();
    if (!renderer || !renderer->gpu()) return;  // nobody to answer
    startRoutine(waitToAsk());
}

Routine AppTrackingTransparencyController::waitToAsk() {
    // While there is no ServicesUi the condition is false, so the wait goes on until one exists
    // and reports done.
    co_await waitUntil([] { return birthYearDone(); });
    co_await waitRealSeconds(0.5);  // the birth-year panel closes first
    // Checked again because ask is public and the question may have been answered during the wait.
    if (!Preferences::store().hasKey(askedKey)) ask();
}

void AppTrackingTransparencyController::ask() {
    if (asking()) return;
    World& w = world();
    const auto look = Assets::load<Prefab>(kPromptPrefab);
    if (!look) {
        // Not asked, and not marked asked: the next start tries again.
        log::error("Consent: {} is missing or broken; the play-statistics question is not asked", kPromptPrefab);
        return;
    }
    Node& root = overlay::canvas(w, "ConsentPrompt", kSortingOrder);
    Node* blocker = instantiate(look, &root);
    if (!blocker) {
        log::error("Consent: {} could not be built; the play-statistics question is not asked", kPromptPrefab);
        // The canvas already exists at this point and would otherwise stay over the game empty.
        w.destroy(&root);
        return;
    }
    prompt_ = Ref<Node>(&root);
    // The button handlers can outlive this component; the reference then tests false and the click
    // does nothing.
    Ref<Component> self(this);
    // A missing button is logged and skipped, so the remaining ones still work.
    auto bind = [blocker](const char* path, std::function<void()> onClick) {
        Node* n = blocker->find(path);
        if (Button* b = n ? n->getComponent<Button>() : nullptr)
            b->onClick += std::move(onClick);
        else
            log::error("Consent: the question has no button {}", path);
    };
    bind("Panel/Allow", [this, self] {
        if (self) answer(true);
    });
    // Esc backs out of the question (the button is the prompt's back button): nothing is kept.
    bind("Panel/Deny", [this, self] {
        if (self) answer(false);
    });
    // Reading the policy neither answers nor closes the question.
    bind("Panel/Policy", [] { CommunityController::open(Settings::getString("policyUrl")); });
}

void AppTrackingTransparencyController::answer(bool allow) {
    auto& store = Preferences::store();
    store.setInt(askedKey, 1);
    AnalyticsService::setEnabled(allow);
    log::debug("Consent: play statistics {}", allow ? "allowed" : "refused");
    if (Node* p = prompt_.get()) world().destroy(p);
    // Cleared by hand so that asking reads false at once, whenever the node itself goes.
    prompt_ = {};
}
